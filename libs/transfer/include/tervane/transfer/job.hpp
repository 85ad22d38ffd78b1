/*
 * Describes a transfer twice: as a plain record to copy, compare and turn into JSON, and as a pair
 * of atomic flags that steer the running task. The node keeps the two in separate tables under
 * separate locks. Commands raise a flag, the task sees it at its next poll, and the record shows
 * the windows where the job stands through the status and phase words defined here.
 */
#pragma once
// One nearby transfer in either direction, as the windows see it, and the flags its running
// task shares with the commands.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/json_codec.hpp"

namespace tervane::transfer {

namespace status {
inline constexpr std::string_view waiting = "waiting";
inline constexpr std::string_view transferring = "transferring";
inline constexpr std::string_view paused = "paused";
inline constexpr std::string_view completed = "completed";
inline constexpr std::string_view failed = "failed";
inline constexpr std::string_view cancelled = "cancelled";
inline constexpr std::string_view declined = "declined";
}  // namespace status

namespace phase {
// Phases are a second axis beside the status. The word "transferring" exists in both namespaces,
// so a bare string does not tell which of the two it came from.
inline constexpr std::string_view pairing = "pairing";
inline constexpr std::string_view offer = "offer";
inline constexpr std::string_view sending = "sending";
inline constexpr std::string_view receiving = "receiving";
inline constexpr std::string_view transferring = "transferring";
inline constexpr std::string_view done = "done";
}  // namespace phase

inline constexpr std::string_view kTransferCancelled = "The transfer was cancelled.";

// Takes the text of NearbyTransferJob::status, not a phase.
bool is_final_status(std::string_view status);

struct NearbyTransferJob {
    std::string id;
    std::string direction;  // "send" or "receive"
    std::string peer_device_id;
    std::string peer_name;
    std::string status;
    std::string phase;
    // Both totals and both counters start at 0, so code that works out a share, such as 50 of 200
    // bytes being 25 percent, must allow for a zero total.
    std::uint64_t total_bytes = 0;
    std::uint64_t transferred_bytes = 0;
    std::uint64_t total_items = 0;
    std::uint64_t completed_items = 0;
    std::optional<std::string> current_item;
    std::optional<std::string> destination;
    std::optional<std::string> error;
    std::optional<std::string> error_code;
    // Separate from TransferControl::paused: this one is plain data for the windows, guarded by
    // the node's job lock, while the other is what the task polls.
    bool paused = false;
    std::int64_t created_ms = 0;
    std::int64_t updated_ms = 0;

    // Compares updated_ms too, so two copies that differ only in that time are unequal.
    bool operator==(const NearbyTransferJob&) const = default;
};

// Set by the commands, polled by the task that runs the job.
struct TransferControl {
    // Setting a flag stops nothing by itself; the task reacts when it next looks. Being atomic,
    // the flags need no lock but also make the struct impossible to copy, which is why the node
    // hands it out through a shared_ptr.
    std::atomic<bool> cancel{false};
    std::atomic<bool> paused{false};
};

}  // namespace tervane::transfer

namespace tervane::core::json {

// The four optional members are the ones listed without required; a new optional member should
// follow them.
template <>
struct Fields<transfer::NearbyTransferJob> {
    using T = transfer::NearbyTransferJob;
    static constexpr std::string_view name = "NearbyTransferJob";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("direction", &T::direction, required),
        field("peerDeviceId", &T::peer_device_id, required),
        field("peerName", &T::peer_name, required),
        field("status", &T::status, required),
        field("phase", &T::phase, required),
        field("totalBytes", &T::total_bytes, required),
        field("transferredBytes", &T::transferred_bytes, required),
        field("totalItems", &T::total_items, required),
        field("completedItems", &T::completed_items, required),
        field("currentItem", &T::current_item),
        field("destination", &T::destination),
        field("error", &T::error),
        field("errorCode", &T::error_code),
        field("paused", &T::paused, required),
        field("createdMs", &T::created_ms, required),
        field("updatedMs", &T::updated_ms, required),
    };
};
extern template struct Codec<transfer::NearbyTransferJob>;

}  // namespace tervane::core::json
