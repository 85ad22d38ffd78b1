// Discovery against a stand-in Avahi on a private system bus: the three service types
// announced (before the browser's own answer, as Avahi may), resolved and listed once per host
// and scheme; a browser that never finishes ends in the timed-out answer; no Avahi, no
// discovery.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tervane/core/json_codec.hpp"
#include "tervane/platform/avahi_neighbourhood.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/network_discovery.hpp"
#include "tervane/testing/stub_bus_service.hpp"
#include "tervane/testing/stub_bus_tree.hpp"

namespace tervane::platform {
namespace {

using test_support::StubBusTree;

constexpr const char* kAvahiXml = R"(<node>
  <interface name="org.freedesktop.Avahi.Server">
    <method name="ServiceBrowserNew"><arg type="i" direction="in"/><arg type="i" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="o" direction="out"/></method>
    <method name="ResolveService"><arg type="i" direction="in"/><arg type="i" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
      <arg type="i" direction="out"/><arg type="i" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="i" direction="out"/><arg type="s" direction="out"/><arg type="q" direction="out"/>
      <arg type="aay" direction="out"/><arg type="u" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.Avahi.ServiceBrowser">
    <method name="Free"/>
  </interface>
</node>)";

struct Service {
    const char* name;
    const char* type;
    const char* host;
    std::uint16_t port;
};

// NAS shares over SMB (announced on IPv4 and IPv6) and SFTP on its own port; a web server
// speaks WebDAV; a service that vanished cannot be resolved.
constexpr Service kServices[] = {
    {"NAS", "_smb._tcp", "nas.local", 445},
    {"NAS", "_sftp-ssh._tcp", "nas.local", 2222},
    {"Web", "_webdav._tcp", "Web.local", 80},
    {"Gone", "_smb._tcp", "", 0},
};

class AvahiDiscovery : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.address().c_str(), 1); }

    void start_avahi(std::string silent_type = {}) {
        silent_type_ = std::move(silent_type);
        avahi_ = std::make_unique<StubBusTree>(
            bus_.address(), "org.freedesktop.Avahi", std::vector<std::string>{"/", "/Client1"}, kAvahiXml,
            [this](const StubBusTree::Call& call, GVariant* parameters) { return answer(call, parameters); });
    }

    StubBusTree::Reply answer(const StubBusTree::Call& call, GVariant* parameters) {
        if (call.method == "ServiceBrowserNew") {
            const gchar* type = nullptr;
            g_variant_get_child(parameters, 2, "&s", &type);
            const std::string path = "/Client1/ServiceBrowser" + std::to_string(++browsers_);
            for (const Service& service : kServices) {
                if (std::string_view(service.type) != type) continue;
                for (const int protocol : {0, 1})
                    avahi_->emit(path, "org.freedesktop.Avahi.ServiceBrowser", "ItemNew",
                                 g_variant_new("(iisssu)", 2, protocol, service.name, type, "local", 0u));
            }
            if (silent_type_ != type)
                avahi_->emit(path, "org.freedesktop.Avahi.ServiceBrowser", "AllForNow", g_variant_new("()"));
            return {g_variant_new("(o)", path.c_str())};
        }
        if (call.method == "ResolveService") {
            const gchar* name = nullptr;
            const gchar* type = nullptr;
            g_variant_get_child(parameters, 2, "&s", &name);
            g_variant_get_child(parameters, 3, "&s", &type);
            for (const Service& service : kServices) {
                if (std::string_view(service.name) != name || std::string_view(service.type) != type) continue;
                if (service.port == 0) break;
                return {g_variant_new_parsed("(2, 0, %s, %s, 'local', %s, 0, '192.0.2.7', %q, @aay [], uint32 0)", name,
                                             type, service.host, service.port)};
            }
            return {nullptr, "org.freedesktop.Avahi.TimeoutError", "Timeout reached"};
        }
        return {g_variant_new("()")};
    }

    test_support::PrivateSessionBus bus_;
    std::unique_ptr<StubBusTree> avahi_;
    std::string silent_type_;
    int browsers_ = 0;
};

TEST_F(AvahiDiscovery, TheThreeServiceTypesAreListedOncePerHostAndScheme) {
    start_avahi();
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>());
    EXPECT_TRUE(platform.capabilities().supports_network_discovery);
    const NetworkDiscoveryResult found = platform.discover_network(std::nullopt);
    EXPECT_EQ(core::json::to_compact(found),
              R"({"available":true,"resources":[)"
              R"({"id":"smb://nas.local/","name":"nas.local","path":"smb://nas.local/","kind":"server",)"
              R"("comment":"Microsoft Windows Network","isContainer":true},)"
              R"({"id":"sftp://nas.local:2222/","name":"nas.local","path":"sftp://nas.local:2222/","kind":"server",)"
              R"("comment":"SFTP File Transfer","isContainer":true},)"
              R"({"id":"dav://web.local/","name":"Web.local","path":"dav://Web.local/","kind":"server",)"
              R"("comment":"WebDAV","isContainer":true}],"source":"avahi"})");
    // Every browser made is freed again (without waiting for Avahi's answer).
    const auto freed = [&] { return std::ranges::count(avahi_->methods(), std::string("Free")); };
    for (int wait = 0; wait < 200 && freed() < 3; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(freed(), 3);
}

TEST_F(AvahiDiscovery, ABrowserThatNeverFinishesEndsInTheTimedOutAnswer) {
    start_avahi("_webdav._tcp");
    EXPECT_EQ(browse_avahi_neighbourhood(std::chrono::milliseconds(300)), discovery_timed_out());
}

TEST_F(AvahiDiscovery, WithoutAvahiThereIsNoDiscovery) {
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>());
    EXPECT_FALSE(platform.capabilities().supports_network_discovery);
    EXPECT_EQ(platform.discover_network(std::nullopt), discovery_unsupported());
}

TEST(ServerShares, AServerOtherThanSmbSharesItsRoot) {
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>());
    EXPECT_EQ(core::json::to_compact(platform.discover_network("sftp://nas.local:2222/")),
              R"({"available":true,"resources":[{"id":"sftp://nas.local:2222/","name":"nas.local:2222",)"
              R"("path":"sftp://nas.local:2222/","kind":"share","isContainer":false}],"source":"gio"})");
    EXPECT_EQ(platform.discover_network("fileserver"),
              discovery_unavailable("The network location is unreachable or offline.", "gio"));
}

}  // namespace
}  // namespace tervane::platform
