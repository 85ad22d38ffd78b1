// The bytes a peer sends: frame headers, wire messages (with the offer inside a clientProof) and
// discovery datagrams, then the offer's path checks on whatever decoded.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "tervane/transfer/discovery_datagram.hpp"
#include "tervane/transfer/wire_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace transfer = tervane::transfer;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size >= transfer::kFrameHeaderBytes) {
        transfer::FrameHeader header{};
        for (std::size_t i = 0; i < header.size(); ++i) header[i] = data[i];
        (void)transfer::parse_frame_header(header);
        (void)transfer::parse_frame_header(header, transfer::kMaxHelloPayload);
    }
    if (auto message = transfer::decode_message(bytes)) {
        if (const auto* proof = std::get_if<transfer::ClientProof>(&*message)) {
            (void)transfer::validate_offer(proof->offer);
            for (const auto& entry : proof->offer.entries) (void)transfer::validate_relative_path(entry.relative_path);
        }
        (void)transfer::decode_message(transfer::encode_message(*message));
    }
    (void)transfer::decode_discovery_request(bytes);
    (void)transfer::decode_discovery_response(bytes);
    return 0;
}
