#include "tervane/ops/elevation_helper.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/elevation_protocol.hpp"
#include "tervane/ops/elevation_walks.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kSpecMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr std::size_t kReadChunk = 65536;
constexpr std::string_view kJobIdPrefix = "elevated-";

// The user the helper acts for: pkexec names the one who started it.
std::optional<uid_t> invoking_uid(const core::Environment& environment) {
    const auto text = environment.get("PKEXEC_UID");
    if (!text) return ::getuid();
    uid_t uid = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), uid);
    if (error != std::errc{} || end != text->data() + text->size() || text->empty()) return std::nullopt;
    return uid;
}

bool owned_with_mode(const struct stat& info, uid_t owner, mode_t mode) {
    return info.st_uid == owner && (info.st_mode & kPermissionBits) == mode;
}

struct OpenedSpec {
    core::UniqueFd folder;
    std::string name;
    std::string text;
};

// Nothing past the limit is read: a longer file is refused, whatever it grows to meanwhile.
std::optional<std::string> read_bounded(int fd) {
    std::string text;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.size() > kHelperSpecLimit) return std::nullopt;
    }
}

// Neither the folder nor the file is taken through a link; a FIFO planted as the spec is never
// waited on.
std::optional<OpenedSpec> open_spec(const fs::path& path, uid_t owner) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    OpenedSpec spec;
    spec.name = path.filename().string();
    if (spec.name.empty()) return std::nullopt;
    spec.folder = core::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info{};
    if (!spec.folder.valid() || ::fstat(spec.folder.get(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !owned_with_mode(info, owner, kFolderMode))
        return std::nullopt;
    const core::UniqueFd file(
        ::openat(spec.folder.get(), spec.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !owned_with_mode(info, owner, kSpecMode) || static_cast<std::size_t>(info.st_size) > kHelperSpecLimit)
        return std::nullopt;
    auto text = read_bounded(file.get());
    if (!text || !core::is_valid_utf8(*text)) return std::nullopt;
    spec.text = std::move(*text);
    return spec;
}

// The exchange's own log, opened once before any work so that a link planted in its place (a
// symbolic link, or a second name of some other file) stops the run before anything changes. A
// line that cannot be written is lost; the operation goes on.
class HelperLog {
public:
    static std::optional<HelperLog> open(int folder, const std::string& name, uid_t owner) {
        core::UniqueFd fd(::openat(folder, name.c_str(),
                                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kSpecMode));
        struct stat info{};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
            return std::nullopt;
        if (info.st_uid != owner &&
            (info.st_uid != ::geteuid() || ::fchown(fd.get(), owner, static_cast<gid_t>(-1)) != 0))
            return std::nullopt;
        return HelperLog(std::move(fd));
    }

    void append(const ElevatedLogLine& line) const { (void)core::write_all(fd_.get(), write_log_line(line) + "\n"); }

private:
    explicit HelperLog(core::UniqueFd fd) : fd_(std::move(fd)) {}

    core::UniqueFd fd_;
};

// report_helper_progress: the running total of copied bytes, a line when the interval has passed.
class HelperProgress {
public:
    explicit HelperProgress(const HelperLog& log)
        : log_(log), last_line_(std::chrono::steady_clock::now() - std::chrono::seconds(1)) {}

    void report(std::int64_t delta) {
        std::lock_guard lock(mutex_);
        bytes_done_ = std::max<std::int64_t>(bytes_done_ + delta, 0);
        const auto now = std::chrono::steady_clock::now();
        if (now - last_line_ < kHelperProgressInterval) return;
        last_line_ = now;
        log_.append(progress_line(static_cast<std::uint64_t>(bytes_done_)));
    }

private:
    const HelperLog& log_;
    std::mutex mutex_;
    std::int64_t bytes_done_ = 0;
    std::chrono::steady_clock::time_point last_line_;
};

core::Result<void> invalid(std::string_view message) { return core::fail(core::ErrorCode::InvalidInput, message); }

// A root process acts on exactly the item named: no path relative to wherever it was started,
// no "." or ".." that would lead it somewhere the requester never checked.
bool is_plain_absolute(std::string_view path) {
    if (!path.starts_with('/')) return false;
    for (const auto& name : fs::path(path))
        if (name == "." || name == "..") return false;
    return true;
}

core::Result<void> validate(const ElevatedHelperSpec& spec, const fs::path& spec_path, FileSystem& file_system) {
    if (spec.kind != "copy" && spec.kind != "move" && spec.kind != "delete")
        return invalid("Unsupported elevated helper operation.");
    if (core::trim_blanks(spec.source).empty() || core::trim_blanks(spec.log_path).empty())
        return invalid("Elevated helper spec is incomplete.");
    // One exchange, one token: a spec cannot pass as another exchange's.
    if (spec_path.filename() != spec_file_name(spec.token))
        return invalid("Elevated helper spec is not named after its token.");
    // The log is the exchange's own: a spec cannot have the helper append to any other file.
    if (spec.token.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
        fs::path(spec.log_path) != spec_path.parent_path() / log_file_name(spec.token))
        return invalid("Elevated helper log must lie beside its spec.");
    if (!is_plain_absolute(spec.source) || !is_plain_absolute(spec.log_path) ||
        (spec.destination && !spec.destination->empty() && !is_plain_absolute(*spec.destination)))
        return invalid("Elevated helper paths must be absolute, without '.' or '..'.");
    if (spec.kind == "delete") {
        if (spec.destination) return invalid("Delete helper operation must not include a destination.");
        return {};
    }
    if (!spec.destination) return invalid("Copy/move helper operation requires a destination.");
    if (spec.destination->empty()) return invalid("The destination is empty.");
    if (file_system.metadata(*spec.destination))
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::AlreadyExists, "The destination already exists."),
            *spec.destination));
    return {};
}

