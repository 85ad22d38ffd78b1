#pragma once
// The network and cloud store as handlers take it, from the registry its installer fills.

#include "dispatch/injected.hpp"
#include "network/network_cloud_store.hpp"

namespace tervane::desktop {

TERVANE_INSTALLED(NetworkCloudStore);
TERVANE_REACHES(NetworkCloudStore, Reach::disk);  // network.json and cloud.json

}  // namespace tervane::desktop
