/*
 * Settles on the folder in which one exchange swaps its files and returns it with an open
 * descriptor. A folder named by the caller is created when absent; without one, a private folder
 * is made once and shared by the whole process. Both kinds then pass the same checks, made on the
 * opened descriptor rather than on the path, so the folder judged is the one handed back.
 */
#include "shell_integration/shell_helper_exchange.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "tervane/core/io_error.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;
// Takes in the setuid, setgid and sticky bits too, so a folder of mode 02700 does not pass for
// 0700.
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kDefaultTemporaryFolder = "/tmp";
constexpr std::string_view kUnsafeFolder = "The shell helper folder cannot be used safely.";

core::Unexpected<core::TervaneError> refused(const fs::path& folder, std::string_view why) {
    return core::fail(core::with_location(
        core::with_code(core::new_tervane_error(core::ErrorCode::AccessDenied, kUnsafeFolder), why), folder.string()));
}

// The lock spans both the test and the creation, so two threads asking at once get one folder. A
// failure is not kept: the next call tries again.
core::Result<fs::path> process_folder() {
    static std::mutex mutex;
    static std::optional<fs::path> made;
    const std::lock_guard lock(mutex);
    if (made) return *made;
    std::error_code failed;
    fs::path base = fs::temp_directory_path(failed);
    if (failed) base = kDefaultTemporaryFolder;
    // mkdtemp writes the chosen name over the six X's, hence a mutable string.
    std::string pattern = (base / (std::string(kShellHelperFolderName) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return core::fail(core::error_from_errno(errno, base.string()));
    made = fs::path(pattern);
    return *made;
}

}  // namespace

std::optional<fs::path> runtime_shell_helper_folder(const core::Environment& environment) {
    const auto runtime = environment.get("XDG_RUNTIME_DIR");
    if (!runtime || runtime->empty()) return std::nullopt;
    return fs::path(*runtime) / kShellHelperFolderName;
}

core::Result<ExchangeFolder> open_shell_helper_folder(const std::optional<fs::path>& folder) {
    fs::path path;
    if (folder) {
        path = *folder;
        // EEXIST says only that something has the name; the open and the checks below decide
        // whether it will do.
        if (::mkdir(path.c_str(), kFolderMode) != 0 && errno != EEXIST)
            return core::fail(core::error_from_errno(errno, path.string()));
    } else {
        TRY(path, process_folder());
    }
    core::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return refused(path, "it is not a folder of its own");
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) return core::fail(core::error_from_errno(errno, path.string()));
    if (info.st_uid != ::geteuid()) return refused(path, "it belongs to another user");
    if ((info.st_mode & kPermissionBits) != kFolderMode) return refused(path, "others may use it");
    return ExchangeFolder{std::move(path), std::move(fd)};
}

}  // namespace tervane::desktop
