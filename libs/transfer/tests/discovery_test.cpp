#include <gtest/gtest.h>

#include "tervane/transfer/discovery_datagram.hpp"
#include "tervane/transfer/identity.hpp"
#include "tervane/transfer/node.hpp"

namespace tervane::transfer {
namespace {

NearbyNodeConfig loopback(std::string id, std::string name, bool discoverable) {
    NearbyNodeConfig config;
    config.identity = {std::move(id), std::move(name), "linux"};
    config.bind_host = "127.0.0.1";
    config.discovery_port = 0;
    config.transfer_port = 0;
    config.discoverable = discoverable;
    return config;
}

TEST(Discovery, AListeningDeviceAnswersWithItsBoundPortAndASearchListsIt) {
    auto receiver = NearbyNode::create(create_nearby_tls_identity().value(), {});
    ASSERT_TRUE(receiver->start_listener(loopback("rx", "bob", true)));
    const auto status = receiver->status();
    ASSERT_NE(status.transfer_port, 0);
    ASSERT_NE(status.discovery_port, 0);

    NodeTimings timings;
    timings.discovery_target = "127.0.0.1:" + std::to_string(status.discovery_port);
    auto searcher = NearbyNode::create(create_nearby_tls_identity().value(), loopback("tx", "me", false), timings);
    const auto found = searcher->discover(300).value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (DiscoveredDevice{"rx", "bob", "linux", "127.0.0.1", status.transfer_port, 1}));

    // The same settings keep the same sockets; switching discovery off answers nobody.
    ASSERT_TRUE(receiver->start_listener(loopback("rx", "bob2", true)));
    EXPECT_EQ(receiver->status().transfer_port, status.transfer_port);
    EXPECT_EQ(searcher->discover(300).value()[0].name, "bob2");
    ASSERT_TRUE(receiver->start_listener(loopback("rx", "bob2", false)));
    EXPECT_TRUE(searcher->discover(100).value().empty());
}

TEST(Discovery, DatagramsAreOneObjectWithEveryKey) {
    const DiscoveryResponse answer{"TERVANENT", "announce", 2, "n", "d", "x", "linux", 47824};
    const std::string text = encode_discovery(answer);
    EXPECT_EQ(text, R"({"magic":"TERVANENT","kind":"announce","protocol":2,"nonce":"n","deviceId":"d","name":"x",)"
                    R"("platform":"linux","transferPort":47824})");
    EXPECT_EQ(decode_discovery_response(text), answer);
    // Keys a request does not define are ignored, so these still read as requests.
    for (
        const std::string_view answer_only : {
            R"({"magic":"TERVANENT","kind":"announce","protocol":1,"nonce":"n","deviceId":"d","name":"x","platform":"p"})",
            R"({"magic":"TERVANENT","kind":"a","protocol":1,"nonce":"n","platform":"p","transferPort":70000})",
        }) {
        EXPECT_FALSE(decode_discovery_response(answer_only)) << answer_only;
        EXPECT_TRUE(decode_discovery_request(answer_only)) << answer_only;
    }
    const std::string_view refused[] = {
        R"({"magic":"TERVANENT","magic":"TERVANENT","kind":"discover","protocol":1,"nonce":"n"})",
        R"(["TERVANENT","discover",1,"n"])",
        R"({"magic":"TERVANENT","kind":"discover","protocol":-1,"nonce":"n"})",
    };
    for (const auto bytes : refused) {
        EXPECT_FALSE(decode_discovery_response(bytes)) << bytes;
        EXPECT_FALSE(decode_discovery_request(bytes)) << bytes;
    }
}

}  // namespace
}  // namespace tervane::transfer
