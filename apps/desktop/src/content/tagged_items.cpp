/*
 * Lists the paths that carry a tag, with their tag names and their present state on disk. The
 * paths and names are collected from the database under the store's lock, then each path is looked
 * up in the file system without it, and the result is sorted by name. An item that cannot be
 * looked up stays in the list, marked missing with the error's text.
 */
#include "content/tagged_items.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "content/tag_rules.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;

struct Assignment {
    std::string path;
    std::vector<std::string> tags;
};

std::vector<Assignment> read_assignments(Database& db, std::string_view tag_id) {
    const auto definitions = list_tags_from_store(db);
    const bool every = tag_id == kEveryTag;
    auto select = db.prepare(
        every ? "SELECT path, path_key FROM file_tags ORDER BY path COLLATE NOCASE"
              : "SELECT path, path_key FROM file_tags WHERE tag_id = ?1 ORDER BY path COLLATE NOCASE");
    std::vector<Assignment> assignments;
    // Only the query for a single tag has a parameter to bind.
    if (!select || (!every && !select->bind(1, tag_id))) return assignments;
    // Fetches all tags of a path, so an item listed for one tag still shows its others.
    auto names = db.prepare("SELECT t.id FROM file_tags ft JOIN tags t ON t.id = ft.tag_id WHERE ft.path_key = ?1");
    std::set<std::string, std::less<>> seen;
    while (true) {
        auto row = select->step();
        if (!row || !*row) break;
        auto path = select->column_text(0);
        // Under "*" a path with three tags comes back as three rows; the first makes the item and
        // the rest are dropped.
        if (!seen.insert(path).second) continue;
        Assignment assignment{std::move(path), {}};
        if (names && names->bind(1, select->column_text(1))) {
            while (true) {
                auto tag = names->step();
                if (!tag || !*tag) break;
                const auto definition = definitions.find(names->column_text(0));
                if (definition == definitions.end()) continue;
                auto& list = assignment.tags;
                // Two tag ids with the same name show that name once.
                if (std::ranges::find(list, definition->second.name) == list.end())
                    list.push_back(definition->second.name);
            }
            // SQLite needs the statement reset before the next path can be bound to it.
            names->reset();
        }
        assignments.push_back(std::move(assignment));
    }
    return assignments;
}

// Links are not followed: a link to a folder is listed as a file.
TaggedItem describe(Assignment assignment) {
    TaggedItem item;
    item.name = core::path_leaf_name(assignment.path);
    item.kind = "file";
    struct stat info{};
    if (assignment.path.find('\0') != std::string::npos) {
        // The system call would read another item than the one stored.
        item.missing = true;
        item.error = std::string(core::kPathNulMessage);
    } else if (::lstat(assignment.path.c_str(), &info) != 0) {
        item.missing = true;
        item.error = core::io_error_from_errno(errno).text;
    } else {
        if (S_ISDIR(info.st_mode))
            item.kind = "folder";
        else
            item.size = static_cast<std::uint64_t>(info.st_size);
        // 5 s and 250,000,000 ns give 5250 ms. A time before 1970 comes out negative and is left
        // unset.
        const std::int64_t ms = info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1'000'000;
        if (ms >= 0) item.modified_ms = ms;
    }
    // Moved last, since the name and the lstat call above read the path.
    item.path = std::move(assignment.path);
    item.tags = std::move(assignment.tags);
    return item;
}

}  // namespace

std::vector<TaggedItem> list_tagged_items(ContentStore& store, const std::string& tag_id) {
    std::vector<Assignment> assignments;
    {
        auto locked = store.lock();
        assignments = read_assignments(locked.db(), tag_id);
    }
    std::vector<std::pair<std::string, TaggedItem>> keyed;
    keyed.reserve(assignments.size());
    for (auto& assignment : assignments) {
        auto item = describe(std::move(assignment));
        keyed.emplace_back(core::to_lower_full(item.name), std::move(item));
    }
    // A stable sort keeps equal names in the path order of the query. The lower-cased keys are
    // made once per item, not at each comparison.
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, TaggedItem>::first);
    std::vector<TaggedItem> items;
    items.reserve(keyed.size());
    for (auto& [lowered, item] : keyed) items.push_back(std::move(item));
    return items;
}

}  // namespace tervane::desktop
