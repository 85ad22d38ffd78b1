#pragma once
// The ordering key of one store, which the store declares beside its injection: the calls whose
// rows name it are applied one after another, in arrival order, each answered before the next
// starts. Keys are compared by address, so two stores never share one by accident.

#include <string_view>

namespace tervane::desktop {

struct StrandKey {
    std::string_view store;
};

}  // namespace tervane::desktop
