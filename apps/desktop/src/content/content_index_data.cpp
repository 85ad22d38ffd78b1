/*
 * Turns the stored tags and comments into an in-memory map and answers per-file lookups from it.
 * The load fills the map from two table reads under one hold of the store's lock, so a key with
 * only a comment still gets an entry. Lookups derive the same content path key from the file's
 * path and copy the entry out, without touching the database.
 */
#include "content/content_index_data.hpp"

#include <algorithm>

#include "content/content_keys.hpp"
#include "content/tag_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

ContentIndexMap load_content_index_data(ContentStore& store) {
    ContentIndexMap map;
    auto locked = store.lock();
    auto& db = locked.db();
    const auto definitions = list_tags_from_store(db);
    if (auto select = db.prepare("SELECT ft.path_key, ft.tag_id FROM file_tags ft ORDER BY ft.path_key"))
        while (true) {
            auto row = select->step();
            // A failed step ends the loop just as the last row does, so rows already gathered
            // stay.
            if (!row || !*row) break;
            const auto definition = definitions.find(select->column_text(1));
            // Skipped before map[] runs, which would otherwise create an empty entry for the key.
            if (definition == definitions.end()) continue;
            auto& tags = map[select->column_text(0)].tags;
            if (std::ranges::find(tags, definition->second.name) == tags.end()) tags.push_back(definition->second.name);
        }
    if (auto select = db.prepare(
            "SELECT path_key, comments FROM file_properties WHERE comments IS NOT NULL AND comments <> ''"))
        while (true) {
            auto row = select->step();
            if (!row || !*row) break;
            map[select->column_text(0)].comment = select->column_text(1);
        }
    // Names equal once lowered keep their order of insertion; "beta", "Alpha" becomes "Alpha",
    // "beta".
    for (auto& [key, entry] : map)
        std::ranges::stable_sort(entry.tags, [](const std::string& a, const std::string& b) {
            return core::to_lower_full(a) < core::to_lower_full(b);
        });
    return map;
}

SearchContentFields content_fields_for_path(const ContentIndexMap& map, const std::filesystem::path& path) {
    SearchContentFields fields;
    const auto found = map.find(content_path_key(path.string()));
    if (found == map.end()) return fields;
    fields.tags = found->second.tags;
    fields.comment = found->second.comment;
    return fields;
}

ContentFieldsLookup content_fields_lookup(std::shared_ptr<const ContentIndexMap> map) {
    return [map = std::move(map)](const std::filesystem::path& path) { return content_fields_for_path(*map, path); };
}

}  // namespace tervane::desktop
