/*
 * Converts the transfer messages to and from JSON text, and packs and unpacks the header that
 * precedes each frame. The Fields specializations give each message its type name and its JSON
 * keys. The name table and the reader table are both generated from the order of WireMessage's
 * alternatives, so an index found in one is valid in the other. encode_message writes the name
 * under "type"; decode_message looks it up there and lets the matching reader build the message.
 */
#include "tervane/transfer/wire_message.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/transfer/tagged_json.hpp"

namespace tervane::core::json {

using namespace transfer;  // NOLINT(google-build-using-namespace): the field tables name these records

// name is the value sent under "type" and the field strings are the JSON keys, so changing either
// changes what the other device has to understand. Renaming only the C++ member does not. The same
// holds for the specializations below.
template <>
struct Fields<ServerHello> {
    using T = ServerHello;
    static constexpr std::string_view name = "serverHello";
    static constexpr auto list = std::tuple{
        field("protocol", &T::protocol, required),
        field("identity", &T::identity, required),
        field("nonce", &T::nonce, required),
        field("commitment", &T::commitment, required),
    };
};
template <>
struct Fields<ClientHello> {
    using T = ClientHello;
    static constexpr std::string_view name = "clientHello";
    static constexpr auto list = std::tuple{
        field("protocol", &T::protocol, required),
        field("identity", &T::identity, required),
        field("nonce", &T::nonce, required),
    };
};
template <>
struct Fields<ClientProof> {
    using T = ClientProof;
    static constexpr std::string_view name = "clientProof";
    static constexpr auto list = std::tuple{
        field("proof", &T::proof, required),
        field("offer", &T::offer, required),
    };
};
template <>
struct Fields<OfferDecision> {
    using T = OfferDecision;
    static constexpr std::string_view name = "offerDecision";
    static constexpr auto list = std::tuple{
        field("accept", &T::accept, required),
        field("reveal", &T::reveal, omit_empty),
    };
};
template <>
struct Fields<FileStart> {
    using T = FileStart;
    static constexpr std::string_view name = "fileStart";
    static constexpr auto list = std::tuple{
        field("relativePath", &T::relative_path, required),
        field("size", &T::size, required),
        field("modifiedMs", &T::modified_ms),
    };
};
template <>
struct Fields<FileEnd> {
    using T = FileEnd;
    static constexpr std::string_view name = "fileEnd";
    static constexpr auto list = std::tuple{field("sha256", &T::sha256, omit_empty)};
};
template <>
struct Fields<TransferComplete> {
    using T = TransferComplete;
    static constexpr std::string_view name = "transferComplete";
    // No fields: the type name alone is the message.
    static constexpr auto list = std::tuple{};
};
template <>
struct Fields<TransferCompleteAck> {
    using T = TransferCompleteAck;
    static constexpr std::string_view name = "transferCompleteAck";
    static constexpr auto list = std::tuple{};
};
template <>
struct Fields<TransferError> {
    using T = TransferError;
    static constexpr std::string_view name = "transferError";
    static constexpr auto list = std::tuple{
        field("code", &T::code, required),
        field("message", &T::message, required),
    };
};

// Emits the codec for DeviceIdentity in this translation unit, so code elsewhere that merely
// declares it can link against it.
template struct Codec<DeviceIdentity>;

}  // namespace tervane::core::json

