// The extract job: each planned entry written beneath the destination folder. Every folder on the
// way is reached from the destination's own descriptor without following a link, every file is
// streamed into a new part file (O_EXCL, never through a link) and renamed onto a free name, and
// an item replaced is set aside until the entry stands whole. A link is made only when allowed and
// when its target stays inside the destination; no entry's mode bits, device or FIFO reach the disk.

#include <fcntl.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "extraction_claims.hpp"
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

std::string clash_warning(const ArchiveIndexEntry& row, const EntryClash& clash) {
    return fmt::format(kEntryClash, row.path, clash.with, clash.kind);
}

core::Unexpected<core::TervaneError> cancelled() { return core::fail(ErrorCode::Cancelled, ops::kCancelledMessage); }

core::Unexpected<core::TervaneError> mapped(ops::FsError failure, const fs::path& path) {
    return core::fail(core::with_location(std::move(failure.error), path.string()));
}

// A file (not of this archive's making) stands where the entry needs a folder on its way.
core::TervaneError not_a_folder_on_the_way(const ArchiveIndexEntry& row, const fs::path& target) {
    return core::with_location(
        core::new_tervane_error(ErrorCode::AlreadyExists,
                                fmt::format(kFileWhereFolder, fs::path(row.path).parent_path().string())),
        target.parent_path().string());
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

// A link target that cannot climb out through another link: any ".." comes first, while the walk
// is still in real folders this run made; after the first name only names follow.
bool plain_link_target(const fs::path& target) {
    bool named = false;
    for (const auto& part : target.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (named || target.is_absolute()) return false;
            continue;
        }
        named = true;
    }
    return true;
}

// The index's rows by path: the look-ups made for every item cost a search, not a walk over the
// whole archive (a flat archive of many files has as many items).
class RowsByPath {
public:
    explicit RowsByPath(const ArchiveIndex& index) {
        sorted_.reserve(index.rows.size());
        for (const ArchiveIndexEntry& row : index.rows) sorted_.push_back(&row);
        // Rows of one path stay in index order.
        std::ranges::sort(sorted_, [](const ArchiveIndexEntry* a, const ArchiveIndexEntry* b) {
            const int by_path = a->path.compare(b->path);
            return by_path != 0 ? by_path < 0 : a < b;
        });
    }
    // The rows of exactly this path, in index order.
    std::span<const ArchiveIndexEntry* const> of(std::string_view path) const {
        const auto [first, last] = std::ranges::equal_range(sorted_, path, {}, path_of);
        return {first, last};
    }
    // The rows whose path begins with the text, in index order.
    std::vector<const ArchiveIndexEntry*> beginning_with(std::string_view text) const {
        std::vector<const ArchiveIndexEntry*> found;
        for (auto at = std::ranges::lower_bound(sorted_, text, {}, path_of);
             at != sorted_.end() && (*at)->path.starts_with(text); ++at)
            found.push_back(*at);
        std::ranges::sort(found);
        return found;
    }

private:
    static std::string_view path_of(const ArchiveIndexEntry* row) { return row->path; }
    std::vector<const ArchiveIndexEntry*> sorted_;
};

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
          file_system_(*context.control.file_system),
          claims_(index),
          by_path_(index) {}

    // The item's `occurrence`th row of its path (a path the archive repeats has several).
    core::Result<void> entry(std::uint64_t number, const std::string& entry_path, std::size_t occurrence,
                             std::string_view prefix);

