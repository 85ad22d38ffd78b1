/*
 * Tests whether an item exists, counting a failed status query as absent instead of throwing, and
 * builds errors that carry the path as text.
 */
#include "linux_launch_rules.hpp"

namespace tervane::platform {

bool item_exists(const std::filesystem::path& path) {
    std::error_code failed;
    return std::filesystem::exists(std::filesystem::status(path, failed)) && !failed;
}

core::TervaneError located_error(core::ErrorCode code, std::string_view message, const std::filesystem::path& path) {
    return core::with_location(core::new_tervane_error(code, message), path.string());
}

}  // namespace tervane::platform
