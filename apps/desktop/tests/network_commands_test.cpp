// The network commands over the scripted platform: what each refuses before asking it, the
// keyring step after a connection and its note when it fails, the server recorded without its
// user, discovery's fixed outcomes, and the keyring commands' pass-through.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatched_answer.hpp"
#include "network/network_cloud_store.hpp"
#include "network/network_subsystem.hpp"
#include "settings/settings_record.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/fake_platform.hpp"
#include "tervane/platform/network_discovery.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using platform::FakePlatform;

// The clock stands still at this value, so the time recorded for a server can be compared exactly.
constexpr std::int64_t kNow = 1'700'000'000'000;

// Runs the real command table and dispatcher over a FakePlatform, which the tests script
// beforehand and inspect afterwards. The dispatcher is declared last because it is built from the
// state, events, pools and main loop above it; it is therefore also destroyed first.
class NetworkCommands : public testing::StoreTest {
protected:
    // The subsystem is installed last, once the state holds its directories, settings, clock and
    // platform. Keyring and discovery start out supported, and a test that needs them absent
    // switches them off itself.
    void SetUp() override {
        StoreTest::SetUp();
        state.dirs = core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", true};
        std::filesystem::create_directories(state.dirs.config);
        state.settings = std::make_shared<SettingsStore>(state.dirs.config, default_settings(), false);
        state.clock = std::make_shared<core::ManualClock>(kNow);
        fake->scripted_capabilities.supports_keyring = true;
        fake->scripted_capabilities.supports_network_discovery = true;
        state.platform = fake;
        install_subsystem(state, kNetworkSubsystem);
    }
    // The pools stop before the services are cleared, so that a task still running does not lose
    // the services it uses.
    void TearDown() override {
        pools.stop(std::chrono::seconds(10));
        state.services.clear();
        StoreTest::TearDown();
    }

    // Sends the arguments as compact JSON from the window "main" and wraps the answer in an object
    // whose single key is "resolve" or "reject". One comparison then checks both the kind of
    // answer and its content.
    json::Value call(std::string name, const json::Value& arguments) {
        const Answer answer = testing::dispatched_answer(dispatcher, std::move(name), json::to_compact(arguments),
                                                         WindowRecord{"main"});
        return json::Value{
            {answer.kind == Answer::Kind::resolve ? "resolve" : "reject", json::parse(answer.json).value()}};
    }
    // Builds the expected rejection with the serializer for errors, so a comparison covers the
    // code and the other fields as well as the message.
    static json::Value invalid(std::string_view message) {
        return {{"reject", json::parse(core::serialize_error_json(
                                           core::new_tervane_error(core::ErrorCode::InvalidInput, message)))
                               .value()}};
    }
    std::vector<RecentServer> recorded() { return state.services.get<NetworkCloudStore>().servers.snapshot().servers; }

    std::shared_ptr<FakePlatform> fake = std::make_shared<FakePlatform>();
    AppState state;
    EventHub events;
    TaskPools pools{2, 2};
    MainLoopThread main_loop;
    Dispatcher dispatcher{command_table(), state, events, pools, main_loop};
};

// The mount path is fixed whatever the address, so it says nothing about the uri passed in.
platform::NetworkConnection connection(const std::string& uri) {
    return {uri, uri, "/run/user/0/gvfs/smb-share:server=nas,share=media", uri, false, true, std::nullopt};
}

TEST_F(NetworkCommands, BadInputIsRefusedBeforeThePlatformIsAsked) {
    EXPECT_EQ(call("connect_network", {{"request", {{"uri", "  "}, {"password", "pw"}}}}),
              invalid("Enter a network path or server address."));
    // A request without a uri gets the same message as a blank one, not an argument error.
    EXPECT_EQ(call("connect_network", json::Value{{"request", json::Value::object()}}),
              invalid("Enter a network path or server address."));
    EXPECT_EQ(call("disconnect_network", {{"id", " \t"}}), invalid("A connection id is required."));
    // One set of arguments serves all three commands; the value sent along to lookup and delete
    // does not change the refusal.
    for (const char* command : {"secret_store", "secret_lookup", "secret_delete"})
        EXPECT_EQ(call(command, {{"key", "   "}, {"value", "v"}}), invalid("Keyring key is empty.")) << command;
    // Empty request lists show that the refusals came before any call to the platform, not from
    // it.
    EXPECT_TRUE(fake->connection_requests.empty());
    EXPECT_TRUE(fake->disconnect_requests.empty());
    EXPECT_TRUE(fake->keyring.empty());
}

