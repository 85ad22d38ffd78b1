#include "content/content_commands.hpp"

#include "content/content_lookups.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::desktop {

core::json::Value get_tags_for_paths(ContentStore& store, const SettingsStore& settings,
                                     const std::vector<std::string>& paths) {
    const bool import = settings_snapshot(settings).tags.portable_sync;
    auto answer = core::json::Value::object();
    for (const auto& [path, tags] : tags_for_paths(store, paths, import)) answer[path] = core::json::to_value(tags);
    return answer;
}

}  // namespace tervane::desktop
