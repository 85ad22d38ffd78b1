#include "content/content_follow_up.hpp"

#include <array>
#include <filesystem>
#include <system_error>

#include "content/content_keys.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;

constexpr std::array<std::string_view, static_cast<std::size_t>(ContentTable::count)> kTableNames = {
    "file_tags", "file_properties", "folder_customizations"};

struct Rebased {
    std::int64_t rowid;
    std::string path_key;
    std::string path;
};

bool ends_with_separator(std::string_view text) { return !text.empty() && text.back() == core::path_separator(); }
bool starts_with_separator(std::string_view text) { return !text.empty() && text.front() == core::path_separator(); }

// The base, then the rest below it; the rest lacks its separator when the old key ended in one.
std::string join_rest(std::string_view base, std::string_view rest) {
    std::string joined(base);
    if (!rest.empty() && !starts_with_separator(rest) && !ends_with_separator(joined)) joined += core::path_separator();
    joined += rest;
    return joined;
}

std::string without_trailing_separators(std::string_view text) {
    std::string out(text);
    while (out.size() > 1 && ends_with_separator(out)) out.pop_back();
    return out;
}

void copy_one(ContentStore& store, const std::string& source_key, const std::string& destination) {
    // The copy's identity is read from the disk before the lock is taken.
    const auto identity = file_identity_key(store.files(), destination).key;
    const auto destination_key = content_path_key(destination);
    const auto now = store.clock().now_epoch_ms();
    auto locked = store.lock();
    auto& db = locked.db();

    std::vector<std::string> tag_ids;
    if (auto select = db.prepare("SELECT tag_id FROM file_tags WHERE path_key = ?1");
        select && select->bind(1, source_key))
        while (true) {
            auto row = select->step();
            if (!row || !*row) break;
            tag_ids.push_back(select->column_text(0));
        }
    for (const auto& tag_id : tag_ids)
        (void)db.run(
            "INSERT OR REPLACE INTO file_tags\n(identity_key, path_key, path, tag_id, updated_at)\n"
            "VALUES (?1, ?2, ?3, ?4, ?5)",
            identity, destination_key, destination, tag_id, now);

    auto comment = db.query_text("SELECT comments FROM file_properties WHERE path_key = ?1", source_key);
    // The optional check does not follow the result's ->; the comment is dereferenced after its test.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    if (comment && comment->has_value() && !core::trim_blanks(**comment).empty())
        (void)db.run(
            "INSERT OR REPLACE INTO file_properties\n(identity_key, path_key, path, comments, updated_at)\n"
            "VALUES (?1, ?2, ?3, ?4, ?5)",
            identity, destination_key, destination, **comment, now);
    // NOLINTEND(bugprone-unchecked-optional-access)
}

// The keys at the key or under it: from the key itself up to just past the folder prefix (the
// separator's next byte). The range also holds siblings whose names only begin with the key's.
std::pair<std::string, std::string> key_and_below(std::string_view key) {
    std::string past = ends_with_separator(key) ? std::string(key) : std::string(key) + core::path_separator();
    ++past.back();
    return {std::string(key), std::move(past)};
}

// Whether a tag or a comment is stored at the key or under it, through the path index. Asked
// once per item of a job, so the look-ups stay prepared: parsing them would cost more than running.
bool has_content_under(Database& db, std::string_view key) {
    const auto [from, past] = key_and_below(key);
    for (const std::string_view table : {"file_tags", "file_properties"}) {
        auto select = db.prepare_cached("SELECT path_key FROM " + std::string(table) +
                                        " WHERE path_key >= ?1 AND path_key < ?2 LIMIT 1");
        // A failed look-up leaves the copy to find out.
        if (!select || !(*select)->bind_all(from, past)) return true;
        if (const auto found = (*select)->step(); !found || *found) return true;
    }
    return false;
}

// Whether any tag or comment is stored at all: where none is, no copied item has one to take.
bool has_any_content(Database& db) {
    for (const std::string_view table : {"file_tags", "file_properties"}) {
        const auto found = db.query_text("SELECT 1 FROM " + std::string(table) + " LIMIT 1");
        if (!found || found->has_value()) return true;
    }
    return false;
}

bool is_folder(const ContentFiles& files, const std::string& path) {
    const auto status = files.status(path);
    return status && status->is_directory;
}

}  // namespace

std::string_view content_table_name(ContentTable table) { return kTableNames.at(static_cast<std::size_t>(table)); }