TEST_F(NetworkCommands, ARememberedPasswordGoesToTheKeyringAndTheServerIsRecordedWithoutItsUser) {
    fake->scripted_connection = connection("smb://ann@NAS/Media");
    const json::Value request{
        {"uri", "smb://ann@NAS/Media"}, {"username", "ann"}, {"password", " pw "}, {"remember", true}};
    const json::Value answer = call("connect_network", {{"request", request}});
    ASSERT_TRUE(answer.contains("resolve")) << answer.dump();
    // The caller gets the platform's connection unchanged, user included; only the keyring key and
    // the recorded server drop "ann@".
    EXPECT_EQ(answer["resolve"], json::parse(json::to_compact(connection("smb://ann@NAS/Media"))).value());
    ASSERT_EQ(fake->connection_requests.size(), 1u);
    EXPECT_EQ(fake->connection_requests[0].password, " pw ");
    EXPECT_EQ(fake->keyring, (std::map<std::string, std::string, std::less<>>{{"network:smb://nas/media", " pw "}}));
    // Unlike the keyring key, the recorded address and its label keep the capitals as typed.
    EXPECT_EQ(recorded(), (std::vector<RecentServer>{{"smb://NAS/Media", "NAS/Media", kNow}}));
}

TEST_F(NetworkCommands, TheKeyringStepRunsOnlyWhenItCanAndItsFailureOnlyAddsANote) {
    fake->scripted_connection = connection("smb://nas/media");
    struct Case {
        json::Value request;
        bool keyring;
    };
    // Each case lacks one of the three conditions for saving: the remember flag, a password that
    // is not empty, and a platform with a keyring.
    const Case skipped[] = {
        {{{"uri", "smb://nas/media"}, {"password", "pw"}}, true},                       // not remembered
        {{{"uri", "smb://nas/media"}, {"password", ""}, {"remember", true}}, true},     // no password
        {{{"uri", "smb://nas/media"}, {"password", "pw"}, {"remember", true}}, false},  // no keyring
    };
    for (const Case& c : skipped) {
        fake->scripted_capabilities.supports_keyring = c.keyring;
        EXPECT_TRUE(call("connect_network", {{"request", c.request}}).contains("resolve"));
    }
    // One check after the loop is enough, since an entry saved by an earlier case would still be
    // there.
    EXPECT_TRUE(fake->keyring.empty());

    fake->scripted_capabilities.supports_keyring = true;
    // The connection has already been made when the keyring fails, so the command still resolves
    // and carries the failure's message inside the note.
    fake->keyring_failure = core::new_tervane_error(core::ErrorCode::Internal, "The keyring is closed.");
    const json::Value answer = call(
        "connect_network", {{"request", {{"uri", "smb://nas/media"}, {"password", "pw"}, {"remember", true}}}});
    EXPECT_EQ(answer["resolve"]["detail"],
              "The credential could not be saved in the system keyring (The keyring is closed.). This connection is "
              "active for this session only.");
}

TEST_F(NetworkCommands, AFailedConnectionIsTheAnswerAndRecordsNothing) {
    auto refused = core::new_tervane_error(core::ErrorCode::AccessDenied, "Authentication failed.");
    fake->scripted_connection = core::fail(refused);
    const json::Value answer = call("connect_network", {{"request", {{"uri", "smb://nas/x"}}}});
    // The platform's error reaches the caller with its code and message intact.
    EXPECT_EQ(answer["reject"], json::parse(core::serialize_error_json(refused)).value());
    EXPECT_TRUE(recorded().empty());
}