private:
    std::string display(const ArchiveIndexEntry& row) const { return archive_name_ + "::" + row.path; }
    bool cancel_requested() const { return context_.control.flags->cancel.load(); }
    // None when the relative path would climb out of the destination.
    std::optional<Target> target_of(std::string_view relative) const;
    ExtractRequest request(const ArchiveIndexEntry& row, ByteSink& sink, ExtractProgress progress = {}) {
        return ExtractRequest{
            row.path,     plan_.password, sink, std::move(progress), [this] { return context_.port.checkpoint(); },
            environment_, &cursor_,       &row};
    }

    // Each takes the target it finally wrote (a kept-both name).
    core::Result<EntryResult> folder_entry(const ArchiveIndexEntry& row, Target& target);
    // The rows under the folder into its target; true when one counted as an error.
    core::Result<bool> folder_children(const ArchiveIndexEntry& row, const Target& target);
    core::Result<EntryResult> file_entry(const ArchiveIndexEntry& row, Target& target, std::string_view unsafe);
    core::Result<void> link_entry(const ArchiveIndexEntry& row, const Target& target);
    // The row that the item's path names: its own occurrence, or the folder that holds the path
    // when that kind came first; null when nothing does.
    const ArchiveIndexEntry* row_of(const std::string& path, std::size_t occurrence, ArchiveIndexEntry& made_up) const;
    // A row left out for its clash with an earlier item, or a special file: warned once; true when
    // the row is not written.
    bool passed_over(const ArchiveIndexEntry& row);
    void warn_once(const ArchiveIndexEntry& row, std::string text);
    // The rows in or under the path that no one else visits and that are left out: warned.
    void warn_left_out(const std::string& path, bool under);
    core::Result<void> record_failure(const ArchiveIndexEntry& row, const Target& target, core::TervaneError error) {
        TRY(const EntryResult failed, entry_failed(row, target, std::move(error)));
        (void)failed;
        return {};
    }
    // The row is written as a file: a file, or a hard link whose file the archive holds.
    bool written_as_file(const ArchiveIndexEntry& row) const {
        return !row.is_symlink && !is_real_folder(row) && (!row.is_hardlink || hard_link_source(index_, row));
    }
    // A cancel ends the job; anything else is recorded against the item, which failed.
    core::Result<EntryResult> entry_failed(const ArchiveIndexEntry& row, const Target& target,
                                           core::TervaneError error);
    // The entry's bytes into a new part file in the folder; the part's name, or the failure.
    core::Result<std::string> stream_to_part(const ArchiveIndexEntry& row, int folder, const Target& target);
    // The part under the target's name; on a name taken meanwhile the conflict is asked again.
    core::Result<EntryResult> commit_part(const ArchiveIndexEntry& row, int folder, const std::string& part,
                                          Target& target, bool replace);
    core::Result<void> swap_into_place(int folder, const std::string& part, const Target& target);
    // Something stands at the name: this run wrote it (a repeated path: replaced, with a warning),
    // else the user decides. None when the entry is skipped; else whether to replace.
    core::Result<std::optional<bool>> settle_existing(const ArchiveIndexEntry& row, int folder, Target& target,
                                                      std::uint64_t size);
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
    ExtractionClaims claims_;
    RowsByPath by_path_;
    // What this run wrote, so that a repeated entry replaces it without asking.
    std::unordered_set<std::string> written_;
    std::unordered_set<const ArchiveIndexEntry*> warned_;
};

const ArchiveIndexEntry* Extraction::row_of(const std::string& path, std::size_t occurrence,
                                            ArchiveIndexEntry& made_up) const {
    const ArchiveIndexEntry* found = nullptr;
    const ArchiveIndexEntry* folder = nullptr;
    for (const ArchiveIndexEntry* row : by_path_.of(path)) {
        if (!folder && is_real_folder(*row)) folder = row;
        if (!found && occurrence-- == 0) found = row;
    }
    // A row of the path whose kind came later yields the path to the folder that came first.
    const EntryClash* clash = found ? claims_.clash_of(*found) : nullptr;
    if (found && !(clash && clash->with == path)) return found;
    if (folder) return folder;
    // A folder that exists only as the prefix of its rows has no row of its own.
    if (!entries_under_archive_folder(index_.rows, path).empty() && (!found || clash)) {
        made_up.path = path;
        made_up.name = path.substr(path.rfind('/') + 1);
        made_up.is_dir = true;
        return &made_up;
    }
    return found;
}

void Extraction::warn_once(const ArchiveIndexEntry& row, std::string text) {
    if (warned_.insert(&row).second) context_.warnings.push_back(std::move(text));
}

bool Extraction::passed_over(const ArchiveIndexEntry& row) {
    if (const EntryClash* clash = claims_.clash_of(row)) {
        warn_once(row, clash_warning(row, *clash));
        return true;
    }
    if (row.is_special) {
        warn_once(row, warning(kSpecialFile, row.path));
        return true;
    }
    return false;
}

void Extraction::warn_left_out(const std::string& path, bool under) {
    const auto same = by_path_.of(path);
    std::vector<const ArchiveIndexEntry*> rows(same.begin(), same.end());
    if (under) {
        const auto below = by_path_.beginning_with(path + "/");
        rows.insert(rows.end(), below.begin(), below.end());
        std::ranges::sort(rows);
    }
    for (const ArchiveIndexEntry* row : rows)
        if (const EntryClash* clash = claims_.clash_of(*row)) warn_once(*row, clash_warning(*row, *clash));
}

