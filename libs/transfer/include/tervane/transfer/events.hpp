/*
 * Holds the values that leave the node for the user interface. Changes are pushed as one
 * NearbyEvent, which serialize_nearby_event turns into JSON, while NearbyStatus and
 * DiscoveredDevice are returned by the node's status and discover calls. The pairing id links an
 * incoming offer to its later resolved event, and job updates carry the record from job.hpp. The
 * Fields tables at the end fix the JSON keys of the records.
 */
#pragma once
// What the node tells the windows (the payload of `nearby-event`), and the records its commands
// answer with.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/job.hpp"

namespace tervane::transfer {

// Has the path, folder flag and size of a ManifestEntry but not its modification time, so the
// windows are not given that.
struct IncomingOfferEntry {
    std::string relative_path;
    bool is_dir = false;
    std::uint64_t size = 0;
    bool operator==(const IncomingOfferEntry&) const = default;
};

// Combines the sender's identity with the content of its offer. pairing_id is the handle to keep:
// the node's answer_offer and pending_offer_peer find a waiting offer by such an id.
struct IncomingOffer {
    std::string pairing_id;
    std::string sender_device_id;
    std::string sender_name;
    std::string sender_platform;
    std::string sender_code;
    std::uint64_t item_count = 0;
    std::uint64_t total_bytes = 0;
    std::vector<IncomingOfferEntry> entries;
    std::string default_destination;
    std::int64_t created_ms = 0;
    bool operator==(const IncomingOffer&) const = default;
};

// Each event is a struct of its own, so the variant tells the events apart by type even where two
// of them hold only strings.
struct IncomingOfferEvent {
    IncomingOffer offer;
};
// Brings nothing but the id, so a window must have kept the earlier offer to know which one is
// settled.
struct IncomingResolvedEvent {
    std::string pairing_id;
};
// Unlike OfferPeer it has no fingerprint, so the certificate pin is not passed on with this event.
struct AlwaysAllowEvent {
    std::string device_id;
    std::string device_name;
};
// Carries the whole job as a copy, not a difference, so a window can replace its record by id and
// a later change in the node's table does not alter an event already built.
struct JobUpdatedEvent {
    NearbyTransferJob job;
};
using NearbyEvent = std::variant<IncomingOfferEvent, IncomingResolvedEvent, AlwaysAllowEvent, JobUpdatedEvent>;

// Compact JSON, "kind" first.
std::string serialize_nearby_event(const NearbyEvent& event);

// A snapshot by value. It lists the allowed device ids without the fingerprints that
// NearbyNodeConfig keeps beside them in pins.
struct NearbyStatus {
    std::string device_id;
    std::string device_name;
    bool discoverable = false;
    std::string pairing_code;
    std::uint16_t discovery_port = 0;
    std::uint16_t transfer_port = 0;
    std::string default_destination;
    std::vector<std::string> allowed_device_ids;
    bool operator==(const NearbyStatus&) const = default;
};

// Close to DiscoveryResponse, but that message has no address member, so the address has to come
// from somewhere other than the decoded JSON.
struct DiscoveredDevice {
    std::string device_id;
    std::string name;
    std::string platform;
    std::string address;
    std::uint16_t port = 0;
    std::uint32_t protocol_version = 0;
    bool operator==(const DiscoveredDevice&) const = default;
};

}  // namespace tervane::transfer

namespace tervane::core::json {

// A 12-byte file a.txt in the folder docs becomes
// {"relativePath":"docs/a.txt","isDir":false,"size":12}.
template <>
struct Fields<transfer::IncomingOfferEntry> {
    using T = transfer::IncomingOfferEntry;
    static constexpr std::string_view name = "IncomingOfferEntry";
    static constexpr auto list = std::tuple{
        field("relativePath", &T::relative_path, required),
        field("isDir", &T::is_dir, required),
        field("size", &T::size, required),
    };
};
template <>
struct Fields<transfer::IncomingOffer> {
    using T = transfer::IncomingOffer;
    static constexpr std::string_view name = "IncomingOffer";
    static constexpr auto list = std::tuple{
        field("pairingId", &T::pairing_id, required),
        field("senderDeviceId", &T::sender_device_id, required),
        field("senderName", &T::sender_name, required),
        field("senderPlatform", &T::sender_platform, required),
        field("senderCode", &T::sender_code, required),
        field("itemCount", &T::item_count, required),
        field("totalBytes", &T::total_bytes, required),
        field("entries", &T::entries, required),
        field("defaultDestination", &T::default_destination, required),
        field("createdMs", &T::created_ms, required),
    };
};
template <>
struct Fields<transfer::NearbyStatus> {
    using T = transfer::NearbyStatus;
    static constexpr std::string_view name = "NearbyStatus";
    static constexpr auto list = std::tuple{
        field("deviceId", &T::device_id, required),
        field("deviceName", &T::device_name, required),
        field("discoverable", &T::discoverable, required),
        field("pairingCode", &T::pairing_code, required),
        field("discoveryPort", &T::discovery_port, required),
        field("transferPort", &T::transfer_port, required),
        field("defaultDestination", &T::default_destination, required),
        field("allowedDeviceIds", &T::allowed_device_ids, required),
    };
};
// These keys are not those of the datagram: the port is "port" here and "transferPort" there, the
// version "protocolVersion" here and "protocol" there.
template <>
struct Fields<transfer::DiscoveredDevice> {
    using T = transfer::DiscoveredDevice;
    static constexpr std::string_view name = "DiscoveredDevice";
    static constexpr auto list = std::tuple{
        field("deviceId", &T::device_id, required), field("name", &T::name, required),
        field("platform", &T::platform, required),  field("address", &T::address, required),
        field("port", &T::port, required),          field("protocolVersion", &T::protocol_version, required),
    };
};
// Includers do not instantiate these codecs themselves, so one source file has to hold the
// matching explicit instantiation or linking fails.
extern template struct Codec<transfer::IncomingOfferEntry>;
extern template struct Codec<transfer::IncomingOffer>;
extern template struct Codec<transfer::NearbyStatus>;
extern template struct Codec<transfer::DiscoveredDevice>;

}  // namespace tervane::core::json