TEST_F(NetworkCommands, AnOverlongAddressComesBackCutInTheError) {
    // The prefix is 10 bytes, so the address has 100010, the number the shortened location must
    // end with.
    const std::string address = "smb://nas/" + std::string(100'000, 'a');
    // The address goes into both the location and the detail, because both are cut on the way out.
    fake->scripted_connection = core::fail(core::with_code(
        core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, "The share was not found."), address),
        "no share at " + address));
    const json::Value answer = call("connect_network", {{"request", {{"uri", address}}}});
    const std::string location = answer["reject"]["location"].get<std::string>();
    EXPECT_LT(location.size(), 1100u);
    // The cut text keeps the start of the address, so the server can still be recognised, and ends
    // with the full length.
    EXPECT_TRUE(location.starts_with("smb://nas/aaa")) << location.substr(0, 20);
    EXPECT_TRUE(location.ends_with("(100010 bytes)")) << location.substr(location.size() - 30);
    EXPECT_LT(answer["reject"]["detail"].get<std::string>().size(), 1100u);
    EXPECT_EQ(answer["reject"]["message"], "The share was not found.");
}

TEST_F(NetworkCommands, DisconnectPassesTheIdAndTheAnswerOn) {
    // The id is trimmed only to see whether it is blank. The platform gets it with its spaces, as
    // the recorded requests below show.
    EXPECT_EQ(call("disconnect_network", {{"id", " smb://nas/media "}}), json::Value({{"resolve", nullptr}}));
    fake->scripted_disconnect = core::fail(core::ErrorCode::NotFound, "The network connection is no longer connected.");
    EXPECT_TRUE(call("disconnect_network", {{"id", "smb://nas/media"}}).contains("reject"));
    EXPECT_EQ(fake->disconnect_requests, (std::vector<std::string>{" smb://nas/media ", "smb://nas/media"}));
}

TEST_F(NetworkCommands, DiscoveryAnswersItsOutcomeAndTakesABlankServerAsTheNeighbourhood) {
    // A timeout is an ordinary outcome: the command resolves with it instead of rejecting.
    fake->scripted_discovery = platform::discovery_timed_out();
    EXPECT_EQ(call("discover_network", {{"requestId", "r1"}, {"server", "   "}})["resolve"],
              json::parse(json::to_compact(platform::discovery_timed_out())).value());
    EXPECT_EQ(call("discover_network", {{"server", "smb://nas/"}})["resolve"]["source"], "timeout");
    // Three spaces reach the platform as no server at all, while a real address is passed on as it
    // is.
    EXPECT_EQ(fake->discovery_requests, (std::vector<std::optional<std::string>>{std::nullopt, "smb://nas/"}));

    // Without discovery support the command answers by itself, so the request count stays at 2. A
    // null requestId is accepted, as a missing one was above.
    fake->scripted_capabilities.supports_network_discovery = false;
    EXPECT_EQ(call("discover_network", {{"requestId", nullptr}})["resolve"],
              json::parse(json::to_compact(platform::discovery_unsupported())).value());
    EXPECT_EQ(fake->discovery_requests.size(), 2u);
}

TEST_F(NetworkCommands, KeyringCommandsPassTheKeyUntrimmedAndTheAnswerOn) {
    // The key is trimmed only for the blank check, so " k " and "k" are different entries. A
    // stored empty value is found again as "", whereas a key that is not there gives null.
    EXPECT_EQ(call("secret_store", {{"key", " k "}, {"value", ""}}), json::Value({{"resolve", nullptr}}));
    EXPECT_EQ(call("secret_lookup", {{"key", " k "}}), json::Value({{"resolve", ""}}));
    EXPECT_EQ(call("secret_lookup", {{"key", "k"}}), json::Value({{"resolve", nullptr}}));
    EXPECT_EQ(call("secret_delete", {{"key", " k "}}), json::Value({{"resolve", nullptr}}));
    EXPECT_TRUE(fake->keyring.empty());
    fake->keyring_failure = core::secret_service_unsupported_error();
    EXPECT_EQ(call("secret_store", {{"key", "k"}, {"value", "v"}})["reject"]["code"], "PROVIDER_UNSUPPORTED");
}

}  // namespace
}  // namespace tervane::desktop