core::Result<std::optional<bool>> Extraction::settle_existing(const ArchiveIndexEntry& row, int folder, Target& target,
                                                              std::uint64_t size) {
    const fs::path parent = target.full.parent_path();
    if (!file_system_.metadata_in(folder, target.full.filename().string(), target.full)) return false;
    if (written_.contains(target.full.string())) {
        context_.warnings.push_back(warning(kRepeatedEntry, row.path));
        return true;
    }
    TRY(const ops::ConflictAction action,
        ops::entry_conflict_prompt(context_, display(row), target.full, size, false, false));
    if (action == ops::ConflictAction::skip) return std::optional<bool>{};
    if (action == ops::ConflictAction::keep_both) {
        target.full = parent / free_name(folder, target, false);
        target.relative = target.relative.parent_path() / target.full.filename();
    }
    return action == ops::ConflictAction::replace;
}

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
        if (opened.error().number == ENOTDIR)
            return entry_failed(row, target, not_a_folder_on_the_way(row, target.full));
        if (!leaves_destination(opened.error())) return mapped(std::move(opened).error(), parent);
        context_.warnings.push_back(warning(unsafe, row.path));
        return EntryResult::skipped;
    }
    const int folder = *opened;
    TRY(const std::optional<bool> replace, settle_existing(row, folder, target, row.size));
    if (!replace) return EntryResult::skipped;
    // The existing item stays untouched until the entry stands whole in its part file.
    auto part = stream_to_part(row, folder, target);
    if (!part) return entry_failed(row, target, std::move(part).error());
    auto committed = commit_part(row, folder, *part, target, *replace);
    if (committed && *committed == EntryResult::done) {
        context_.port.remove_temp_files({(parent / *part).string()});
        written_.insert(target.full.string());
    } else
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
    // A hard link whose file the archive holds is written as that file's copy, never here.
    if (row.is_hardlink) {
        context_.warnings.push_back(warning(kHardLinkOutside, row.path));
        return {};
    }
    if (!plan_.allow_symlinks) {
        context_.warnings.push_back(warning(kLinkPolicy, row.path));
        return {};
    }
    if (row.is_dir) {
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
    if (!plain_link_target(given) ||
        !ops::key_path_within(ops::lexical_normalize(resolved.string()), destination_.string())) {
        context_.warnings.push_back(warning(kEscapingLink, row.path));
        return {};
    }
    const fs::path parent = target.full.parent_path();
    auto opened = folder_beneath(target.relative.parent_path());
    if (!opened) {
        if (opened.error().number == ENOTDIR)
            return record_failure(row, target, not_a_folder_on_the_way(row, target.full));
        if (!leaves_destination(opened.error())) return mapped(std::move(opened).error(), parent);
        context_.warnings.push_back(warning(kUnsafeChildEntry, row.path));
        return {};
    }
    const int folder = *opened;
    Target placed = target;
    TRY(const std::optional<bool> replace, settle_existing(row, folder, placed, 0));
    if (!replace) return {};
    // Made under a part name beside the target (its folder was reached without following a link),
    // then renamed onto it like any extracted file.
    const fs::path part_path = ops::part_file_path(placed.full, context_.job_id);
    const std::string part = part_path.filename().string();
    context_.port.add_temp_files({part_path.string()});
    if (auto made = file_system_.create_symlink(text, part_path); !made) {
        context_.port.remove_temp_files({part_path.string()});
        return record_failure(row, placed, core::with_location(std::move(made).error().error, placed.full.string()));
    }
    auto committed = commit_part(row, folder, part, placed, *replace);
    if (committed && *committed == EntryResult::done) {
        context_.port.remove_temp_files({part_path.string()});
        written_.insert(placed.full.string());
        return {};
    }
    drop_part(folder, part, parent);
    if (!committed) return record_failure(row, placed, std::move(committed).error());
    return {};
}

