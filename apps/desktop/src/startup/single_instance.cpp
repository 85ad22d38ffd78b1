#include "startup/single_instance.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "settings/app_identity.hpp"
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
// Bounds a later start's connect and send, so that a running instance that stalls does not hold
// the start up for good.
constexpr int kIoTimeoutSeconds = 5;
// After an accept that failed for want of resources, before the next try.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
constexpr std::size_t kReadChunkBytes = 64 * 1024;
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
    struct stat info{};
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

core::Result<core::UniqueFd> new_stream_socket(const fs::path& path, int flags = 0) {
    core::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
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

using Clock = std::chrono::steady_clock;

// A connection being read: its length prefix, then its text, as far as they have come.
struct Peer {
    core::UniqueFd connection;
    Clock::time_point deadline;
    std::string received;
};

std::size_t declared_length(std::string_view prefix) {
    std::size_t length = 0;
    for (const char byte : prefix.substr(0, kLengthBytes)) length = (length << 8) | static_cast<unsigned char>(byte);
    return length;
}

// The bytes still missing from the message; never more, so nothing after it is read.
std::size_t bytes_wanted(const std::string& received) {
    if (received.size() < kLengthBytes) return kLengthBytes - received.size();
    return kLengthBytes + declared_length(received) - received.size();
}

// Reads what the peer has sent so far without waiting: the hand-over once it is whole, nothing
// while more is to come, or a reason text when the peer ended or broke early or sent no start.
core::Expected<std::optional<SecondStart>, std::string> read_available(Peer& peer) {
    char chunk[kReadChunkBytes];
    for (std::size_t wanted = bytes_wanted(peer.received); wanted > 0; wanted = bytes_wanted(peer.received)) {
        const ssize_t got = ::recv(peer.connection.get(), chunk, std::min(wanted, sizeof chunk), 0);
        if (got == 0) return core::unexpected(std::string("the message ended early"));
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
            return core::unexpected(core::io_error_from_errno(errno).text);
        }
        peer.received.append(chunk, static_cast<std::size_t>(got));
        if (peer.received.size() == kLengthBytes && declared_length(peer.received) > kMaxMessageBytes)
            return core::unexpected(std::string("the message is too long"));
    }
    TRY(SecondStart start, core::json::read_text<SecondStart>(std::string_view(peer.received).substr(kLengthBytes)));
    return start;
}

void log_malformed(std::string_view reason) {
    core::log_warn(kSingleInstanceLogTarget, "ignored a malformed hand-over",
                   {core::log_display("reason", std::string(reason))});
}

// Until the earliest of the deadlines, or for good when there is none.
int poll_timeout_ms(std::optional<Clock::time_point> wake_at, Clock::time_point now) {
    if (!wake_at) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake_at - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Reads the peers that `states` (one per peer) find ready, hands over each message made whole and
// drops the peers that are done, broke, or are past their deadline. In the order the peers came,
// so that starts made one after another arrive in that order.
void serve_ready_peers(std::vector<Peer>& peers, std::span<const pollfd> states,
                       const InstanceListener::Receiver& receive) {
    const Clock::time_point now = Clock::now();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        Peer& peer = peers[i];
        if (states[i].revents != 0) {
            auto read = read_available(peer);
            if (!read) {
                log_malformed(read.error());
                continue;
            }
            if (*read) {
                receive(std::move(**read));  // NOLINT(bugprone-unchecked-optional-access): tested above
                continue;
            }
        }
        if (now >= peer.deadline) {
            log_malformed("no whole message came in time");
            continue;
        }
        if (kept != i) peers[kept] = std::move(peer);
        ++kept;
    }
    peers.resize(kept);
}

struct PeerRules {
    std::size_t max_open;
    std::chrono::milliseconds deadline;
    const PeerCheck& allow;
};

