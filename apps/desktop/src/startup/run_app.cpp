#include "startup/run_app.hpp"

#include <iostream>

namespace tervane::desktop {

int run_app(const std::vector<std::string>&) {
    // Without a desktop shell there is nothing to show: a failure, not a success.
    std::cerr << "tervane: the desktop shell could not be built\n";
    return 1;
}

}  // namespace tervane::desktop
