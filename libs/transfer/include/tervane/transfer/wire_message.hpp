#pragma once
// What two devices say to each other on a transfer connection: length-prefixed frames, and the
// control messages (JSON, tagged by "type") that Message frames carry. Every decoder here reads
// bytes from another machine: lengths are checked before anything is read or kept.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/offer.hpp"

namespace tervane::transfer {

inline constexpr std::uint32_t kNearbyProtocolVersion = 1;
inline constexpr std::size_t kFrameHeaderBytes = 5;
inline constexpr std::uint32_t kMaxFramePayload = 0x800000;  // 8 MiB
// Greetings are small; a larger one is refused before it is read.
inline constexpr std::uint32_t kMaxHelloPayload = 64 * 1024;

enum class FrameKind : std::uint8_t { message = 1, data = 2 };

using FrameHeader = std::array<std::uint8_t, kFrameHeaderBytes>;

struct FrameHead {
    std::uint32_t length = 0;
    std::uint8_t kind = 0;
};

// The header of a frame whose payload may be up to `max_payload` bytes; longer is
// "The connection sent an oversized message.".
core::Result<FrameHead> parse_frame_header(const FrameHeader& header, std::uint32_t max_payload = kMaxFramePayload);
FrameHeader frame_header(std::uint32_t length, FrameKind kind);

struct DeviceIdentity {
    std::string device_id;
    std::string name;
    std::string platform;

    bool operator==(const DeviceIdentity&) const = default;
};

struct ServerHello {
    std::uint32_t protocol = kNearbyProtocolVersion;
    DeviceIdentity identity;
    std::string nonce;
    std::string commitment;
    bool operator==(const ServerHello&) const = default;
};
struct ClientHello {
    std::uint32_t protocol = kNearbyProtocolVersion;
    DeviceIdentity identity;
    std::string nonce;
    bool operator==(const ClientHello&) const = default;
};
struct ClientProof {
    std::string proof;
    OfferManifest offer;
    bool operator==(const ClientProof&) const = default;
};
struct OfferDecision {
    bool accept = false;
    std::optional<std::string> reveal;  // written only when accepting
    bool operator==(const OfferDecision&) const = default;
};
struct FileStart {
    std::string relative_path;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;
    bool operator==(const FileStart&) const = default;
};
struct FileEnd {
    std::optional<std::string> sha256;
    bool operator==(const FileEnd&) const = default;
};
struct TransferComplete {
    bool operator==(const TransferComplete&) const = default;
};
struct TransferCompleteAck {
    bool operator==(const TransferCompleteAck&) const = default;
};
struct TransferError {
    std::string code;
    std::string message;
    bool operator==(const TransferError&) const = default;
};

using WireMessage = std::variant<ServerHello, ClientHello, ClientProof, OfferDecision, FileStart, FileEnd,
                                 TransferComplete, TransferCompleteAck, TransferError>;

// Compact JSON, "type" first, then the variant's fields in their order.
std::string encode_message(const WireMessage& message);
// The decoder's own text on failure (callers wrap it in their message).
core::json::ReadResult<WireMessage> decode_message(std::string_view payload);

}  // namespace tervane::transfer

namespace tervane::core::json {

template <>
struct Fields<transfer::DeviceIdentity> {
    using T = transfer::DeviceIdentity;
    static constexpr std::string_view name = "DeviceIdentity";
    static constexpr auto list = std::tuple{
        field("deviceId", &T::device_id, required),
        field("name", &T::name, required),
        field("platform", &T::platform, required),
    };
};
extern template struct Codec<transfer::DeviceIdentity>;

}  // namespace tervane::core::json
