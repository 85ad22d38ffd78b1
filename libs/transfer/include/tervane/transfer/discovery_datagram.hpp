/*
 * Defines the request and the reply of a device search and how each maps to JSON. A struct goes
 * through encode_discovery into one object, and the matching decode function turns received bytes
 * back into that struct or into nothing. The Fields tables at the end pair every JSON key with its
 * member, so a new member needs a row there to reach the wire.
 */
#pragma once
// The UDP datagrams of device discovery: one compact JSON object each, no frame, no encryption.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/json_codec.hpp"

namespace tervane::transfer {

inline constexpr std::string_view kDiscoveryMagic = "TERVANENT";
// A UDP datagram longer than the buffer it is read into loses its tail, and JSON cut short no
// longer decodes.
inline constexpr std::size_t kDatagramBuffer = 4096;

struct DiscoveryRequest {
    std::string magic;
    std::string kind;
    std::uint32_t protocol = 0;
    std::string nonce;
    bool operator==(const DiscoveryRequest&) const = default;
};

// Repeats the four request members, nonce included, and adds four required ones, so a request does
// not decode as a response.
struct DiscoveryResponse {
    std::string magic;
    std::string kind;
    std::uint32_t protocol = 0;
    std::string nonce;
    std::string device_id;
    std::string name;
    std::string platform;
    std::uint16_t transfer_port = 0;
    bool operator==(const DiscoveryResponse&) const = default;
};

// Nothing for bytes that are not exactly one such object (a repeated key included).
std::optional<DiscoveryRequest> decode_discovery_request(std::string_view bytes);
std::optional<DiscoveryResponse> decode_discovery_response(std::string_view bytes);
std::string encode_discovery(const DiscoveryRequest& request);
std::string encode_discovery(const DiscoveryResponse& response);

}  // namespace tervane::transfer

namespace tervane::core::json {

template <>
struct Fields<transfer::DiscoveryRequest> {
    using T = transfer::DiscoveryRequest;
    static constexpr std::string_view name = "DiscoveryRequest";
    static constexpr auto list = std::tuple{
        field("magic", &T::magic, required),
        field("kind", &T::kind, required),
        field("protocol", &T::protocol, required),
        field("nonce", &T::nonce, required),
    };
};
// Keys and members are spelled apart: transfer_port travels as transferPort. Renaming a member
// stays local, while changing a quoted key breaks exchange with devices that use the old one.
template <>
struct Fields<transfer::DiscoveryResponse> {
    using T = transfer::DiscoveryResponse;
    static constexpr std::string_view name = "DiscoveryResponse";
    static constexpr auto list = std::tuple{
        field("magic", &T::magic, required),        field("kind", &T::kind, required),
        field("protocol", &T::protocol, required),  field("nonce", &T::nonce, required),
        field("deviceId", &T::device_id, required), field("name", &T::name, required),
        field("platform", &T::platform, required),  field("transferPort", &T::transfer_port, required),
    };
};
extern template struct Codec<transfer::DiscoveryRequest>;
extern template struct Codec<transfer::DiscoveryResponse>;

}  // namespace tervane::core::json
