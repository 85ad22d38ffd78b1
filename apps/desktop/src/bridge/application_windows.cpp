/*
 * Builds the one error used for a failed window, its message fixed whatever the detail says.
 */
#include "bridge/application_windows.hpp"

namespace tervane::desktop {

core::TervaneError window_creation_error(std::string_view detail) {
    return core::with_code(core::new_tervane_error(core::ErrorCode::Internal, "Unable to create a new window."),
                           std::string(detail));
}

}  // namespace tervane::desktop