core::Result<bool> Extraction::folder_children(const ArchiveIndexEntry& row, const Target& target) {
    bool had_error = false;
    const std::string own = row.path + "/";
    const auto children = entries_under_archive_folder(index_.rows, row.path);
    std::vector<const ArchiveIndexEntry*> files;
    for (const ArchiveIndexEntry& child : children)
        if (child.path.starts_with(own) && !child.is_hardlink && written_as_file(child)) files.push_back(&child);
    cursor_.read_ahead(index_, files);
    for (const ArchiveIndexEntry& child : children) {
        if (cancel_requested()) return cancelled();
        if (!child.path.starts_with(own)) continue;
        if (passed_over(child)) continue;
        auto child_target = target_of((target.relative / child.path.substr(own.size())).string());
        if (!child_target) {
            context_.warnings.push_back(warning(kUnsafeChildEntry, child.path));
            continue;
        }
        if (is_real_folder(child)) {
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
        } else if (written_as_file(child)) {
            TRY(const EntryResult result, file_entry(child, *child_target, kUnsafeChildEntry));
            had_error = had_error || result == EntryResult::failed;
        } else {
            const std::size_t before = context_.errors.size();
            TRY_VOID(link_entry(child, *child_target));
            had_error = had_error || context_.errors.size() != before;
        }
    }
    return had_error;
}

core::Result<EntryResult> Extraction::folder_entry(const ArchiveIndexEntry& row, Target& target) {
    const fs::path parent = target.full.parent_path();
    auto opened = file_system_.open_folder_beneath(destination_, target.relative.parent_path(), true);
    if (!opened) {
        if (opened.error().number == ENOTDIR)
            return entry_failed(row, target, not_a_folder_on_the_way(row, target.full));
        if (!leaves_destination(opened.error())) return mapped(std::move(opened).error(), parent);
        context_.warnings.push_back(warning(kUnsafeSelectedEntry, row.path));
        return EntryResult::skipped;
    }
    const auto there = file_system_.metadata_in(opened->get(), target.full.filename().string(), target.full);
    bool replace = false;
    // A folder this run made already (the archive names it twice) takes the rest as it is.
    const bool ours = there && there->type == ItemType::folder && written_.contains(target.full.string());
    if (there && !ours) {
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
    written_.insert(target.full.string());
    return had_error ? EntryResult::failed : EntryResult::done;
}

core::Result<void> Extraction::entry(std::uint64_t number, const std::string& entry_path, std::size_t occurrence,
                                     std::string_view prefix) {
    ops::mark_item_active(context_, number);
    forget_folder();
    if (cancel_requested()) return cancelled();
    ArchiveIndexEntry made_up;
    const ArchiveIndexEntry* found = row_of(entry_path, occurrence, made_up);
    if (!found) {
        ops::record_item_error(
            context_, ops::job_error_record(entry_path, core::new_tervane_error(ErrorCode::NotFound, kEntryMissing)));
        ops::finish_item(context_, number, JobItemStatus::failed);
        return {};
    }
    const ArchiveIndexEntry& row = *found;
    // What of the path no other step visits: rows of another kind at it, and, below a file or a
    // link, everything under it.
    warn_left_out(row.path, !is_real_folder(row));
    if (passed_over(row)) {
        ops::finish_item(context_, number, JobItemStatus::skipped);
        return {};
    }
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
    core::Result<void> outcome;
    if (is_real_folder(row)) {
        auto done = folder_entry(row, *target);
        if (done)
            result = *done;
        else
            outcome = core::fail(std::move(done).error());
    } else if (written_as_file(row)) {
        auto done = file_entry(row, *target, kUnsafeSelectedEntry);
        if (done)
            result = *done;
        else
            outcome = core::fail(std::move(done).error());
    } else {
        const std::size_t before = context_.errors.size();
        outcome = link_entry(row, *target);
        if (context_.errors.size() != before) result = EntryResult::failed;
    }
    if (!outcome) {
        // The error that ends the job names the entry it met, once.
        if (outcome.error().code != ErrorCode::Cancelled)
            ops::record_item_error(context_, ops::job_error_record(row.path, outcome.error(), target->full.string()));
        return outcome;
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
    // Entries the archive lost (damage, unreadable headers, empty names) show in the job too.
    for (const std::string& text : opened.index->warnings)
        if (warning_reports_lost_entry(text)) context.warnings.push_back(text);
    Extraction extraction(context, plan, *opened.index, service.environment(), innermost_archive_name(location.chain),
                          destination);
    std::unordered_map<std::string, std::size_t> seen;
    for (std::uint64_t number = 0; number < plan.entries.size(); ++number) {
        const std::string& path = plan.entries[number];
        TRY_VOID(extraction.entry(number, path, seen[path]++, prefix));
    }
    return {};
}

}  // namespace tervane::archive
