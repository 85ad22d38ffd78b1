// The extract job: each planned entry written beneath the destination folder. Every folder on the
// way is reached from the destination's own descriptor without following a link, every file is
// streamed into a new part file (O_EXCL, never through a link) and renamed onto a free name, and
// an item replaced is set aside until the entry stands whole. Links are never created, and no
// entry's mode bits, device or FIFO type reach the disk.

#include <fcntl.h>

#include <fmt/format.h>

#include <cerrno>

#include "tervane/archive/archive_jobs.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/job_error.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using ops::FileSystem;
using ops::FsResult;
using ops::ItemType;
using ops::JobItemStatus;

constexpr mode_t kExtractedFileMode = 0666;
constexpr mode_t kExtractedFolderMode = 0777;
constexpr std::string_view kEntryMissing = "The archive entry could not be found.";
constexpr std::string_view kFileWhereFolder =
    "A file with the same name exists where the archive contains the folder '{}'.";

std::string warning(std::string_view text, std::string_view path) { return fmt::format(fmt::runtime(text), path); }

core::Unexpected<core::TervaneError> cancelled() { return core::fail(ErrorCode::Cancelled, ops::kCancelledMessage); }

core::Unexpected<core::TervaneError> mapped(ops::FsError failure, const fs::path& path) {
    return core::fail(core::with_location(std::move(failure.error), path.string()));
}

// Bytes through the engine's file system, where a full disk or a fault shows.
class FileSystemSink final : public ByteSink {
public:
    FileSystemSink(FileSystem& file_system, int fd, fs::path path)
        : file_system_(file_system), fd_(fd), path_(std::move(path)) {}
    core::Expected<void, core::IoError> write_all(std::string_view bytes) override {
        auto written = file_system_.write(fd_, std::span<const char>(bytes.data(), bytes.size()), path_);
        if (!written) {
            error_ = std::move(written).error().error;
            return core::unexpected(core::io_error_custom(core::IoCategory::other, error_->message));
        }
        return {};
    }
    core::Expected<void, core::IoError> flush() override { return {}; }
    // The file system's own error, which keeps its code (DISK_FULL) and its path.
    const std::optional<core::TervaneError>& error() const { return error_; }

private:
    FileSystem& file_system_;
    int fd_;
    fs::path path_;
    std::optional<core::TervaneError> error_;
};

// Where an entry goes, below the destination.
struct Target {
    fs::path relative;  // never empty, no "." or ".." components
    fs::path full;
};

enum class EntryResult : std::uint8_t { done, skipped, failed };

JobItemStatus status_of(EntryResult result) {
    return result == EntryResult::done      ? JobItemStatus::done
           : result == EntryResult::skipped ? JobItemStatus::skipped
                                            : JobItemStatus::failed;
}

// The folder met a link (or a ".."), so writing there would leave the destination.
bool leaves_destination(const ops::FsError& failure) { return failure.number == ELOOP || failure.number == EXDEV; }

class Extraction {
public:
    Extraction(ops::RunContext& context, const ArchiveExtraction& plan, const ArchiveIndex& index,
               const core::Environment& environment, std::string archive_name, fs::path destination)
        : context_(context),
          plan_(plan),
          index_(index),
          environment_(environment),
          archive_name_(std::move(archive_name)),
          destination_(std::move(destination)),
          file_system_(*context.control.file_system) {}

    core::Result<void> entry(std::uint64_t number, const std::string& entry_path, std::string_view prefix);

private:
    std::string display(const ArchiveIndexEntry& row) const { return archive_name_ + "::" + row.path; }
    bool cancel_requested() const { return context_.control.flags->cancel.load(); }
    // None when the relative path would climb out of the destination.
    std::optional<Target> target_of(std::string_view relative) const;
    ExtractRequest request(const ArchiveIndexEntry& row, ByteSink& sink, ExtractProgress progress = {}) {
        return ExtractRequest{
            row.path,     plan_.password, sink, std::move(progress), [this] { return context_.port.checkpoint(); },
            environment_, &cursor_};
    }

