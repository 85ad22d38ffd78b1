/*
 * Wraps another file system and makes chosen calls fail or wait, as told by rules read from JSON
 * text. The text is read into plain records, then into rules whose errno names have become
 * numbers. Most wrapped methods first ask fault(), which picks a rule by operation and path, and
 * go on to inner_ when it returns nothing. The rules and their use counts are shared by all calls
 * and sit behind one mutex.
 */
#include "tervane/ops/fault_file_system.hpp"

#include <fnmatch.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

// A rule as written in the file; the errno name is checked after the record reads.
struct RuleText {
    FsOp op = FsOp::metadata;
    std::string path;
    std::optional<std::string> errno_name;
    // Absent means no limit, while 0 gives a rule that never fires.
    std::optional<std::uint64_t> count;
    std::optional<std::uint64_t> delay_ms;
};

}  // namespace
}  // namespace tervane::ops

namespace tervane::core::json {

// The specialization has to stand in the codec's namespace and ahead of the read_text call that
// needs it, so tervane::ops is closed here and opened again below.
template <>
struct Fields<ops::RuleText> {
    using T = ops::RuleText;
    static constexpr std::string_view name = "FaultRule";
    static constexpr auto list = std::tuple{
        field("op", &T::op, required), field("path", &T::path, required), field("errno", &T::errno_name),
        field("count", &T::count),     field("delayMs", &T::delay_ms),
    };
};

}  // namespace tervane::core::json

namespace tervane::ops {
namespace {

constexpr std::string_view kRulesInvalid = "The file-system fault rules are not valid.";

core::Unexpected<core::TervaneError> rules_invalid(std::string detail) {
    auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, kRulesInvalid);
    error.detail = std::move(detail);
    return core::fail(std::move(error));
}

// Patterns are matched against absolute text, so a relative path is first joined to the current
// directory. Links and ".." are not resolved: "/a/../b" is matched as written. If the lookup fails
// the text is empty.
std::string absolute_text(const fs::path& path) {
    if (path.is_absolute()) return path.string();
    std::error_code ignored;
    return fs::absolute(path, ignored).string();
}

}  // namespace

std::optional<int> errno_from_name(std::string_view name) {
    // Names that share their number with another, which the system names instead.
    if (name == "ENOTSUP") return ENOTSUP;
    // On Linux this is the same number as EAGAIN, and the search below would only ever meet the
    // name "EAGAIN" for it.
    if (name == "EWOULDBLOCK") return EWOULDBLOCK;
    if (name == "EDEADLOCK") return EDEADLOCK;
    // Starts at 1 because 0 is no error. Numbers without a name give null, which must be tested
    // before the comparison with a string_view.
    for (int number = 1; number < 4096; ++number)
        if (const char* known = ::strerrorname_np(number); known && name == known) return number;
    return std::nullopt;
}

