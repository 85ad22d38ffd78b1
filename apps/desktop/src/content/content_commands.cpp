/*
 * Reads the portable sync setting afresh on each call and passes it to the per-path tag lookup.
 */
#include "content/content_commands.hpp"

#include "settings/settings_store.hpp"

namespace tervane::desktop {

PathTags get_tags_for_paths(ContentStore& store, const SettingsStore& settings, const std::vector<std::string>& paths) {
    return tags_for_paths(store, paths, settings_snapshot(settings).tags.portable_sync);
}

}  // namespace tervane::desktop
