#pragma once
// The nearby service as handlers take it, from the registry its installer fills.

#include "dispatch/injected.hpp"
#include "nearby/nearby_service.hpp"

namespace tervane::desktop {

TERVANE_INSTALLED(NearbyService);
// Its commands read and change the node's tables; discovery and the listener reach the network
// through the commands that say so.
TERVANE_REACHES(NearbyService, Reach::none);

}  // namespace tervane::desktop