core::Result<void> perform(const ElevatedHelperSpec& spec, const std::shared_ptr<FileSystem>& file_system,
                           HelperProgress& progress) {
    if (spec.kind == "delete") return delete_tree_quietly(*file_system, spec.source, never_stopped);
    FileCopyContext context;
    context.file_system = file_system;
    context.job_id = std::string(kJobIdPrefix) + spec.token;
    context.bytes_copied = [&progress](std::uint64_t bytes) { progress.report(static_cast<std::int64_t>(bytes)); };
    context.preserve_timestamps = spec.preserve_timestamps;
    context.verify_copy = spec.verify_copy;
    // The checks above refused a copy or move without a destination.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    if (spec.kind == "move") return move_tree_quietly(spec.source, *spec.destination, context);
    return copy_tree_quietly(spec.source, *spec.destination, context);
    // NOLINTEND(bugprone-unchecked-optional-access)
}

}  // namespace

int run_elevated_helper(const std::optional<std::string>& spec_path, const core::Environment& environment) {
    if (!spec_path) return kHelperSpecUnreadable;
    const auto owner = invoking_uid(environment);
    if (!owner) return kHelperSpecUnreadable;
    auto opened = open_spec(*spec_path, *owner);
    if (!opened) return kHelperSpecUnreadable;
    auto spec = read_helper_spec(opened->text);
    if (!spec) return kHelperSpecUnreadable;
    // Read once: from here on the spec is gone whatever happens.
    (void)::unlinkat(opened->folder.get(), opened->name.c_str(), 0);

    const std::shared_ptr<FileSystem> file_system = linux_file_system();
    if (!validate(*spec, *spec_path, *file_system)) return kHelperFailed;

    const auto log = HelperLog::open(opened->folder.get(), log_file_name(spec->token), *owner);
    if (!log) return kHelperFailed;
    HelperProgress progress(*log);
    auto performed = perform(*spec, file_system, progress);
    if (!performed) {
        log->append(error_line(performed.error()));
        return kHelperFailed;
    }
    log->append(done_line());
    return kHelperSucceeded;
}

}  // namespace tervane::ops
