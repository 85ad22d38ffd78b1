#include "settings/settings_items.hpp"

namespace tervane::desktop {

core::json::ReadResult<std::vector<CustomActionDefinition>> deserialize_custom_action(const core::json::Value& value) {
    return core::json::read<std::vector<CustomActionDefinition>>(value);
}

}  // namespace tervane::desktop
