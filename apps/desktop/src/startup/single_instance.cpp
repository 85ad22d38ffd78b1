#include "startup/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "dispatch/app_identity.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLockName = "instance.lock";
constexpr std::string_view kThreadName = "single-instance";
constexpr std::size_t kLengthBytes = 4;
// A command line is at most a few MiB (the kernel's argument limit); a longer message is no
// start of ours.
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;
// Bounds every connect, send and receive, so that a peer that stalls holds up neither a later
// start nor the hand-overs behind it.
constexpr int kIoTimeoutSeconds = 5;
// After an accept that failed for want of resources, before the next try.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

core::Unexpected<core::TervaneError> fail_errno(const fs::path& path) {
    return core::fail(core::error_from_errno(errno, path.string()));
}

core::Unexpected<core::TervaneError> fail_at(const fs::path& path, core::ErrorCode code, std::string_view message) {
    return core::fail(core::with_location(core::new_tervane_error(code, message), path.string()));
}

// Creates the folder for its user alone, or narrows an existing one of this user to that; a
// folder of another user, or a link, is refused, since whoever owns it could stand in for the
// running instance.
core::Result<void> prepare_private_folder(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);  // the cache folder may not exist yet
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return fail_errno(folder);
    const core::UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid()) return fail_errno(folder);
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) return fail_errno(folder);
    if (info.st_uid != ::geteuid())
        return fail_at(folder, core::ErrorCode::AccessDenied, "The single-instance folder belongs to another user.");
    if ((info.st_mode & 077) != 0 && ::fchmod(opened.get(), kPrivateFolderMode) != 0) return fail_errno(folder);
    return {};
}

core::Result<sockaddr_un> socket_address(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path))
        return fail_at(path, core::ErrorCode::NameTooLong, "The single-instance socket path is too long.");
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

const sockaddr* as_socket_address(const sockaddr_un& address) { return reinterpret_cast<const sockaddr*>(&address); }

core::Result<core::UniqueFd> new_stream_socket(const fs::path& path) {
    core::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) return fail_errno(path);
    return socket;
}

core::Result<void> set_timeout(int fd, int option) {
    const timeval timeout{kIoTimeoutSeconds, 0};
    if (::setsockopt(fd, SOL_SOCKET, option, &timeout, sizeof timeout) != 0)
        return core::fail(core::error_from_errno(errno));
    return {};
}

core::Result<PeerCredentials> peer_credentials(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return core::fail(core::error_from_errno(errno));
    return PeerCredentials{credentials.pid, credentials.uid};
}