    // Each takes the target it finally wrote (a kept-both name).
    core::Result<EntryResult> folder_entry(const ArchiveIndexEntry& row, Target& target);
    // The rows under the folder into its target; true when one counted as an error.
    core::Result<bool> folder_children(const ArchiveIndexEntry& row, const Target& target);
    core::Result<EntryResult> file_entry(const ArchiveIndexEntry& row, Target& target, std::string_view unsafe);
    core::Result<void> link_entry(const ArchiveIndexEntry& row, const Target& target);
    // A cancel ends the job; anything else is recorded against the item, which failed.
    core::Result<EntryResult> entry_failed(const ArchiveIndexEntry& row, const Target& target,
                                           core::TervaneError error);
    // The entry's bytes into a new part file in the folder; the part's name, or the failure.
    core::Result<std::string> stream_to_part(const ArchiveIndexEntry& row, int folder, const Target& target);
    // The part under the target's name; on a name taken meanwhile the conflict is asked again.
    core::Result<EntryResult> commit_part(const ArchiveIndexEntry& row, int folder, const std::string& part,
                                          Target& target, bool replace);
    core::Result<void> swap_into_place(int folder, const std::string& part, const Target& target);
    void drop_part(int folder, const std::string& part, const fs::path& parent);
    std::string free_name(int folder, const Target& target, bool is_folder) const;
    // The folder at the relative path, made where missing and reached without following a link.
    FsResult<int> folder_beneath(const fs::path& relative);
    void forget_folder() {
        open_relative_.reset();
        open_folder_ = core::UniqueFd();
    }

    ops::RunContext& context_;
    const ArchiveExtraction& plan_;
    const ArchiveIndex& index_;
    const core::Environment& environment_;
    // One open archive for all the entries of the run.
    EntryCursor cursor_;
    // The folder last reached beneath the destination, reused while the entries go there; dropped
    // whenever an item is set aside, which could move it.
    std::optional<fs::path> open_relative_;
    core::UniqueFd open_folder_;
    std::string archive_name_;
    fs::path destination_;
    FileSystem& file_system_;
};

std::optional<Target> Extraction::target_of(std::string_view relative) const {
    fs::path clean;
    for (const auto& part : fs::path(std::string(relative))) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == ".." || part.has_root_path()) return std::nullopt;
        clean /= part;
    }
    if (clean.empty()) return std::nullopt;
    // Checked once more as the whole path: the target lies below the destination, by component.
    const fs::path full = destination_ / clean;
    if (!ops::key_path_within(ops::lexical_normalize(full.string()), destination_.string())) return std::nullopt;
    return Target{clean, full};
}

FsResult<int> Extraction::folder_beneath(const fs::path& relative) {
    if (open_relative_ == relative) return open_folder_.get();
    forget_folder();
    TRY(open_folder_, file_system_.open_folder_beneath(destination_, relative, true));
    open_relative_ = relative;
    return open_folder_.get();
}

std::string Extraction::free_name(int folder, const Target& target, bool is_folder) const {
    const fs::path free = ops::unique_sibling_path(target.full, is_folder, [&](const fs::path& candidate) {
        return file_system_.metadata_in(folder, candidate.filename().string(), candidate).has_value();
    });
    return free.filename().string();
}

void Extraction::drop_part(int folder, const std::string& part, const fs::path& parent) {
    (void)file_system_.remove_file_in(folder, part, parent / part);
    context_.port.remove_temp_files({(parent / part).string()});
}

core::Result<std::string> Extraction::stream_to_part(const ArchiveIndexEntry& row, int folder, const Target& target) {
    const fs::path part_path = ops::part_file_path(target.full, context_.job_id);
    std::string part = part_path.filename().string();
    context_.port.add_temp_files({part_path.string()});
    auto created = file_system_.create_file_in(folder, part, kExtractedFileMode, part_path);
    if (!created) {
        context_.port.remove_temp_files({part_path.string()});
        return mapped(std::move(created).error(), target.full);
    }
    const core::UniqueFd fd = std::move(created).value();
    FileSystemSink sink(file_system_, fd.get(), part_path);
    auto streamed = extract_archive_entry(index_, request(row, sink, [this](std::uint64_t bytes) {
                                              context_.port.report_bytes(static_cast<std::int64_t>(bytes));
                                          }));
    if (!streamed) {
        drop_part(folder, part, target.full.parent_path());
        if (const auto& failed = sink.error()) return core::fail(*failed);
        return core::fail(std::move(streamed).error());
    }
    // A time before 1970 leaves the time of extraction.
    if (row.modified_ms && *row.modified_ms >= 0) {
        const std::timespec accessed{0, UTIME_OMIT};
        const std::timespec modified{*row.modified_ms / 1000, (*row.modified_ms % 1000) * 1'000'000};
        (void)file_system_.set_file_times(fd.get(), accessed, modified, part_path);
    }
    return part;
}