namespace tervane::transfer {
namespace {

namespace json = core::json;

// An alternative added to WireMessage without a Fields specialization fails to compile here.
template <class T>
constexpr std::string_view type_name() {
    return json::Fields<T>::name;
}

constexpr std::array<std::string_view, std::variant_size_v<WireMessage>> kTypeNames = [] {
    std::array<std::string_view, std::variant_size_v<WireMessage>> names{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((names[I] = type_name<std::variant_alternative_t<I, WireMessage>>()), ...);
    }(std::make_index_sequence<std::variant_size_v<WireMessage>>{});
    return names;
}();

template <std::size_t I>
json::ReadResult<WireMessage> read_alternative(const json::Value& tree) {
    using T = std::variant_alternative_t<I, WireMessage>;
    TRY(T message, json::read<T>(tree));
    // Constructing by index keeps the result tied to the slot whose name matched; a failed read
    // has already returned through TRY.
    return WireMessage(std::in_place_index<I>, std::move(message));
}

// The index is known only at run time but read_alternative needs it as a template argument, so a
// table holds one instantiation per alternative. at() would throw for an index past the end;
// decode_message passes only positions found in kTypeNames, which has the same size.
json::ReadResult<WireMessage> read_index(std::size_t index, const json::Value& tree) {
    using Reader = json::ReadResult<WireMessage> (*)(const json::Value&);
    static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Reader, sizeof...(I)>{&read_alternative<I>...};
    }(std::make_index_sequence<std::variant_size_v<WireMessage>>{});
    return readers.at(index)(tree);
}

}  // namespace

core::Result<FrameHead> parse_frame_header(const FrameHeader& header, std::uint32_t max_payload) {
    // Big-endian: bytes 0, 0, 1, 2 give 256 + 2 = 258. Each byte is widened to 32 unsigned bits
    // first, because a plain uint8_t would be promoted to int and a first byte of 128 or more
    // would shift into its sign bit.
    const std::uint32_t length = (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
                                 (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
    // Needs only the header, so an excessive length is refused before any payload is looked at. A
    // length equal to max_payload passes.
    if (length > max_payload)
        return core::fail(core::network_error_with_detail("The connection sent an oversized message.",
                                                          std::to_string(length) + " bytes"));
    // The kind is handed on as a raw byte, not checked against FrameKind.
    return FrameHead{length, header[4]};
}

// Inverse of parse_frame_header: each cast keeps the low eight bits, so 258 becomes 0, 0, 1, 2. No
// size limit is applied on this side.
FrameHeader frame_header(std::uint32_t length, FrameKind kind) {
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(kind)};
}

std::string encode_message(const WireMessage& message) {
    return std::visit(
        [](const auto& variant) {
            using T = std::decay_t<decltype(variant)>;
            // decay_t strips the const reference so that T matches a Fields specialization.
            return tagged_object("type", type_name<T>(), json::to_compact(variant));
        },
        message);
}

json::ReadResult<WireMessage> decode_message(std::string_view payload) {
    json::ParseOptions options;
    // Without this, a message with two "type" keys would leave it to the parser which one counts.
    options.refuse_duplicate_keys = true;
    // Carries the result out of the callback, which returns nothing itself. Each path through the
    // callback must fill it before returning, since it is dereferenced at the end.
    std::optional<json::ReadResult<WireMessage>> read;
    auto failed = json::parse_then(payload, options, [&](const json::Value& tree) {
        if (!tree.is_object()) {
            read.emplace(core::unexpected(json::invalid_type(tree, "a message object")));
            return;
        }
        const auto type = tree.find("type");
        if (type == tree.end()) {
            read.emplace(core::unexpected(json::missing_field("type")));
            return;
        }
        if (!type->is_string()) {
            read.emplace(core::unexpected(json::invalid_type(*type, "a message type")));
            return;
        }
        // Relies on the string check above; get_ref to a string throws for other JSON types.
        const auto& name = type->get_ref<const std::string&>();
        // The match is exact, so "ServerHello" is an unknown variant while "serverHello" is found.
        // The position i doubles as the variant index.
        for (std::size_t i = 0; i < kTypeNames.size(); ++i)
            if (kTypeNames[i] == name) {
                read.emplace(read_index(i, tree));
                return;
            }
        read.emplace(core::unexpected(json::unknown_variant(name, kTypeNames)));
    });
    // Must come before the dereference: when parsing fails, the callback may not have run and read
    // may be empty.
    if (failed) return core::unexpected(std::move(*failed));
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): parse_then ran the body when it did not fail
    return std::move(*read);
}

}  // namespace tervane::transfer
