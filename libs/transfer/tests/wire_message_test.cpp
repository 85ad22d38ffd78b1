/*
 * Checks the two layers of the transfer format: a five-byte header holding a payload's length and
 * kind, and the JSON text that carries one message. Tables of cases run each value out through the
 * encoder and back through the decoder, and a list of malformed texts must be refused. The
 * encoder's output is compared as exact text, so its key order and its handling of missing values
 * are fixed here, while the decoder is held to looser rules.
 */
#include <gtest/gtest.h>

#include "tervane/transfer/wire_message.hpp"

namespace tervane::transfer {
namespace {

TEST(FrameHeader, LengthIsBoundedBeforeAnythingIsRead) {
    struct Case {
        std::uint32_t length;
        std::uint32_t max;
        bool ok;
    };
    // The limit itself is still accepted and one byte more is not; UINT32_MAX shows that the
    // largest length the field can hold is refused like the rest.
    const Case cases[] = {
        {0, kMaxFramePayload, true},
        {kMaxFramePayload, kMaxFramePayload, true},
        {kMaxFramePayload + 1, kMaxFramePayload, false},
        {UINT32_MAX, kMaxFramePayload, false},
        {kMaxHelloPayload, kMaxHelloPayload, true},
        {kMaxHelloPayload + 1, kMaxHelloPayload, false},
    };
    for (const auto& c : cases) {
        for (const auto kind : {FrameKind::message, FrameKind::data}) {
            const auto head = parse_frame_header(frame_header(c.length, kind), c.max);
            // An assert, not an expectation: the lines below read either the value or the error,
            // and only the matching one exists.
            ASSERT_EQ(head.has_value(), c.ok) << c.length;
            if (c.ok) {
                EXPECT_EQ(head->length, c.length);
                EXPECT_EQ(head->kind, static_cast<std::uint8_t>(kind));
            } else {
                EXPECT_EQ(head.error().message, "The connection sent an oversized message.");
                EXPECT_EQ(head.error().detail, std::to_string(c.length) + " bytes");
                EXPECT_EQ(head.error().code, core::ErrorCode::NetworkUnavailable);
            }
        }
    }
    // Big-endian, and other kinds are handed on unchanged.
    EXPECT_EQ(frame_header(0x01020304, FrameKind::data), (FrameHeader{1, 2, 3, 4, 2}));
    EXPECT_EQ(parse_frame_header(FrameHeader{0, 0, 0, 0, 255}).value().kind, 255);
}

TEST(WireMessage, EncodesTypeFirstAndNullsForMissingTimes) {
    struct Case {
        WireMessage message;
        std::string_view json;
    };
    // Missing values are written in two ways: modifiedMs stays as null, while sha256 and reveal
    // are left out with their key.
    const Case cases[] = {
        {FileEnd{}, R"({"type":"fileEnd"})"},
        {FileEnd{"ab"}, R"({"type":"fileEnd","sha256":"ab"})"},
        {FileStart{"a/ü.txt", 3, std::nullopt},
         R"({"type":"fileStart","relativePath":"a/ü.txt","size":3,"modifiedMs":null})"},
        {OfferDecision{false, std::nullopt}, R"({"type":"offerDecision","accept":false})"},
        {OfferDecision{true, "r"}, R"({"type":"offerDecision","accept":true,"reveal":"r"})"},
        {TransferError{"PAIRING_FAILED", "x"}, R"({"type":"transferError","code":"PAIRING_FAILED","message":"x"})"},
        {ClientProof{"p", OfferManifest{{{"a", false, 1, 5}}, 1, 1, "000123"}},
         R"({"type":"clientProof","proof":"p","offer":{"entries":[{"relativePath":"a","isDir":false,"size":1,"modifiedMs":5}],"totalBytes":1,"itemCount":1,"senderCode":"000123"}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_message(c.message), c.json);
        EXPECT_EQ(decode_message(c.json).value(), c.message) << c.json;
    }
}

TEST(WireMessage, DecodingAcceptsAnyKeyOrderAndRefusesWhatIsNotOneMessage) {
    // Surrounding spaces, a type that is not first and the unknown key x are all tolerated.
    const auto hello = decode_message(
        R"( {"protocol":2,"type":"clientHello","nonce":"n","identity":{"platform":"p","name":"b","deviceId":"a","x":1}} )");
    ASSERT_TRUE(hello) << hello.error();
    EXPECT_EQ(std::get<ClientHello>(*hello), (ClientHello{2, {"a", "b", "p"}, "n"}));
    EXPECT_TRUE(std::holds_alternative<FileEnd>(decode_message(R"({"type":"fileEnd","extra":1})").value()));
    // An absent modifiedMs decodes to no value, just as a null one does.
    EXPECT_FALSE(
        std::get<FileStart>(decode_message(R"({"type":"fileStart","relativePath":"a","size":0})").value()).modified_ms);

    // Among these are a repeated key, a missing nonce, a second value after the first, a byte that
    // is not UTF-8, and 4294967296, one more than 32 bits hold.
    const std::string_view refused[] = {
        "",
        "[]",
        R"({"protocol":1})",
        R"({"type":"nope"})",
        R"({"type":"fileEnd","type":"fileEnd"})",
        R"({"type":7})",
        R"({"type":"clientHello","protocol":1,"identity":{"deviceId":"a","name":"b","platform":"p"}})",
        R"({"type":"fileStart","relativePath":"a","size":-1})",
        R"({"type":"fileStart","relativePath":"a","size":1.5})",
        R"({"type":"fileStart","relativePath":"a","size":"1"})",
        R"({"type":"serverHello","protocol":4294967296,"identity":{"deviceId":"a","name":"b","platform":"p"},"nonce":"n","commitment":"c"})",
        R"({"type":"fileEnd"} {})",
        "{\"type\":\"fileEnd\",\"x\":\"\xff\"}",
    };
    for (const auto text : refused) EXPECT_FALSE(decode_message(text)) << text;
    const auto unknown = decode_message(R"({"type":"nope"})");
    // The input never mentions this name, so it must come from the decoder's own error text.
    EXPECT_NE(unknown.error().find("transferCompleteAck"), std::string::npos) << unknown.error();
    // The 200 brackets are balanced and sit under an extra key, which alone would be accepted, so
    // the refusal has to come from the nesting depth.
    std::string deep = R"({"type":"fileEnd","x":)";
    for (int i = 0; i < 200; ++i) deep += "[";
    EXPECT_FALSE(decode_message(deep + std::string(200, ']') + "}"));
}

}  // namespace
}  // namespace tervane::transfer
