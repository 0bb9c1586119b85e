#pragma once

// The engine's private state for delivery into the focused application.
struct DeliveryState {
};
