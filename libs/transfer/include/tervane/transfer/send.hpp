/*
 * Two plain records that compare member by member, and the tables that tie their members to
 * camelCase JSON keys. Both tables mark their fields as required. The codecs are only declared
 * extern here, so code that includes this header does not instantiate them again, and one source
 * file has to hold the definitions or the link fails.
 */
#pragma once
// Sending a transfer: the request the windows make, and the session they get back once the hellos
// are exchanged and the send task waits for the receiver's code.

#include <cstdint>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/events.hpp"

namespace tervane::transfer {

struct StartNearbySendRequest {
    DiscoveredDevice target;
    std::vector<std::string> paths;
    bool operator==(const StartNearbySendRequest&) const = default;
};

struct NearbySendSession {
    std::string id;
    std::string receiver_device_id;
    std::string receiver_name;
    std::string receiver_platform;
    std::uint64_t item_count = 0;
    std::uint64_t total_bytes = 0;
    std::int64_t created_ms = 0;
    bool operator==(const NearbySendSession&) const = default;
};

}  // namespace tervane::transfer

namespace tervane::core::json {

template <>
struct Fields<transfer::StartNearbySendRequest> {
    using T = transfer::StartNearbySendRequest;
    static constexpr std::string_view name = "StartNearbySendRequest";
    // The string is the JSON key and the pointer names the member behind it. Renaming a member
    // leaves the JSON as it is; renaming a key changes the format for whoever reads or writes it.
    static constexpr auto list = std::tuple{
        field("target", &T::target, required),
        field("paths", &T::paths, required),
    };
};
template <>
struct Fields<transfer::NearbySendSession> {
    using T = transfer::NearbySendSession;
    static constexpr std::string_view name = "NearbySendSession";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("receiverDeviceId", &T::receiver_device_id, required),
        field("receiverName", &T::receiver_name, required),
        field("receiverPlatform", &T::receiver_platform, required),
        field("itemCount", &T::item_count, required),
        field("totalBytes", &T::total_bytes, required),
        field("createdMs", &T::created_ms, required),
    };
};
// These need the Fields specializations above, which is why they come last.
extern template struct Codec<transfer::StartNearbySendRequest>;
extern template struct Codec<transfer::NearbySendSession>;

}  // namespace tervane::core::json
