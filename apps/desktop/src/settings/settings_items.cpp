#include "settings/settings_items.hpp"
#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in settings_items.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::KeybindingOverride>;
template struct Codec<desktop::WorkspaceTab>;
template struct Codec<desktop::WorkspaceDefinition>;
template struct Codec<desktop::BookmarkDefinition>;
template struct Codec<desktop::ViewPreset>;
}  // namespace tervane::core::json
