/*
 * Creates the elevation client from options read out of the environment and returns it as the
 * engine's runner interface.
 */
#include "operations/elevation_runner.hpp"

#include "tervane/ops/elevation_client.hpp"

namespace tervane::desktop {

std::shared_ptr<ops::ElevationRunner> desktop_elevation_runner(const core::Environment& environment) {
    return std::make_shared<ops::ElevationClient>(ops::elevation_client_options(environment));
}

}  // namespace tervane::desktop
