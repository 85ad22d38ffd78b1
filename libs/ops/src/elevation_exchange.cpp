/*
 * Prepares the folder and files through which a client hands work to the elevated helper. A caller
 * picks the path with exchange_folder_path, opens it with open_exchange_folder and passes that
 * descriptor to write_exchange_file, so the file lands in the very folder that was checked. Owner
 * and modes are set exactly because the helper refuses anything else.
 */
#include "tervane/ops/elevation_exchange.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "tervane/core/io_error.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kDefaultTemporaryFolder = "/tmp";

core::Unexpected<core::TervaneError> refused(const fs::path& folder, std::string_view why) {
    return core::fail(core::error_from_io(core::io_error_custom(core::IoCategory::other, why), folder.string()));
}

}  // namespace

// The temporary folder is shared between users, so the user id goes into the name there: with
// neither variable set, user 1000 gets a folder under /tmp ending in "-1000".
fs::path exchange_folder_path(const core::Environment& environment) {
    if (const auto runtime = environment.get("XDG_RUNTIME_DIR"); runtime && !runtime->empty())
        return fs::path(*runtime) / kExchangeFolderName;
    const auto temporary = environment.get("TMPDIR");
    const fs::path base = temporary && !temporary->empty() ? fs::path(*temporary) : fs::path(kDefaultTemporaryFolder);
    return base / (std::string(kExchangeFolderName) + "-" + std::to_string(::getuid()));
}

core::Result<core::UniqueFd> open_exchange_folder(const fs::path& folder) {
    std::error_code error;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
    if (error) return core::fail(core::error_from_io(core::io_error_from_std(error), folder.parent_path().string()));
    // A folder left by an earlier run is welcome; the checks below decide whether it may be used.
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST)
        return core::fail(core::error_from_errno(errno, folder.string()));
    // O_NOFOLLOW refuses a link in the folder's place, and the checks that follow look at this
    // descriptor, so swapping the path afterwards changes nothing.
    core::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return core::fail(core::error_from_errno(errno, folder.string()));
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) return core::fail(core::error_from_errno(errno, folder.string()));
    if (info.st_uid != ::geteuid()) return refused(folder, "the folder belongs to another user");
    // A folder found with 0755 is tightened to 0700.
    if ((info.st_mode & kPermissionBits) != kFolderMode && ::fchmod(fd.get(), kFolderMode) != 0)
        return core::fail(core::error_from_errno(errno, folder.string()));
    return fd;
}

core::Result<void> write_exchange_file(int folder, std::string_view name, std::string_view content) {
    const std::string file(name);
    // O_EXCL makes an existing name an error, so no earlier file is reused or overwritten.
    core::UniqueFd fd(::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (!fd.valid()) return core::fail(core::error_from_errno(errno, file));
    // The umask may only take bits away; the helper wants exactly these.
    if (::fchmod(fd.get(), kFileMode) != 0 || !core::write_all(fd.get(), content) || !fd.close())
        return core::fail(core::error_from_errno(errno, file));
    return {};
}

// Results are ignored because either file may be absent: the helper removes the spec once it has
// read it, and the log may never have been created.
void remove_exchange_files(const fs::path& spec, const fs::path& log) {
    (void)::unlink(spec.c_str());
    (void)::unlink(log.c_str());
}

}  // namespace tervane::ops