// Takes the waiting connections while there is room for them. False when an accept failed for
// want of descriptors or memory: the backlog keeps those peers until a later try.
bool accept_peers(int listening, const PeerRules& rules, std::vector<Peer>& peers) {
    while (peers.size() < rules.max_open) {
        core::UniqueFd connection(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;  // the peer gave up before it was taken
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        auto peer = peer_credentials(connection.get());
        if (!peer || !rules.allow(*peer)) {
            core::log_warn(kSingleInstanceLogTarget, "refused a hand-over from another user",
                           {core::log_number("uid", peer ? static_cast<std::int64_t>(peer->uid) : -1)});
            continue;
        }
        peers.push_back({std::move(connection), Clock::now() + rules.deadline, {}});
    }
    return true;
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

    TRY(core::UniqueFd listening, new_stream_socket(socket_path, SOCK_NONBLOCK));
    if (::bind(listening.get(), as_socket_address(address), sizeof address) != 0) return fail_errno(socket_path);
    if (::listen(listening.get(), SOMAXCONN) != 0) return fail_errno(socket_path);
    core::UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake.valid()) return fail_errno(socket_path);
    auto listener = std::unique_ptr<InstanceListener>(
        new InstanceListener(std::move(listening), std::move(wake), socket_path, options));
    return InstanceClaim{std::move(listener)};
}

InstanceListener::InstanceListener(core::UniqueFd listening, core::UniqueFd wake, fs::path socket_path,
                                   const SingleInstanceOptions& options)
    : listening_(std::move(listening)),
      wake_(std::move(wake)),
      socket_path_(std::move(socket_path)),
      allow_peer_(options.allow_peer),
      peer_deadline_(options.peer_deadline),
      max_open_peers_(options.max_open_peers) {
    struct stat info{};
    if (::stat(socket_path_.c_str(), &info) == 0) {
        socket_device_ = info.st_dev;
        socket_inode_ = info.st_ino;
    }
}

InstanceListener::~InstanceListener() {
    if (thread_.joinable()) {
        const std::uint64_t stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &stop, sizeof stop);
        thread_.join();
    }
    listening_ = core::UniqueFd();  // no one may connect to a socket about to go
    // A later instance may have replaced a socket it found without a listener: that one stays.
    struct stat info{};
    if (::stat(socket_path_.c_str(), &info) == 0 && info.st_dev == socket_device_ && info.st_ino == socket_inode_)
        ::unlink(socket_path_.c_str());
}

void InstanceListener::start(Receiver receive) {
    thread_ = std::thread(
        [this, receive = std::move(receive)] { core::run_guarded(kThreadName, [&] { serve(receive); }); });
}

void InstanceListener::serve(const Receiver& receive) {
    std::vector<Peer> peers;
    Clock::time_point accept_again{};  // after an accept that failed for want of resources
    std::vector<pollfd> watched;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const bool room = peers.size() < max_open_peers_;
        const bool accepting = room && now >= accept_again;
        watched.assign({{wake_.get(), POLLIN, 0}, {listening_.get(), static_cast<short>(accepting ? POLLIN : 0), 0}});
        std::optional<Clock::time_point> wake_at;
        if (room && !accepting) wake_at = accept_again;
        for (const Peer& peer : peers) {
            watched.push_back({peer.connection.get(), POLLIN, 0});
            wake_at = std::min(wake_at.value_or(peer.deadline), peer.deadline);
        }
        if (::poll(watched.data(), watched.size(), poll_timeout_ms(wake_at, now)) < 0) {
            if (errno == EINTR) continue;
            core::log_warn(kSingleInstanceLogTarget, "the single-instance listener stopped",
                           {core::log_display("err", core::io_error_from_errno(errno).text)});
            return;
        }
        if (watched[0].revents != 0) return;
        serve_ready_peers(peers, std::span(watched).subspan(2), receive);
        if ((watched[1].revents & POLLIN) != 0 &&
            !accept_peers(listening_.get(), {max_open_peers_, peer_deadline_, allow_peer_}, peers))
            accept_again = Clock::now() + kAcceptRetryDelay;
    }
}

}  // namespace tervane::desktop

// The codecs of the records declared in single_instance.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::SecondStart>;
}  // namespace tervane::core::json