void rebase_content_paths(Database& db, ContentTable table, std::string_view old_key, std::string_view old_path,
                          std::string_view new_key, std::string_view new_path) {
    const std::string name(content_table_name(table));
    const std::string prefix = ends_with_separator(old_key) ? std::string(old_key)
                                                            : std::string(old_key) + core::path_separator();
    // Through the path index: one item's follow-up never reads the whole table. Siblings inside
    // the range are passed over below.
    const auto [from, past] = key_and_below(old_key);
    auto select = db.prepare("SELECT rowid, path_key, path FROM " + name + " WHERE path_key >= ?1 AND path_key < ?2");
    if (!select || !select->bind(1, from) || !select->bind(2, past)) return;
    std::vector<Rebased> rows;
    while (true) {
        auto row = select->step();
        if (!row || !*row) break;
        const auto key = select->column_text(1);
        std::string rest;
        if (key != old_key) {
            if (!key.starts_with(prefix)) continue;
            rest = key.substr(old_key.size());
        }
        const auto stored = select->column_text(2);
        std::string path = stored.starts_with(old_path) ? std::string(new_path) + stored.substr(old_path.size())
                                                        : join_rest(without_trailing_separators(new_path), rest);
        rows.push_back({select->column_int64(0), join_rest(new_key, rest), std::move(path)});
    }
    for (const auto& row : rows)
        (void)db.run("UPDATE " + name + " SET path_key = ?1, path = ?2 WHERE rowid = ?3", row.path_key, row.path,
                     row.rowid);
}

void copy_content_for_copied_items(ContentStore& store, const std::string& source, const std::string& destination,
                                   int depth) {
    if (depth > kMaxContentCopyDepth) return;
    const auto source_key = content_path_key(source);
    if (source_key == content_path_key(destination)) return;
    copy_one(store, source_key, destination);

    if (!is_folder(store.files(), source) || !is_folder(store.files(), destination)) return;
    std::error_code ec;
    fs::directory_iterator entries(source, ec);
    if (ec) return;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec) return;
        const auto& entry = *entries;
        std::error_code link_ec;
        if (entry.is_symlink(link_ec)) continue;
        const auto child = entry.path().filename().string();
        const auto destination_child = (fs::path(destination) / child).string();
        // Not copied: nothing to follow.
        if (!store.files().status(destination_child)) continue;
        copy_content_for_copied_items(store, entry.path().string(), destination_child, depth + 1);
    }
}

std::vector<ContentFollowUp> content_follow_ups(const ops::OperationJob& job) {
    using ops::OperationKind;
    std::vector<ContentFollowUp> follow_ups;
    if (job.status != ops::JobStatus::completed && job.status != ops::JobStatus::completed_with_errors)
        return follow_ups;
    std::optional<ContentFollowUp::Action> action;
    switch (job.kind) {
        case OperationKind::move:
        case OperationKind::rename:
        case OperationKind::new_folder_with_items: action = ContentFollowUp::Action::rebase; break;
        case OperationKind::copy:
        case OperationKind::duplicate:
            if (job.origin == ops::JobOrigin::user) action = ContentFollowUp::Action::copy;
            break;
        default: break;
    }
    if (!action) return follow_ups;
    for (const auto& item : job.items) {
        if (item.status != ops::JobItemStatus::done || !item.destination) continue;
        if (core::trim_blanks(item.source).empty() || core::trim_blanks(*item.destination).empty()) continue;
        if (item.source == *item.destination) continue;
        follow_ups.push_back({*action, item.source, *item.destination});
    }
    return follow_ups;
}

void apply_content_follow_ups(ContentStore& store, const std::vector<ContentFollowUp>& follow_ups) {
    // Most copied items have nothing stored at or under them: one read transaction finds the
    // ones that do, so the others cost an index look-up each, never a walk or a stat.
    std::vector<bool> worth_copying(follow_ups.size());
    {
        auto locked = store.lock();
        auto& db = locked.db();
        const bool read_once = static_cast<bool>(db.run("BEGIN"));
        const bool stored = has_any_content(db);
        for (std::size_t i = 0; i < follow_ups.size(); ++i)
            worth_copying[i] = stored && follow_ups[i].action == ContentFollowUp::Action::copy &&
                               has_content_under(db, content_path_key(follow_ups[i].source));
        if (read_once) (void)db.run("COMMIT");
    }
    for (std::size_t i = 0; i < follow_ups.size(); ++i) {
        const auto& follow_up = follow_ups[i];
        if (follow_up.action == ContentFollowUp::Action::copy) {
            if (worth_copying[i]) copy_content_for_copied_items(store, follow_up.source, follow_up.destination);
            continue;
        }
        const auto old_key = content_path_key(follow_up.source);
        const auto new_key = content_path_key(follow_up.destination);
        auto locked = store.lock();
        for (const auto table :
             {ContentTable::file_tags, ContentTable::file_properties, ContentTable::folder_customizations})
            rebase_content_paths(locked.db(), table, old_key, follow_up.source, new_key, follow_up.destination);
    }
}

}  // namespace tervane::desktop