core::Result<void> Extraction::swap_into_place(int folder, const std::string& part, const Target& target) {
    const fs::path parent = target.full.parent_path();
    const std::string name = target.full.filename().string();
    const std::string backup = ops::backup_path(target.full, context_.job_id).filename().string();
    auto aside = file_system_.rename_in(folder, name, backup, ops::RenameMode::no_replace, target.full);
    if (!aside) return mapped(std::move(aside).error(), target.full);
    if (auto placed = file_system_.rename_in(folder, part, name, ops::RenameMode::no_replace, parent / part); !placed) {
        (void)file_system_.rename_in(folder, backup, name, ops::RenameMode::no_replace, parent / backup);
        return mapped(std::move(placed).error(), target.full);
    }
    const auto kept = file_system_.metadata_in(folder, backup, parent / backup);
    if (kept && kept->type == ItemType::folder)
        (void)ops::delete_tree_quietly(file_system_, parent / backup, ops::never_stopped);
    else
        (void)file_system_.remove_file_in(folder, backup, parent / backup);
    return {};
}

core::Result<EntryResult> Extraction::commit_part(const ArchiveIndexEntry& row, int folder, const std::string& part,
                                                  Target& target, bool replace) {
    const fs::path parent = target.full.parent_path();
    for (;;) {
        const std::string name = target.full.filename().string();
        if (replace) {
            if (file_system_.metadata_in(folder, name, target.full)) {
                TRY_VOID(swap_into_place(folder, part, target));
                return EntryResult::done;
            }
        }
        auto placed = file_system_.rename_in(folder, part, name, ops::RenameMode::no_replace, parent / part);
        if (placed) return EntryResult::done;
        if (placed.error().number != EEXIST) return mapped(std::move(placed).error(), target.full);
        // Something took the name while the entry streamed: the user decides again.
        TRY(const ops::ConflictAction action,
            ops::entry_conflict_prompt(context_, display(row), target.full, row.size, false, false));
        if (action == ops::ConflictAction::skip) return EntryResult::skipped;
        replace = action == ops::ConflictAction::replace;
        if (action == ops::ConflictAction::keep_both) {
            target.full = parent / free_name(folder, target, false);
            target.relative = target.relative.parent_path() / target.full.filename();
        }
    }
}

core::Result<EntryResult> Extraction::file_entry(const ArchiveIndexEntry& row, Target& target,
                                                 std::string_view unsafe) {
    const fs::path parent = target.full.parent_path();
    auto opened = folder_beneath(target.relative.parent_path());
    if (!opened) {
        if (!leaves_destination(opened.error())) return mapped(std::move(opened).error(), parent);
        context_.warnings.push_back(warning(unsafe, row.path));
        return EntryResult::skipped;
    }
    const int folder = *opened;
    bool replace = false;
    if (file_system_.metadata_in(folder, target.full.filename().string(), target.full)) {
        TRY(const ops::ConflictAction action,
            ops::entry_conflict_prompt(context_, display(row), target.full, row.size, false, false));
        if (action == ops::ConflictAction::skip) return EntryResult::skipped;
        replace = action == ops::ConflictAction::replace;
        if (action == ops::ConflictAction::keep_both) {
            target.full = parent / free_name(folder, target, false);
            target.relative = target.relative.parent_path() / target.full.filename();
        }
    }
    // The existing item stays untouched until the entry stands whole in its part file.
    auto part = stream_to_part(row, folder, target);
    if (!part) return entry_failed(row, target, std::move(part).error());
    auto committed = commit_part(row, folder, *part, target, replace);
    if (committed && *committed == EntryResult::done)
        context_.port.remove_temp_files({(parent / *part).string()});
    else
        drop_part(folder, *part, target.full.parent_path());
    if (committed) return *committed;
    return entry_failed(row, target, std::move(committed).error());
}

core::Result<EntryResult> Extraction::entry_failed(const ArchiveIndexEntry& row, const Target& target,
                                                   core::TervaneError error) {
    if (error.code == ErrorCode::Cancelled) return core::fail(std::move(error));
    ops::record_item_error(context_, ops::job_error_record(row.path, error, target.full.string()));
    return EntryResult::failed;
}