core::Result<void> send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return core::fail(core::error_from_errno(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

// Fails with a reason text when the peer ends, stalls or breaks before `size` bytes came.
core::Expected<std::string, std::string> receive_exactly(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t received = 0;
    while (received < size) {
        const ssize_t got = ::recv(fd, bytes.data() + received, size - received, 0);
        if (got == 0) return core::unexpected(std::string("the message ended early"));
        if (got < 0) {
            if (errno == EINTR) continue;
            return core::unexpected(core::io_error_from_errno(errno).text);
        }
        received += static_cast<std::size_t>(got);
    }
    return bytes;
}

core::Expected<SecondStart, std::string> receive_hand_over(int fd) {
    TRY(const std::string prefix, receive_exactly(fd, kLengthBytes));
    std::size_t length = 0;
    for (const char byte : prefix) length = (length << 8) | static_cast<unsigned char>(byte);
    if (length > kMaxMessageBytes) return core::unexpected(std::string("the message is too long"));
    TRY(const std::string text, receive_exactly(fd, length));
    return core::json::read_text<SecondStart>(text);
}

core::Result<void> hand_over(int fd, const SingleInstanceOptions& options, const SecondStart& start) {
    TRY(const PeerCredentials peer, peer_credentials(fd));
    if (!options.allow_peer(peer))
        return core::fail(core::ErrorCode::AccessDenied, "The running instance belongs to another user.");
    const std::string message = encode_hand_over(start);
    if (message.size() - kLengthBytes > kMaxMessageBytes)
        return core::fail(core::ErrorCode::InvalidInput, "The command line is too long to hand over.");
    return send_all(fd, message);
}

// Held for the claim: released when the descriptor closes, also when the process dies.
core::Result<core::UniqueFd> lock_claim(const fs::path& folder) {
    const fs::path path = folder / kLockName;
    core::UniqueFd lock(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!lock.valid()) return fail_errno(path);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return fail_errno(path);
    return lock;
}

}  // namespace

bool is_same_user(const PeerCredentials& peer) { return peer.uid == ::geteuid(); }

std::optional<fs::path> single_instance_folder(const core::Environment& environment) {
    // Relative values are invalid for these variables and are passed over.
    const auto absolute = [&](std::string_view name) -> std::optional<fs::path> {
        auto value = environment.get(name);
        if (!value || value->empty() || !fs::path(*value).is_absolute()) return std::nullopt;
        return fs::path(*value);
    };
    if (auto runtime = absolute("XDG_RUNTIME_DIR")) return *runtime / kBundleId;
    if (auto cache = absolute("XDG_CACHE_HOME")) return *cache / kBundleId;
    if (auto home = absolute("HOME")) return *home / ".cache" / kBundleId;
    return std::nullopt;
}

std::string encode_hand_over(const SecondStart& start) {
    const std::string text = core::json::to_compact(start);
    std::string message(kLengthBytes, '\0');
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        message[kLengthBytes - 1 - i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    return message + text;
}

core::Result<InstanceClaim> claim_single_instance(const SingleInstanceOptions& options, const SecondStart& start) {
    TRY_VOID(prepare_private_folder(options.folder));
    const fs::path socket_path = options.folder / kInstanceSocketName;
    TRY(const sockaddr_un address, socket_address(socket_path));
    TRY(const core::UniqueFd lock, lock_claim(options.folder));

    TRY(const core::UniqueFd connection, new_stream_socket(socket_path));
    // A connect waits while the listener's backlog is full: the send timeout bounds that too.
    TRY_VOID(set_timeout(connection.get(), SO_SNDTIMEO));
    if (::connect(connection.get(), as_socket_address(address), sizeof address) == 0) {
        TRY_VOID(hand_over(connection.get(), options, start));
        return InstanceClaim{HandedOver{}};
    }
    // Refused: a socket (or any file) that nothing listens on, left by an instance that ended.
    if (errno != ECONNREFUSED && errno != ENOENT) return fail_errno(socket_path);
    if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT) return fail_errno(socket_path);

    TRY(core::UniqueFd listening, new_stream_socket(socket_path));
    if (::bind(listening.get(), as_socket_address(address), sizeof address) != 0) return fail_errno(socket_path);
    if (::listen(listening.get(), SOMAXCONN) != 0) return fail_errno(socket_path);
    core::UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake.valid()) return fail_errno(socket_path);
    auto listener = std::unique_ptr<InstanceListener>(
        new InstanceListener(listening.release(), wake.release(), socket_path, options.allow_peer));
    return InstanceClaim{std::move(listener)};
}

InstanceListener::InstanceListener(int listening, int wake, fs::path socket_path, PeerCheck allow_peer)
    : listening_(listening), wake_(wake), socket_path_(std::move(socket_path)), allow_peer_(std::move(allow_peer)) {
    struct stat info {};
    if (::stat(socket_path_.c_str(), &info) == 0) {
        socket_device_ = info.st_dev;
        socket_inode_ = info.st_ino;
    }
}

InstanceListener::~InstanceListener() {
    if (thread_.joinable()) {
        const std::uint64_t stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &stop, sizeof stop);
        thread_.join();
    }
    ::close(listening_);
    ::close(wake_);
    // A later instance may have replaced a socket it found without a listener: that one stays.
    struct stat info {};
    if (::stat(socket_path_.c_str(), &info) == 0 && info.st_dev == socket_device_ && info.st_ino == socket_inode_)
        ::unlink(socket_path_.c_str());
}

void InstanceListener::start(Receiver receive) {
    thread_ = std::thread([this, receive = std::move(receive)] {
        core::run_guarded(kThreadName, [&] { serve(receive); });
    });
}

void InstanceListener::serve(const Receiver& receive) {
    pollfd watched[] = {{listening_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            core::log_warn(kSingleInstanceLogTarget, "the single-instance listener stopped",
                           {core::log_display("err", core::io_error_from_errno(errno).text)});
            return;
        }
        if (watched[1].revents != 0) return;
        if (watched[0].revents == 0) continue;
        const core::UniqueFd connection(::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.valid()) {
            // The peer gave up before it was taken, or the process is short of descriptors.
            if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(kAcceptRetryDelay);
            continue;
        }
        receive_one(connection.get(), receive);
    }
}

void InstanceListener::receive_one(int connection, const Receiver& receive) {
    auto peer = peer_credentials(connection);
    if (!peer || !allow_peer_(*peer)) {
        core::log_warn(kSingleInstanceLogTarget, "refused a hand-over from another user",
                       {core::log_number("uid", peer ? static_cast<std::int64_t>(peer->uid) : -1)});
        return;
    }
    if (auto timed = set_timeout(connection, SO_RCVTIMEO); !timed) return;
    auto start = receive_hand_over(connection);
    if (!start) {
        core::log_warn(kSingleInstanceLogTarget, "ignored a malformed hand-over",
                       {core::log_display("reason", start.error())});
        return;
    }
    receive(std::move(*start));
}

}  // namespace tervane::desktop
