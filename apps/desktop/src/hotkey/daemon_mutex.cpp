/*
 * Turns the display variables into a file name part and takes a non-blocking exclusive flock on
 * the lock file of that name, so that daemons on different displays do not exclude each other.
 */
#include "hotkey/daemon_mutex.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "tervane/core/io_error.hpp"

namespace tervane::desktop {
namespace {

bool is_name_safe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string daemon_display_key(std::optional<std::string> wayland_display, std::optional<std::string> x_display) {
    // The prefix keeps a Wayland and an X display of the same name apart. An empty variable counts
    // as unset. With only DISPLAY=:0 the text is x11-:0 and the key x11-_0; a slash also becomes
    // an underscore, so the key cannot name another folder.
    const std::string display = wayland_display && !wayland_display->empty()
                                    ? "wayland-" + *wayland_display
                                    : (x_display && !x_display->empty() ? "x11-" + *x_display : std::string());
    std::string key;
    for (const char c : display) key.push_back(is_name_safe(c) ? c : '_');
    return key;
}

core::Result<std::optional<core::UniqueFd>> acquire_daemon_mutex(const std::filesystem::path& folder,
                                                                 std::string_view display_key) {
    // The folder is the single-instance service's: private to its user.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return core::fail(core::error_from_errno(errno, folder.string()));
    const auto file = folder / ("hotkey-daemon-" + std::string(display_key) + ".lock");
    // Close-on-exec: a started program must not inherit the daemon's claim.
    core::UniqueFd fd = core::open_retrying(file, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (!fd.valid()) return core::fail(core::error_from_errno(errno, file.string()));
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Success with an empty inner value: the lock being held elsewhere is an expected answer,
        // not an error.
        if (errno == EWOULDBLOCK) return std::optional<core::UniqueFd>();
        return core::fail(core::error_from_errno(errno, file.string()));
    }
    // The lock lasts as long as this open descriptor, so the caller must keep it for as long as it
    // claims the display. The file itself stays behind and claims nothing.
    return std::optional<core::UniqueFd>(std::move(fd));
}

}  // namespace tervane::desktop
