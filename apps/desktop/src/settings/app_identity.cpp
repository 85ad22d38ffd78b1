/*
 * Returns the version text that the build supplies as TERVANE_VERSION.
 */
#include "settings/app_identity.hpp"

namespace tervane::desktop {

std::string_view program_version() { return TERVANE_VERSION; }

}  // namespace tervane::desktop