// All or nothing: one unknown errno name refuses the whole list. The order of the text is kept,
// since fault() takes the first rule that fits.
core::Result<std::vector<FaultRule>> parse_fault_rules(std::string_view text) {
    auto read = core::json::read_text<std::vector<RuleText>>(text);
    if (!read) return rules_invalid(std::move(read).error());
    std::vector<FaultRule> rules;
    for (auto& written : *read) {
        FaultRule rule{written.op, std::move(written.path), std::nullopt, written.count,
                       std::chrono::milliseconds(written.delay_ms.value_or(0))};
        // A rule without an errno name keeps an empty error; it can still delay a call and then
        // lets it through.
        if (written.errno_name) {
            rule.error = errno_from_name(*written.errno_name);
            if (!rule.error) return rules_invalid("unknown errno name `" + *written.errno_name + "`");
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

core::Result<std::vector<FaultRule>> load_fault_rules(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An errno of zero would describe no failure, so ENOENT stands in for it.
    if (!in) return core::fail(core::error_from_errno(errno ? errno : ENOENT, file.string()));
    std::ostringstream text;
    // An empty file sets the failbit of the string stream, but str() still returns empty text and
    // the parser decides on it.
    text << in.rdbuf();
    return parse_fault_rules(text.str());
}

// Takes at most one rule per call, the first in order that fits and has uses left. With a rule of
// count 1 for ENOSPC followed by an uncounted one for EIO on the same path, the first call gets
// ENOSPC and later ones EIO.
std::optional<FsError> FaultFileSystem::fault(FsOp op, const fs::path& path, const fs::path* other) {
    const std::string first = absolute_text(path);
    const std::string second = other ? absolute_text(*other) : std::string();
    // Copied out of the list so that the wait and the error below need no lock.
    std::optional<FaultRule> taken;
    {
        // The check of the count and its increase happen under one lock, so a rule of count 2 hit
        // by three threads at once fires twice.
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < rules_.size(); ++i) {
            const FaultRule& rule = rules_[i];
            // used_ runs parallel to rules_: the same index must mean the same rule in both.
            if (rule.op != op || (rule.count && used_[i] >= *rule.count)) continue;
            const bool matches = ::fnmatch(rule.path.c_str(), first.c_str(), 0) == 0 ||
                                 (other && ::fnmatch(rule.path.c_str(), second.c_str(), 0) == 0);
            if (!matches) continue;
            // Counts a use even when the rule only delays.
            ++used_[i];
            taken = rule;
            break;
        }
    }
    if (!taken) return std::nullopt;
    // Sleeps after the lock is released, so a delayed call does not hold up other threads.
    if (taken->delay.count() > 0) std::this_thread::sleep_for(taken->delay);
    if (!taken->error) return std::nullopt;
    // The error names the first path, even when the second one matched.
    return FsError{*taken->error, core::error_from_errno(*taken->error, first)};
}

// Returns from the calling method when a rule fails the call. The do-while makes it one statement,
// so it can follow an if without braces, as in open_folder_beneath.
#define FAULT(...)                                                                           \
    do {                                                                                     \
        if (auto failure = fault(__VA_ARGS__)) return core::unexpected(std::move(*failure)); \
    } while (false)

// The same for a call that names an item, where the real body reads EINVAL as a refused name.
#define FAULT_NAMING(...)                                                                                  \
    do {                                                                                                   \
        if (auto failure = fault(__VA_ARGS__)) return core::unexpected(name_refusal(std::move(*failure))); \
    } while (false)

FsResult<ItemInfo> FaultFileSystem::metadata(const fs::path& path) {
    FAULT(FsOp::metadata, path);
    return inner_->metadata(path);
}

FsResult<std::vector<std::string>> FaultFileSystem::list(const fs::path& folder) {
    FAULT(FsOp::list, folder);
    return inner_->list(folder);
}

// Shares the list operation with list(), so both draw on the same rule's count.
FsResult<std::vector<FolderEntry>> FaultFileSystem::read_folder(const fs::path& folder) {
    FAULT(FsOp::list, folder);
    return inner_->read_folder(folder);
}

FsResult<ItemInfo> FaultFileSystem::resolved_metadata(const fs::path& path) {
    FAULT(FsOp::metadata, path);
    return inner_->resolved_metadata(path);
}

FsResult<core::UniqueFd> FaultFileSystem::open_file(const fs::path& path) {
    FAULT(FsOp::open, path);
    return inner_->open_file(path);
}

FsResult<core::UniqueFd> FaultFileSystem::create_file(const fs::path& path, mode_t mode) {
    FAULT_NAMING(FsOp::create, path);
    return inner_->create_file(path, mode);
}

// There is no file name yet, so the pattern is matched against the folder.
FsResult<core::UniqueFd> FaultFileSystem::create_unnamed_file(const fs::path& folder, mode_t mode) {
    FAULT(FsOp::create, folder);
    return inner_->create_unnamed_file(folder, mode);
}

// Giving the file its name counts as a rename, matched on the new name.
FsResult<void> FaultFileSystem::link_unnamed(int fd, const fs::path& name) {
    FAULT_NAMING(FsOp::rename, name);
    return inner_->link_unnamed(fd, name);
}

FsResult<void> FaultFileSystem::create_fifo(const fs::path& path, mode_t mode) {
    FAULT_NAMING(FsOp::create, path);
    return inner_->create_fifo(path, mode);
}

// A clone that the file system cannot do wrote nothing, so it is no chunk to fail.
FsResult<bool> FaultFileSystem::clone_file(int from, int to, const fs::path& target) {
    // Runs before the rules are asked, so a clone that reports false uses up none of a rule's
    // count.
    auto cloned = inner_->clone_file(from, to, target);
    if (cloned && !*cloned) return false;
    // At this point the clone has been made or has failed; a fault replaces either result and does
    // not undo a clone already made.
    FAULT(FsOp::data, target);
    return cloned;
}

// Every call uses the rule once, so count is in chunks: with count 1 the first chunk fails before
// any byte is copied and the next goes through. The pattern sees the target, not the source.
FsResult<std::uint64_t> FaultFileSystem::copy_chunk(int from, int to, std::uint64_t offset, std::uint64_t length,
                                                    const fs::path& target) {
    FAULT(FsOp::data, target);
    return inner_->copy_chunk(from, to, offset, length, target);
}

FsResult<std::uint64_t> FaultFileSystem::copy_range(int from, std::uint64_t from_offset, int to,
                                                    std::uint64_t to_offset, std::uint64_t length,
                                                    const fs::path& target) {
    FAULT(FsOp::data, target);
    return inner_->copy_range(from, from_offset, to, to_offset, length, target);
}

// Asks no rule: data rules touch writing and copying, not reads.
FsResult<std::size_t> FaultFileSystem::read(int fd, std::span<char> buffer, const fs::path& path) {
    return inner_->read(fd, buffer, path);
}

FsResult<void> FaultFileSystem::write(int fd, std::span<const char> bytes, const fs::path& path) {
    FAULT(FsOp::data, path);
    return inner_->write(fd, bytes, path);
}

FsResult<core::UniqueFd> FaultFileSystem::open_for_overwrite(const fs::path& path) {
    FAULT(FsOp::open, path);
    return inner_->open_for_overwrite(path);
}

// The sync calls and the xattr copy go straight through, so no rule can fail or delay them.
FsResult<void> FaultFileSystem::sync_data(int fd, const fs::path& path) { return inner_->sync_data(fd, path); }

FsResult<void> FaultFileSystem::sync_folder(const fs::path& folder) { return inner_->sync_folder(folder); }

FsResult<void> FaultFileSystem::sync_file_system(const fs::path& path) { return inner_->sync_file_system(path); }

FsResult<void> FaultFileSystem::copy_user_xattrs(int from, int to, const fs::path& target) {
    return inner_->copy_user_xattrs(from, to, target);
}

FsResult<void> FaultFileSystem::rename(const fs::path& from, const fs::path& to, RenameMode mode) {
    FAULT_NAMING(FsOp::rename, from, &to);
    return inner_->rename(from, to, mode);
}

// A hard link counts as a rename, and a pattern may fit the existing path or the new name.
FsResult<void> FaultFileSystem::link(const fs::path& existing, const fs::path& name) {
    FAULT_NAMING(FsOp::rename, existing, &name);
    return inner_->link(existing, name);
}

FsResult<void> FaultFileSystem::make_folder(const fs::path& path, mode_t mode) {
    FAULT_NAMING(FsOp::mkdir, path);
    return inner_->make_folder(path, mode);
}

FsResult<void> FaultFileSystem::remove_file(const fs::path& path) {
    FAULT(FsOp::remove, path);
    return inner_->remove_file(path);
}

FsResult<void> FaultFileSystem::remove_folder(const fs::path& path) {
    FAULT(FsOp::remove, path);
    return inner_->remove_folder(path);
}

// Reading a link and creating one are both the symlink operation.
FsResult<std::string> FaultFileSystem::read_link(const fs::path& path) {
    FAULT(FsOp::symlink, path);
    return inner_->read_link(path);
}

// The pattern is matched against the link's own path; the target text is not looked at.
FsResult<void> FaultFileSystem::create_symlink(const std::string& target, const fs::path& path) {
    FAULT_NAMING(FsOp::symlink, path);
    return inner_->create_symlink(target, path);
}

FsResult<void> FaultFileSystem::set_times(const fs::path& path, const std::timespec& accessed,
                                          const std::timespec& modified) {
    FAULT(FsOp::times, path);
    return inner_->set_times(path, accessed, modified);
}

FsResult<void> FaultFileSystem::set_file_times(int fd, const std::timespec& accessed, const std::timespec& modified,
                                               const fs::path& path) {
    FAULT(FsOp::times, path);
    return inner_->set_file_times(fd, accessed, modified, path);
}

// The descriptor carries no path text, so the rule is matched on the path passed beside it.
FsResult<void> FaultFileSystem::set_mode(int fd, mode_t mode, const fs::path& path) {
    FAULT(FsOp::mode, path);
    return inner_->set_mode(fd, mode, path);
}

FsResult<std::uint64_t> FaultFileSystem::free_space(const fs::path& path) {
    FAULT(FsOp::space, path);
    return inner_->free_space(path);
}

FsResult<core::UniqueFd> FaultFileSystem::open_folder_beneath(const fs::path& root, const fs::path& relative,
                                                              bool create) {
    // Rules are asked only when folders may be created, and once for the whole path: root "/a"
    // with "b/c" is tested as "/a/b/c", not folder by folder.
    if (create) FAULT_NAMING(FsOp::mkdir, root / relative);
    return inner_->open_folder_beneath(root, relative, create);
}

// In the calls that take a folder descriptor, shown is the path that patterns are matched against.
FsResult<ItemInfo> FaultFileSystem::metadata_in(int folder, const std::string& name, const fs::path& shown) {
    FAULT(FsOp::metadata, shown);
    return inner_->metadata_in(folder, name, shown);
}

FsResult<core::UniqueFd> FaultFileSystem::create_file_in(int folder, const std::string& name, mode_t mode,
                                                         const fs::path& shown) {
    FAULT_NAMING(FsOp::create, shown);
    return inner_->create_file_in(folder, name, mode, shown);
}

FsResult<void> FaultFileSystem::rename_in(int folder, const std::string& from, const std::string& to, RenameMode mode,
                                          const fs::path& shown) {
    // Both names lie in one folder, so the new path is built beside the old: shown "/a/x" and to
    // "y" give "/a/y".
    const fs::path other = shown.parent_path() / to;
    FAULT_NAMING(FsOp::rename, shown, &other);
    return inner_->rename_in(folder, from, to, mode, shown);
}

FsResult<void> FaultFileSystem::remove_file_in(int folder, const std::string& name, const fs::path& shown) {
    FAULT(FsOp::remove, shown);
    return inner_->remove_file_in(folder, name, shown);
}

}  // namespace tervane::ops
