#pragma once

#include "app/Reporter.h"
#include "platform/DeliverySystem.h"

#include <memory>
#include <optional>

// The engine's private state for delivery into the focused application.
struct DeliveryState {
    // The desktop side and the report sinks; made on first use (tests put fakes here first).
    std::shared_ptr<DeliverySystem> system;
    std::optional<Reporter> reporter;

    DeliverySystem& systemOrDefault();
    Reporter reporterOrDefault();
};
