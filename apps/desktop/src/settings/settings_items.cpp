#include "settings/settings_items.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {

core::json::ReadResult<std::vector<CustomActionDefinition>> deserialize_custom_action(const core::json::Value& value) {
    return core::json::read<std::vector<CustomActionDefinition>>(value);
}

}  // namespace tervane::desktop

// The codecs of the records declared in settings_items.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::KeybindingOverride>;
template struct Codec<desktop::WorkspaceTab>;
template struct Codec<desktop::WorkspaceDefinition>;
template struct Codec<desktop::BookmarkDefinition>;
template struct Codec<desktop::CustomActionDefinition>;
template struct Codec<desktop::ViewPreset>;
}  // namespace tervane::core::json
