#pragma once
// Keeping stored content with its items when file operations finish: a copy gets its source's
// tags and comment, and a moved or renamed item (with everything below it) keeps its tags,
// comment and folder customisation under its new path. Nothing is reported back; a failure
// never touches the job.

#include <string>
#include <string_view>
#include <vector>

#include "content/content_store.hpp"
#include "tervane/ops/operation_records.hpp"

namespace tervane::desktop {

// Levels below the copied item whose content is copied too.
inline constexpr int kMaxContentCopyDepth = 64;

enum class ContentTable { file_tags, file_properties, folder_customizations, count };

std::string_view content_table_name(ContentTable table);

// Under the caller's hold of the lock. Rows whose key is the old key or lies under it take the
// new key; their stored path keeps the letter case of its rest. Siblings whose names only begin
// with the old name stay. A row whose new key is taken (a folder customisation) stays as it was.
void rebase_content_paths(core::sqlite::Database& db, ContentTable table, std::string_view old_key,
                          std::string_view old_path, std::string_view new_key, std::string_view new_path);

// Takes the lock once per item and never holds it while the folders are read. Links inside a
// copied folder are not descended into.
void copy_content_for_copied_items(ContentStore& store, const std::string& source, const std::string& destination,
                                   int depth = 0);

struct ContentFollowUp {
    enum class Action { rebase, copy };
    Action action = Action::rebase;
    std::string source;
    std::string destination;

    bool operator==(const ContentFollowUp&) const = default;
};

// What a job asks of the store once it has finished: only a job that completed (with or without
// errors), and only its items that ended done, at the path the item really wrote. A skipped
// item's planned destination may be an unrelated file and gets nothing. Moves, renames and new
// folders with items rebase; copies and duplicates the user started copy; other kinds (and undo
// or redo copies) leave the rows where they are.
std::vector<ContentFollowUp> content_follow_ups(const ops::OperationJob& job);

// Each rebase holds the lock across the three tables, so no reader sees one table moved and
// another not.
void apply_content_follow_ups(ContentStore& store, const std::vector<ContentFollowUp>& follow_ups);

}  // namespace tervane::desktop
