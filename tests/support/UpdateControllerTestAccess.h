#pragma once

#include "app/update/UpdateController.h"

// Lets a test or benchmark offer an update without a check finding it first.
struct UpdateControllerTestAccess {
    static void setUpdateInfo(UpdateController& updates, const std::optional<UpdateInfo>& info)
    {
        updates.setUpdateInfo(info);
    }
};
