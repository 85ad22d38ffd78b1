/*
 * Turns reported servers and shares into resource records and checks how they are collected into
 * one discovery result. server_resource and share_resource build single records;
 * DiscoveredResources takes them through add, reports through full when a listing should stop, and
 * gives them up through finish, which is called on an rvalue and ends the collection. Most
 * expectations compare compact JSON, so field names, field order and the omission of empty fields
 * are part of what is checked.
 */
#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/network_discovery.hpp"

namespace tervane::platform {
namespace {

TEST(NetworkDiscovery, ServersKeepAPortThatIsNotTheSchemesOwn) {
    struct Case {
        std::string_view scheme;
        std::uint16_t port;
        const char* path;
    };
    const Case cases[] = {
        {"smb", 445, "smb://NAS.local/"},  {"smb", 139, "smb://NAS.local:139/"},
        {"sftp", 22, "sftp://NAS.local/"}, {"sftp", 2222, "sftp://NAS.local:2222/"},
        {"dav", 80, "dav://NAS.local/"},   {"dav", 8080, "dav://NAS.local:8080/"},
    };
    for (const auto& c : cases) {
        const NetworkResource server = server_resource(c.scheme, "NAS.local", c.port, "WebDAV");
        EXPECT_EQ(server.path, c.path);
        EXPECT_EQ(server.id, core::ascii_lower(c.path));
    }
    EXPECT_EQ(core::json::to_compact(server_resource("smb", "NAS.local", 445, " Microsoft Windows Network ")),
              R"({"id":"smb://nas.local/","name":"NAS.local","path":"smb://NAS.local/","kind":"server",)"
              R"("comment":"Microsoft Windows Network","isContainer":true})");
    // A comment of blanks is dropped from the record, whereas the one above is only trimmed. The
    // share's name is appended to the server's path, which already ends in a slash.
    EXPECT_EQ(core::json::to_compact(share_resource("smb://nas/", "Docs", "  ")),
              R"({"id":"smb://nas/docs","name":"Docs","path":"smb://nas/Docs","kind":"share","isContainer":false})");
}

TEST(NetworkDiscovery, ResourcesAreHeldOnceAndSortedServersFirst) {
    DiscoveredResources found;
    found.add(share_resource("smb://alpha/", "Docs", std::nullopt));
    found.add(server_resource("smb", "BETA", 445, std::nullopt));
    found.add(server_resource("smb", "alpha", 445, std::nullopt));
    found.add(server_resource("smb", "beta", 445, "second report"));  // the same path, ignoring case
    // Four reports leave three records. "beta" has the same id as "BETA", so the first one stays
    // with its spelling and the later comment is not merged in. Among servers, alpha precedes BETA
    // because case is ignored.
    const NetworkDiscoveryResult result = std::move(found).finish(kSourceAvahi);
    EXPECT_EQ(
        core::json::to_compact(result),
        R"({"available":true,"resources":[)"
        R"({"id":"smb://alpha/","name":"alpha","path":"smb://alpha/","kind":"server","isContainer":true},)"
        R"({"id":"smb://beta/","name":"BETA","path":"smb://BETA/","kind":"server","isContainer":true},)"
        R"({"id":"smb://alpha/docs","name":"Docs","path":"smb://alpha/Docs","kind":"share","isContainer":false}],)"
        R"("source":"avahi"})");
}

TEST(NetworkDiscovery, AListingStopsOnceItHoldsMoreThanItsCap) {
    DiscoveredResources found;
    // The names must differ, because equal paths would be held once and the count would fall short
    // of the cap.
    for (std::size_t i = 0; i < kDiscoveryStopAfter; ++i) found.add(share_resource("smb://h/", std::to_string(i), {}));
    EXPECT_FALSE(found.full());
    // Exactly the cap is not yet full; one more is. That extra record is kept, so a finished
    // listing can hold the cap plus one.
    found.add(share_resource("smb://h/", "last", {}));
    EXPECT_TRUE(found.full());
    EXPECT_EQ(std::move(found).finish(kSourceGio).resources.size(), kDiscoveryStopAfter + 1);
}

TEST(NetworkDiscovery, OutcomesWithoutResources) {
    EXPECT_EQ(core::json::to_compact(discovery_unsupported()),
              R"({"available":false,"resources":[],"message":"Network discovery is not supported on this platform.",)"
              R"("source":"unavailable"})");
    EXPECT_EQ(discovery_timed_out(),
              (NetworkDiscoveryResult{
                  false, {}, "Network discovery timed out. Retry, or connect directly to a server.", "timeout"}));
    EXPECT_EQ(discovery_failed("the pool stopped").message, "Network discovery failed. (the pool stopped)");
}

}  // namespace
}  // namespace tervane::platform
