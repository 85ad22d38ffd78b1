#pragma once
// The single-instance service: one running Tervane per user. A later start connects to the
// running one's Unix domain socket, hands over its command line and working directory, and
// ends; the running one's listener reads its peers side by side on a thread of its own. The socket
// lies in a folder only its user may enter, and each end checks the user of the other. A socket
// left by an instance that ended (nothing listens on it) is replaced.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kSingleInstanceLogTarget = "tervane_desktop_lib::single_instance";
inline constexpr std::string_view kInstanceSocketName = "instance.sock";
// How long a connected peer may take over its whole hand-over; one that has not sent it by then
// is dropped, so that a silent peer holds a slot for no longer than this.
inline constexpr std::chrono::milliseconds kPeerDeadline = std::chrono::seconds(5);
// Peers read at once. Beyond it, later connections wait in the socket's backlog until a slot
// frees (within one deadline) rather than being closed: a start whose connection was accepted
// and closed would have sent its bytes into the buffer, believe it handed over, and end with
// its command line lost.
inline constexpr std::size_t kMaxOpenPeers = 32;

// What a later start hands over.
struct SecondStart {
    std::vector<std::string> arguments;  // its program path first
    std::string working_directory;

    bool operator==(const SecondStart&) const = default;
};

// The process at the other end of a connection, as the kernel reports it.
struct PeerCredentials {
    std::int64_t pid = 0;
    std::uint32_t uid = 0;
};
using PeerCheck = std::function<bool(const PeerCredentials&)>;

// Admits only the user that runs this process.
bool is_same_user(const PeerCredentials& peer);

struct SingleInstanceOptions {
    // Made (or narrowed) to be private to its user; holds the socket and the claim's lock file.
    std::filesystem::path folder;
    PeerCheck allow_peer = is_same_user;
    std::chrono::milliseconds peer_deadline = kPeerDeadline;
    std::size_t max_open_peers = kMaxOpenPeers;
};

// $XDG_RUNTIME_DIR/app.tervane.desktop, or the same name in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache) when there is no runtime folder; none when neither is known.
std::optional<std::filesystem::path> single_instance_folder(const core::Environment& environment);

// A hand-over as it travels: its compact JSON text after its length in four bytes, most
// significant first.
std::string encode_hand_over(const SecondStart& start);

class InstanceListener;
// The running instance took this start over: the process ends.
struct HandedOver {};
using InstanceClaim = std::variant<HandedOver, std::unique_ptr<InstanceListener>>;

// Under a lock in the folder (two starts at once must not both become the instance): when an
// instance listens and passes the peer check, hands `start` over to it; otherwise this process
// becomes the instance, replacing a socket that nothing listens on.
core::Result<InstanceClaim> claim_single_instance(const SingleInstanceOptions& options, const SecondStart& start);

// The running instance's end of the socket.
class InstanceListener {
public:
    using Receiver = std::function<void(SecondStart)>;

    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;
    // Stops receiving and removes the socket, unless another instance has replaced it since.
    ~InstanceListener();

    // Receives on a thread of its own from now on; the hand-overs made since the claim are
    // waiting. Up to the options' cap of peers are read at once, and `receive` is called on that
    // thread, one hand-over at a time, as each message completes. A connection from a refused
    // user, whose message cannot be read, or that has not sent it by the peer deadline, is
    // dropped. Called once.
    void start(Receiver receive);

private:
    friend core::Result<InstanceClaim> claim_single_instance(const SingleInstanceOptions&, const SecondStart&);
    InstanceListener(core::UniqueFd listening, core::UniqueFd wake, std::filesystem::path socket_path,
                     const SingleInstanceOptions& options);
    void serve(const Receiver& receive);

    core::UniqueFd listening_;  // non-blocking
    core::UniqueFd wake_;       // written to stop the thread
    std::filesystem::path socket_path_;
    std::uint64_t socket_device_ = 0;
    std::uint64_t socket_inode_ = 0;
    PeerCheck allow_peer_;
    std::chrono::milliseconds peer_deadline_;
    std::size_t max_open_peers_;
    std::thread thread_;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::SecondStart> {
    using T = desktop::SecondStart;
    static constexpr std::string_view name = "SecondStart";
    static constexpr auto list = std::tuple{
        field("arguments", &T::arguments, required),
        field("workingDirectory", &T::working_directory, required),
    };
};
extern template struct Codec<desktop::SecondStart>;

}  // namespace tervane::core::json
