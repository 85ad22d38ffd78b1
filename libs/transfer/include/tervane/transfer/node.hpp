#pragma once
// The nearby node: this device's identity and configuration, the running listener, the job,
// control, pending-pairing and pending-offer tables, and the event sink. One per process, shared
// by the commands, the listener's tasks, the incoming connections and the sending tasks. Each
// table has its own lock, held only for map work and copying; the only nesting is job table,
// then control table. Network work runs on the node's own Asio runtime (a few threads, no
// thread per connection), file work on its small blocking pool.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <variant>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/transfer/events.hpp"
#include "tervane/transfer/identity.hpp"
#include "tervane/transfer/job.hpp"
#include "tervane/transfer/one_shot.hpp"
#include "tervane/transfer/pairing.hpp"
#include "tervane/transfer/send.hpp"
#include "tervane/transfer/wire_message.hpp"

namespace tervane::transfer {

inline constexpr std::uint16_t kDiscoveryPort = 47823;
inline constexpr std::uint16_t kTransferPort = 47824;
inline constexpr std::size_t kMaxUnansweredConnections = 16;
// Of those, from one address: a host that opens sockets and never speaks shuts out no other.
inline constexpr std::size_t kMaxUnansweredPerAddress = 4;
inline constexpr std::size_t kMaxWaitingOffers = 8;
inline constexpr int kDiscoveryWindowMs = 1600;

struct NearbyNodeConfig {
    DeviceIdentity identity;
    std::string bind_host = "0.0.0.0";
    std::string default_destination;
    std::vector<std::string> allowed_device_ids;
    // Device id → fingerprint of the certificate it was allowed with.
    std::map<std::string, std::string> pins;
    std::uint16_t discovery_port = kDiscoveryPort;
    std::uint16_t transfer_port = kTransferPort;
    bool discoverable = false;
};

// Time limits and the discovery address; tests shorten and redirect them.
struct NodeTimings {
    // A connection that has not finished TLS in this time is closed: on a local network a
    // handshake takes milliseconds, and an idle socket holds a place of the bound meanwhile.
    std::chrono::milliseconds handshake{3'000};
    std::chrono::milliseconds hello{10'000};
    std::chrono::milliseconds proof{300'000};
    std::chrono::milliseconds answer{600'000};
    std::chrono::milliseconds idle{60'000};
    // The sending side's: connect and handshake; its wait for the decision is `answer` plus
    // kDecisionSlack, so the receiver's own limit ends it first.
    std::chrono::milliseconds connect{8'000};
    std::chrono::milliseconds client_handshake{8'000};
    std::chrono::milliseconds acknowledgement{30'000};
    // "ip:port" the search sends to; empty: 255.255.255.255 on the configured discovery port.
    std::string discovery_target;
};

struct OfferAnswer {
    bool accept = false;
    std::optional<std::string> destination;
};

// What a pending offer knows of its sender, for pinning.
struct OfferPeer {
    std::string device_id;
    std::string device_name;
    std::string fingerprint;
};

// The send task's pairing wait receives the digits the user typed, or why pairing ended.
using PairingReply = std::variant<std::string, core::TervaneError>;

using NearbyEventSink = std::function<void(const NearbyEvent&)>;

class NearbyNode : public std::enable_shared_from_this<NearbyNode> {
public:
    static std::shared_ptr<NearbyNode> create(NearbyTlsIdentity identity, NearbyNodeConfig config,
                                              NodeTimings timings = {});
    ~NearbyNode();
    NearbyNode(const NearbyNode&) = delete;
    NearbyNode& operator=(const NearbyNode&) = delete;

    const NearbyTlsIdentity& tls() const { return tls_; }
    PairingCode& pairing_code() { return code_; }
    const NodeTimings& timings() const { return timings_; }

    NearbyNodeConfig config() const;
    void replace_config(NearbyNodeConfig config);
    void replace_allowed(std::vector<std::string> ids, std::map<std::string, std::string> pins);
    // Events raised before a sink is set are dropped.
    void set_event_sink(NearbyEventSink sink);
    void emit(const NearbyEvent& event) const;

    // ---- jobs ----
    void insert_job(NearbyTransferJob job);
    std::optional<NearbyTransferJob> mark_job_receiving(const std::string& id, const std::string& destination);
    std::optional<NearbyTransferJob> mark_job_sending(const std::string& id);
    std::optional<NearbyTransferJob> finish_job(const std::string& id, std::string_view status, std::string_view phase,
                                                std::optional<std::string> error,
                                                std::optional<std::string> error_code);
    std::optional<NearbyTransferJob> fail_job(const std::string& id, const core::TervaneError& error);
    // Sets the counters under the job lock and sends jobUpdated with the copy.
    void report_progress(const std::string& id, std::uint64_t transferred, std::uint64_t completed,
                         const std::optional<std::string>& current_item);
    std::shared_ptr<TransferControl> register_control(const std::string& id);

    // ---- pending offers and pairings ----
    // False when kMaxWaitingOffers are already waiting.
    bool add_pending_offer(const std::string& pairing_id, OfferPeer peer, std::shared_ptr<OneShot<OfferAnswer>> slot);
    void remove_pending_offer(const std::string& pairing_id);
    void add_pending_pairing(const std::string& session_id, std::shared_ptr<OneShot<PairingReply>> slot);
    void remove_pending_pairing(const std::string& session_id);

    // ---- commands ----
    NearbyStatus status() const;
    core::Result<void> confirm_pairing(const std::string& session_id, const std::string& code);
    core::Result<OfferPeer> pending_offer_peer(const std::string& pairing_id) const;
    core::Result<void> answer_offer(const std::string& pairing_id, OfferAnswer answer);
    core::Result<void> cancel(const std::string& job_id);
    core::Result<void> pause(const std::string& job_id, bool paused);
    std::vector<NearbyTransferJob> list() const;

    // Applies a configuration: stops, keeps or (re)starts the listener. Blocks while binding.
    core::Result<void> start_listener(NearbyNodeConfig config);
    // Collects the selection, connects, exchanges the hellos and starts the send task, which
    // waits for the receiver's code; blocks the calling thread meanwhile. No job is left when it fails.
    core::Result<NearbySendSession> start_send(const StartNearbySendRequest& request);
    // Sends one discovery request and collects the answers for the window (clamped to 50..10000).
    core::Result<std::vector<DiscoveredDevice>> discover(int window_ms);

    // The runtime the listener, the connections and discovery run on (defined in the sources).
    struct Runtime;
    Runtime& runtime() { return *runtime_; }

private:
    NearbyNode(NearbyTlsIdentity identity, NearbyNodeConfig config, NodeTimings timings);

    const NearbyTlsIdentity tls_;
    const NodeTimings timings_;
    PairingCode code_;
    mutable std::shared_mutex config_mutex_;
    NearbyNodeConfig config_;
    mutable std::mutex sink_mutex_;
    std::shared_ptr<const NearbyEventSink> sink_;
    mutable std::mutex jobs_mutex_;
    std::map<std::string, NearbyTransferJob> jobs_;
    mutable std::mutex controls_mutex_;
    std::map<std::string, std::shared_ptr<TransferControl>> controls_;
    mutable std::mutex pairings_mutex_;
    std::map<std::string, std::shared_ptr<OneShot<PairingReply>>> pairings_;
    struct PendingOffer {
        OfferPeer peer;
        std::shared_ptr<OneShot<OfferAnswer>> slot;
    };
    mutable std::mutex offers_mutex_;
    std::map<std::string, PendingOffer> offers_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace tervane::transfer