core::Result<void> Extraction::link_entry(const ArchiveIndexEntry& row, const Target& target) {
    if (!plan_.allow_symlinks) {
        context_.warnings.push_back(warning(kLinkPolicy, row.path));
        return {};
    }
    if (row.is_dir || row.is_hardlink) {
        context_.warnings.push_back(warning(kUnsupportedLink, row.path));
        return {};
    }
    std::string text;
    if (row.link_target) {
        text = *row.link_target;
    } else if (row.size <= kMaxLinkTextBytes) {
        BoundedWriter sink(kMaxLinkTextBytes);
        auto read = extract_archive_entry(index_, request(row, sink));
        if (!read) {
            if (read.error().code == ErrorCode::Cancelled) return core::fail(std::move(read).error());
            ops::record_item_error(context_, ops::job_error_record(row.path, read.error(), target.full.string()));
            return {};
        }
        text = core::utf8_lossy(sink.bytes());
    }
    if (core::trim_blanks(text).empty()) {
        context_.warnings.push_back(warning(kEmptyLink, row.path));
        return {};
    }
    const fs::path given(text);
    const fs::path resolved = given.is_absolute() ? given : target.full.parent_path() / given;
    if (!ops::key_path_within(ops::lexical_normalize(resolved.string()), destination_.string())) {
        context_.warnings.push_back(warning(kEscapingLink, row.path));
        return {};
    }
    if (file_system_.metadata(target.full)) {
        // The existing item stays as it is whatever the answer: no link is made in its place.
        TRY(const ops::ConflictAction action,
            ops::entry_conflict_prompt(context_, display(row), target.full, 0, false, false));
        if (action == ops::ConflictAction::skip) return {};
    }
    context_.warnings.push_back(warning(kLinkNotCreated, row.path));
    return {};
}

core::Result<bool> Extraction::folder_children(const ArchiveIndexEntry& row, const Target& target) {
    bool had_error = false;
    const std::string own = row.path + "/";
    for (const ArchiveIndexEntry& child : entries_under_archive_folder(index_.rows, row.path)) {
        if (cancel_requested()) return cancelled();
        if (!child.path.starts_with(own)) continue;
        auto child_target = target_of((target.relative / child.path.substr(own.size())).string());
        if (!child_target) {
            context_.warnings.push_back(warning(kUnsafeChildEntry, child.path));
            continue;
        }
        if (child.is_dir) {
            const std::string relative = child_target->relative.string();
            auto parent = file_system_.open_folder_beneath(destination_, child_target->relative.parent_path(), true);
            std::optional<ops::ItemInfo> there;
            if (parent) {
                auto looked = file_system_.metadata_in(parent->get(), child_target->full.filename().string(),
                                                       child_target->full);
                if (looked) there = *looked;
            }
            if (there && there->type != ItemType::folder) {
                auto error = core::new_tervane_error(ErrorCode::AlreadyExists, fmt::format(kFileWhereFolder, relative));
                ops::record_item_error(
                    context_, ops::job_error_record(child.path, core::with_location(error, child_target->full.string()),
                                                    child_target->full.string()));
                had_error = true;
                continue;
            }
            auto made = parent ? file_system_.open_folder_beneath(destination_, child_target->relative, true)
                               : std::move(parent);
            if (!made && leaves_destination(made.error())) {
                context_.warnings.push_back(warning(kUnsafeChildEntry, child.path));
            } else if (!made) {
                ops::record_item_error(
                    context_, ops::job_error_record(child.path, made.error().error, child_target->full.string()));
                had_error = true;
            }
        } else if (child.is_symlink || child.is_hardlink) {
            TRY_VOID(link_entry(child, *child_target));
        } else {
            TRY(const EntryResult result, file_entry(child, *child_target, kUnsafeChildEntry));
            had_error = had_error || result == EntryResult::failed;
        }
    }
    return had_error;
}

