#pragma once

#include "platform/DeliverySystem.h"

#include <memory>
#include <optional>

// The engine's private state for delivery into the focused application.
struct DeliveryState {
    // The desktop side; made on first use (tests put fakes here first).
    std::shared_ptr<DeliverySystem> system;

    DeliverySystem& systemOrDefault();
};
