#pragma once
// The operation engine as handlers take it (dispatch/injected.hpp).

#include "dispatch/injected.hpp"

namespace tervane::ops {
class OperationEngine;
}  // namespace tervane::ops

namespace tervane::desktop {

// A state built without the engine is a fault of its builder: it panics.
TERVANE_INJECTED(ops::OperationEngine, ops::OperationEngine);

}  // namespace tervane::desktop