core::Result<EntryResult> Extraction::folder_entry(const ArchiveIndexEntry& row, Target& target) {
    const fs::path parent = target.full.parent_path();
    auto opened = file_system_.open_folder_beneath(destination_, target.relative.parent_path(), true);
    if (!opened) {
        if (!leaves_destination(opened.error())) return mapped(std::move(opened).error(), parent);
        context_.warnings.push_back(warning(kUnsafeSelectedEntry, row.path));
        return EntryResult::skipped;
    }
    const auto there = file_system_.metadata_in(opened->get(), target.full.filename().string(), target.full);
    bool replace = false;
    if (there) {
        TRY(const ops::ConflictAction action,
            ops::entry_conflict_prompt(context_, display(row), target.full, archive_folder_size(index_.rows, row.path),
                                       true, there->type == ItemType::folder));
        if (action == ops::ConflictAction::skip) return EntryResult::skipped;
        replace = action == ops::ConflictAction::replace;
        if (action == ops::ConflictAction::keep_both) {
            target.full = parent / free_name(opened->get(), target, true);
            target.relative = target.relative.parent_path() / target.full.filename();
        }
    }
    auto extract_into = [&]() -> core::Result<bool> {
        auto made = file_system_.open_folder_beneath(destination_, target.relative, true);
        if (!made) return mapped(std::move(made).error(), target.full);
        return folder_children(row, target);
    };
    bool had_error = false;
    if (replace) {
        forget_folder();
        // The old item comes back when the folder cannot be extracted whole.
        TRY(had_error, ops::replace_through_backup(context_, target.full, extract_into));
    } else {
        TRY(had_error, extract_into());
    }
    return had_error ? EntryResult::failed : EntryResult::done;
}

core::Result<void> Extraction::entry(std::uint64_t number, const std::string& entry_path, std::string_view prefix) {
    ops::mark_item_active(context_, number);
    forget_folder();
    if (cancel_requested()) return cancelled();
    const ArchiveIndexEntry* found = find_archive_entry(index_, entry_path);
    // A folder that exists only as the prefix of its rows has no row of its own.
    ArchiveIndexEntry made_up;
    if (!found && !entries_under_archive_folder(index_.rows, entry_path).empty()) {
        made_up.path = entry_path;
        made_up.name = entry_path.substr(entry_path.rfind('/') + 1);
        made_up.is_dir = true;
        found = &made_up;
    }
    if (!found) {
        ops::record_item_error(
            context_, ops::job_error_record(entry_path, core::new_tervane_error(ErrorCode::NotFound, kEntryMissing)));
        ops::finish_item(context_, number, JobItemStatus::failed);
        return {};
    }
    const ArchiveIndexEntry& row = *found;
    const std::string relative = row.path.starts_with(prefix) ? row.path.substr(prefix.size()) : row.path;
    if (relative.empty()) {
        ops::finish_item(context_, number, JobItemStatus::skipped);
        return {};
    }
    auto target = target_of(relative);
    if (!target) {
        context_.warnings.push_back(warning(kUnsafeSelectedEntry, row.path));
        ops::finish_item(context_, number, JobItemStatus::skipped);
        return {};
    }
    EntryResult result = EntryResult::done;
    if (row.is_dir && !row.is_symlink && !row.is_hardlink) {
        TRY(result, folder_entry(row, *target));
    } else if (row.is_symlink || row.is_hardlink) {
        TRY_VOID(link_entry(row, *target));
    } else {
        TRY(result, file_entry(row, *target, kUnsafeSelectedEntry));
    }
    ops::finish_item(context_, number, status_of(result), target->full.string());
    return {};
}

// The destination and its missing ancestors, through the engine's file system; true when it was made.
core::Result<bool> make_destination(FileSystem& file_system, const fs::path& destination) {
    std::vector<fs::path> missing;
    for (fs::path folder = destination; !file_system.metadata(folder); folder = folder.parent_path()) {
        missing.push_back(folder);
        if (!folder.has_relative_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (auto made = file_system.make_folder(*it, kExtractedFolderMode); !made && made.error().number != EEXIST)
            return mapped(std::move(made).error(), destination);
    return !missing.empty();
}

}  // namespace

core::Result<void> run_extraction(ops::RunContext& context, ArchiveService& service, const ArchiveExtraction& plan) {
    TRY(const ArchiveLocation location, parse_archive_location(plan.location));
    TRY(const OpenedArchive opened, open_archive_index(service, location, plan.password));
    TRY(const std::string absolute, ops::absolute_path(plan.destination));
    const fs::path destination(ops::lexical_normalize(absolute));
    TRY(const bool made, make_destination(*context.control.file_system, destination));
    if (made && context.created_paths_seen.insert(destination.string()).second)
        context.created_paths.push_back(destination.string());

    const std::string prefix = location.inner_path.empty() ? std::string() : location.inner_path + "/";
    Extraction extraction(context, plan, *opened.index, service.environment(), innermost_archive_name(location.chain),
                          destination);
    for (std::uint64_t number = 0; number < plan.entries.size(); ++number)
        TRY_VOID(extraction.entry(number, plan.entries[number], prefix));
    return {};
}

}  // namespace tervane::archive
