/*
 * Tests how one start of the program becomes the running instance and how later starts pass it
 * their arguments and working folder over a Unix socket. A claim ends in a listener, in a
 * hand-over or in an error; the listener, once started, gives each start it receives to an Inbox,
 * where the test waits for it. The first group of tests drives the claim directly, with stale
 * sockets, refused peers, malformed or silent connections and unusual folders. The last group goes
 * through check_single_instance and run_app, and checks that a later start hands over before it
 * writes a file. All of it happens within one process, so what tells the instances apart is the
 * socket's folder and not the process.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include "settings/settings_file.hpp"
#include "startup/run_app.hpp"
#include "startup/single_instance.hpp"
#include "startup/single_instance_start.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/log.hpp"
#include "tervane/testing/recording_log_sink.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// An upper limit, not a delay: the waits end as soon as the awaited thing happens, so a long value
// costs time only when a test fails.
constexpr auto kDeliveryTimeout = std::chrono::seconds(10);

// What a running instance's listener received.
class Inbox {
public:
    // The returned function keeps a pointer to this inbox, so the inbox has to outlive the
    // listener. The tests declare the inbox first, which makes it the last to be destroyed.
    InstanceListener::Receiver receiver() {
        return [this](SecondStart start) {
            std::lock_guard lock(mutex_);
            starts_.push_back(std::move(start));
            arrived_.notify_all();
        };
    }
    // Once `count` have come, or the time is up.
    std::vector<SecondStart> wait_for(std::size_t count, std::chrono::milliseconds limit = kDeliveryTimeout) {
        // Returns a copy of all that has arrived, even after a timeout or when more than `count`
        // came. Comparing the result with the full expected list therefore also catches a start
        // too many, if it has arrived by then.
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, limit, [&] { return starts_.size() >= count; });
        return starts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<SecondStart> starts_;
};

// The marker is the one part that differs, so an inbox shows which start reached it.
SecondStart start_of(std::string marker) { return {{"/usr/bin/tervane", std::move(marker)}, "/home/user"}; }

core::Result<InstanceClaim> claim(const SingleInstanceOptions& options, const SecondStart& start) {
    return claim_single_instance(options, start);
}

// False for an error as well as for a claim that became the instance.
bool handed_over(const core::Result<InstanceClaim>& claimed) {
    return claimed && std::holds_alternative<HandedOver>(*claimed);
}

// The claim's listener, started into the inbox; fails the test when the claim handed over.
std::unique_ptr<InstanceListener> running(core::Result<InstanceClaim> claimed, Inbox& inbox) {
    EXPECT_TRUE(claimed) << (claimed ? "" : claimed.error().message);
    if (!claimed || !std::holds_alternative<std::unique_ptr<InstanceListener>>(*claimed)) {
        ADD_FAILURE() << "the claim did not make an instance";
        return nullptr;
    }
    // The listener is moved out of the claim, which is why the claim is taken by value. Dropping
    // the returned pointer ends the instance.
    auto listener = std::move(std::get<std::unique_ptr<InstanceListener>>(*claimed));
    listener->start(inbox.receiver());
    return listener;
}

// A text after its length, as a hand-over travels.
std::string framed(std::string_view text) {
    std::string bytes(4, '\0');
    // Writes the length as four bytes, highest first: i = 0 puts the lowest byte at index 3.
    // "hello" becomes 00 00 00 05 and then its five letters.
    for (std::size_t i = 0; i < 4; ++i) bytes[3 - i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    return bytes + std::string(text);
}

// A connection to the socket that has sent nothing yet, as a program other than a later start
// might hold it.
core::UniqueFd connect_to(const fs::path& socket_path) {
    core::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path.c_str());
    // The function returns a value, so a failed connection is recorded and the descriptor still
    // returned. The connection stays open for as long as the caller keeps it.
    EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

void send_raw(const fs::path& socket_path, std::string_view bytes) {
    // The connection closes when the function returns, so the listener sees the end of the stream
    // right after the bytes. With empty `bytes` this is a peer that connects and leaves without a
    // word.
    const core::UniqueFd fd = connect_to(socket_path);
    // MSG_NOSIGNAL turns a connection the other side has closed into a failed send; without it,
    // SIGPIPE could end the whole test program.
    ASSERT_EQ(::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

class SingleInstanceService : public ::testing::Test {
protected:
    // Not created by the fixture. Unless a test makes it first, the claim has to, together with
    // its parent.
    fs::path folder() const { return temp_ / "run" / "app.tervane.desktop"; }
    fs::path socket_path() const { return folder() / kInstanceSocketName; }
    SingleInstanceOptions options() const { return {folder()}; }

    TempDir temp_{"tervane-single"};
};

TEST_F(SingleInstanceService, LaterStartsReachTheRunningInstanceInOrder) {
    Inbox inbox;
    auto listener = running(claim(options(), start_of("first")), inbox);
    ASSERT_TRUE(listener);
    struct stat info{};
    // The claim made the folder, and no one but its owner may enter it.
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Non-ASCII text, quotes and a line break in an argument have to survive the journey
    // unchanged.
    const SecondStart second{{"/opt/tervane/tervane", "Photos", "--new-window", "na\xC3\xAFve \"quoted\"\n"}, "/work"};
    EXPECT_TRUE(handed_over(claim(options(), second)));
    EXPECT_TRUE(handed_over(claim(options(), start_of("third"))));
    EXPECT_EQ(inbox.wait_for(2), (std::vector<SecondStart>{second, start_of("third")}));

    // Gone, it leaves no socket, and the next start becomes the instance.
    listener.reset();
    EXPECT_FALSE(fs::exists(socket_path()));
    // Declared before the claim because the listener exists only until the end of the statement
    // below and must not outlast its inbox.
    Inbox next_inbox;
    EXPECT_TRUE(running(claim(options(), start_of("next")), next_inbox));
}

TEST_F(SingleInstanceService, HandOversMadeBeforeTheListenerStartsWaitForIt) {
    Inbox inbox;
    auto claimed = claim(options(), start_of("first"));
    ASSERT_TRUE(claimed);
    // Taken out by hand because running() would start the listener at once. The socket already
    // accepts connections after the claim alone, so a later start can send its message and count
    // as handed over before anything reads it.
    auto listener = std::move(std::get<std::unique_ptr<InstanceListener>>(*claimed));
    EXPECT_TRUE(handed_over(claim(options(), start_of("early"))));
    listener->start(inbox.receiver());
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("early")});
}

TEST_F(SingleInstanceService, ASocketThatNothingListensOnIsReplaced) {
    struct Case {
        std::string label;
        std::function<void()> leave;
    };
    // Two things may lie at the socket's path without anyone answering there: a socket file whose
    // owner is gone and an ordinary file. Neither may keep the next start from becoming the
    // instance.
    const Case cases[] = {
        {"socket of an instance that ended",
         [this] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strcpy(address.sun_path, socket_path().c_str());
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);  // the file stays, with no listener
         }},
        {"plain file", [this] { test_support::write_file(socket_path(), "left over"); }},
    };
    for (const auto& c : cases) {
        fs::create_directories(folder());
        c.leave();
        // An ASSERT inside `leave` only ends that lambda, so this check is what stops the test
        // when the leftover was not made. It looks at the path itself and does not connect to it.
        ASSERT_TRUE(fs::exists(fs::symlink_status(socket_path()))) << c.label;
        Inbox inbox;
        auto listener = running(claim(options(), start_of("first")), inbox);
        ASSERT_TRUE(listener) << c.label;
        EXPECT_TRUE(handed_over(claim(options(), start_of("second")))) << c.label;
        EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("second")}) << c.label;
    }
}

TEST_F(SingleInstanceService, AnotherUserIsRefusedAtEitherEnd) {
    test_support::RecordingLogSink log;
    // The log lives on the stack, so the shared pointer gets a deleter that does nothing.
    auto sink = std::shared_ptr<core::LogSink>(&log, [](core::LogSink*) {});
    core::set_log_sink(sink);

    // The running instance refuses the first peer as another user's.
    std::atomic<int> peers{0};
    // The count goes from 0 to 1 on the first peer, which is refused (0 > 0 is false), and each
    // later one is let in. It is atomic because the listener may call the check on another thread
    // than the test's.
    SingleInstanceOptions refusing_first = options();
    refusing_first.allow_peer = [&peers](const PeerCredentials& peer) {
        // Both ends of the connection are in this process, so the peer's id is our own.
        EXPECT_EQ(peer.pid, ::getpid());
        return peers++ > 0;
    };
    Inbox inbox;
    auto listener = running(claim(refusing_first, start_of("first")), inbox);
    ASSERT_TRUE(listener);
    // Whether this start sees its send fail depends on how soon the instance hangs up on it.
    (void)claim(options(), start_of("refused"));

    // A later start that finds the instance run by another user hands nothing over.
    SingleInstanceOptions distrusting = options();
    distrusting.allow_peer = [](const PeerCredentials&) { return false; };
    // The start checks the instance too. When it does not accept the peer it gets an error: it
    // neither sends its arguments nor becomes a second instance.
    auto refused = claim(distrusting, start_of("never sent"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::AccessDenied);

    EXPECT_TRUE(handed_over(claim(options(), start_of("admitted"))));
    // Connections are taken in order: once the last one is in, the others were dropped.
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("admitted")});
    // The listener is stopped before the sink is taken away and the log read, so no message can be
    // added during the comparison.
    listener.reset();
    core::set_log_sink(nullptr);
    // The distrusting start connected and then said nothing.
    EXPECT_EQ(log.warning_messages(),
              (std::vector<std::string>{"refused a hand-over from another user", "ignored a malformed hand-over"}));
}

TEST_F(SingleInstanceService, AMalformedMessageIsIgnored) {
    Inbox inbox;
    auto listener = running(claim(options(), start_of("first")), inbox);
    ASSERT_TRUE(listener);
    // A well-formed message to cut short: without its last three bytes, the length promises more
    // text than arrives.
    const std::string valid = encode_hand_over(start_of("x"));
    // The texts with zero bytes are built with an explicit length, since a plain literal would end
    // at the first zero. Bytes 7f ff ff ff announce 2,147,483,647 bytes, of which two follow.
    const std::string messages[] = {
        "",                                                   // connected, said nothing
        std::string("\x00\x00", 2),                           // a cut length
        std::string("\x7f\xff\xff\xff", 4) + "{}",            // longer than any command line
        valid.substr(0, valid.size() - 3),                    // a cut text
        framed("hello"),                                      // not JSON
        framed(R"({"arguments":1,"workingDirectory":"/"})"),  // not the record
        framed(R"({"arguments":[]})"),                        // no working directory
    };
    for (const auto& message : messages) send_raw(socket_path(), message);
    // A good start sent after the bad ones still gets through, and it is the only one in the
    // inbox: the bad messages neither stopped the listener nor were passed on.
    EXPECT_TRUE(handed_over(claim(options(), start_of("valid"))));
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("valid")});
}

TEST_F(SingleInstanceService, IdlePeersDoNotHoldUpAHandOver) {
    Inbox inbox;
    auto listener = running(claim(options(), start_of("first")), inbox);
    ASSERT_TRUE(listener);
    // Holding the descriptors keeps all twelve connections open and silent until the test ends.
    std::vector<core::UniqueFd> idle;
    idle.reserve(12);
    for (int i = 0; i < 12; ++i) idle.push_back(connect_to(socket_path()));
    // Six bytes are the whole length and the first two bytes of the text.
    send_raw(socket_path(), encode_hand_over(start_of("cut")).substr(0, 6));  // and one that stalls mid-message
    // Read one after another, each idle peer would hold it up for its whole deadline.
    EXPECT_TRUE(handed_over(claim(options(), start_of("prompt"))));
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("prompt")});
}

TEST_F(SingleInstanceService, APeerSilentPastItsDeadlineIsDropped) {
    test_support::RecordingLogSink log;
    auto sink = std::shared_ptr<core::LogSink>(&log, [](core::LogSink*) {});
    core::set_log_sink(sink);
    SingleInstanceOptions quick = options();
    // Short, so that the test does not have to sit through the normal deadline.
    quick.peer_deadline = std::chrono::milliseconds(100);
    Inbox inbox;
    auto listener = running(claim(quick, start_of("first")), inbox);
    ASSERT_TRUE(listener);

    const core::UniqueFd silent = connect_to(socket_path());
    // Limits the wait on the test's own side to ten seconds. If the listener never hung up, recv
    // would return -1 and the test would fail, not hang.
    const timeval limit{std::chrono::duration_cast<std::chrono::seconds>(kDeliveryTimeout).count(), 0};
    ASSERT_EQ(::setsockopt(silent.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit), 0);
    char byte = 0;
    // A result of 0 means that the other end closed the connection in an orderly way.
    EXPECT_EQ(::recv(silent.get(), &byte, 1, 0), 0) << "the listener did not hang up";
    listener.reset();
    core::set_log_sink(nullptr);
    EXPECT_EQ(log.warning_messages(), std::vector<std::string>{"ignored a malformed hand-over"});
}

TEST_F(SingleInstanceService, AtTheCapALaterPeerWaitsForAFreeSlot) {
    SingleInstanceOptions one_at_a_time = options();
    // With one slot, a single silent peer fills the listener. The deadline of a minute is far
    // longer than the test, so the slot is freed by the close below and not by the peer being
    // dropped.
    one_at_a_time.max_open_peers = 1;
    one_at_a_time.peer_deadline = std::chrono::minutes(1);
    Inbox inbox;
    auto listener = running(claim(one_at_a_time, start_of("first")), inbox);
    ASSERT_TRUE(listener);

    core::UniqueFd holding = connect_to(socket_path());
    // The hand-over succeeds although nothing has read it: the connection and its bytes wait in
    // the system until the listener takes them.
    EXPECT_TRUE(handed_over(claim(options(), start_of("waiting"))));
    // Nothing should arrive here, so this wait runs for its full 300 ms each time. It is kept
    // apart from the long delivery timeout for that reason.
    EXPECT_TRUE(inbox.wait_for(1, std::chrono::milliseconds(300)).empty());
    holding.close();  // the slot frees: the waiting start is read, not lost
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("waiting")});
}

TEST_F(SingleInstanceService, AFolderThatIsNotPrivateIsNarrowedOrRefused) {
    fs::create_directories(folder());
    // Mode 0755, as a folder made under a common umask would have. The claim takes it over and
    // narrows it to 0700 instead of failing.
    fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    Inbox inbox;
    auto listener = running(claim(options(), start_of("first")), inbox);
    struct stat info{};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    listener.reset();

    // A link could lead the socket anywhere; a path too long for a socket cannot be used.
    fs::create_directories(temp_ / "elsewhere");
    fs::create_directory_symlink(temp_ / "elsewhere", temp_ / "link");
    // The error names the link itself, and the folder it leads to stays empty: the claim stops
    // before it creates anything there.
    auto linked = claim({temp_ / "link"}, start_of("first"));
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().location, (temp_ / "link").string());
    EXPECT_TRUE(fs::is_empty(temp_ / "elsewhere"));

    // On Linux a socket address holds a path of at most 108 bytes. The folder's name alone has
    // 120, so the claim fails wherever the temporary folder lies.
    auto long_path = claim({temp_ / std::string(120, 'x')}, start_of("first"));
    ASSERT_FALSE(long_path);
    EXPECT_EQ(long_path.error().code, core::ErrorCode::NameTooLong);
}

TEST(SingleInstanceFolder, ComesFromTheRuntimeFolderElseTheCacheFolder) {
    struct Case {
        std::map<std::string, std::string, std::less<>> variables;
        std::optional<fs::path> expected;
    };
    // A variable counts only when it holds an absolute path: "run", "cache" and the empty text are
    // treated as not set. The search goes from the runtime folder to the cache folder and then to
    // .cache under HOME. With no variable at all there is no folder, and the result is empty, not
    // a guess.
    const Case cases[] = {
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"HOME", "/home/u"}}, "/run/user/1000/app.tervane.desktop"},
        {{{"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "/c"}, {"HOME", "/home/u"}}, "/c/app.tervane.desktop"},
        {{{"XDG_RUNTIME_DIR", ""}, {"HOME", "/home/u"}}, "/home/u/.cache/app.tervane.desktop"},
        {{{"XDG_CACHE_HOME", "cache"}, {"HOME", "/home/u"}}, "/home/u/.cache/app.tervane.desktop"},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const core::MapEnvironment environment(c.variables);
        EXPECT_EQ(single_instance_folder(environment), c.expected) << c.variables.size();
    }
}

// The normal start's use of the service: what it reads, when it hands over, and what it leaves.
class SingleInstanceStart : public ::testing::Test {
protected:
    // The program's own folder, the user's home and the runtime folder are kept apart, so a file
    // written to the wrong one shows up. The runtime folder leads to the same place as options(),
    // so a claim made directly and a start made through inputs() meet at one socket.
    SingleInstanceStart() {
        environment_.set("HOME", (temp_ / "user").string());
        environment_.set("TERVANE_HOME", home().string());
        environment_.set("XDG_RUNTIME_DIR", (temp_ / "run").string());
    }
    // The panic handler belongs to the whole process, so it is put back after each test and
    // nothing a start installed carries over to the next.
    ~SingleInstanceStart() override { core::set_panic_handler(core::write_panic_report); }

    fs::path home() const { return temp_ / "home"; }
    fs::path config() const { return home() / "config"; }
    SingleInstanceOptions options() const { return {temp_ / "run" / "app.tervane.desktop"}; }

    // The result points into the fixture, at its environment and its error stream, and is valid
    // only as long as the fixture lives.
    StartupInputs inputs(std::vector<std::string> arguments = {}) {
        StartupInputs in;
        in.arguments = std::move(arguments);
        in.environment = &environment_;
        in.executable_folder = temp_ / "app";
        in.errors = &errors_;
        return in;
    }
    void write_settings(const fs::path& file, bool single_instance) {
        Settings settings = default_settings();
        settings.general.single_instance = single_instance;
        test_support::write_file(file, write_settings_json(settings));
    }
    // The start of `arguments` as the running instance receives it.
    static SecondStart handed(std::vector<std::string> arguments) {
        // The program's own path goes in front, since inputs() does not include it. The working
        // folder is that of the test process.
        arguments.insert(arguments.begin(), core::current_executable_path()->string());
        return {std::move(arguments), fs::current_path().string()};
    }

    TempDir temp_{"tervane-single-start"};
    core::MapEnvironment environment_;
    std::ostringstream errors_;
};

TEST_F(SingleInstanceStart, ReadsTheSettingWithoutWritingAnything) {
    struct Case {
        std::string label;
        std::optional<bool> file, backup;  // absent: no such file
        bool broken_file;
        bool expected;
    };
    // settings.json decides when it can be read, whatever the backup says. A missing or broken
    // file gives way to the backup, and without a backup the default applies, which is on. The
    // second and third cases give the two files opposite values to show which one was read.
    const Case cases[] = {
        {"first start: the default", std::nullopt, std::nullopt, false, true},
        {"settings.json off", false, true, false, false},
        {"settings.json on", true, false, false, true},
        {"missing: the backup's", std::nullopt, false, false, false},
        {"broken: the backup's", std::nullopt, false, true, false},
        {"broken, no backup: the default", std::nullopt, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        // Each case starts from nothing, so a backup left by an earlier case cannot supply the
        // answer.
        fs::remove_all(home());
        if (c.file) write_settings(settings_file_path(config()), *c.file);
        if (c.broken_file) test_support::write_file(settings_file_path(config()), "{ not json");
        if (c.backup) write_settings(settings_backup_path(config()), *c.backup);
        const auto files = [&] {
            std::vector<fs::path> names;
            if (fs::exists(config()))
                for (const auto& entry : fs::directory_iterator(config())) names.push_back(entry.path());
            // A directory is listed in no fixed order, so the names are sorted before the two
            // lists are compared.
            std::sort(names.begin(), names.end());
            return names;
        };
        // Taken before the question is asked. Reading the setting must not repair, back up or
        // create a file, because at that point the start may still turn out to be a hand-over.
        const auto before = files();
        EXPECT_EQ(single_instance_requested(inputs()), c.expected) << c.label;
        EXPECT_EQ(files(), before) << c.label;
        EXPECT_EQ(fs::exists(home() / "logs"), false) << c.label;
    }
}

TEST_F(SingleInstanceStart, TheFirstStartBecomesTheInstanceAndALaterOneHandsOver) {
    Inbox inbox;
    InstanceCheck first = check_single_instance(inputs(), true);
    ASSERT_TRUE(first.listener);
    EXPECT_FALSE(first.handed_over);
    EXPECT_FALSE(first.failure);
    // The check returns the listener without starting it; that is left to the caller.
    first.listener->start(inbox.receiver());

    const InstanceCheck later = check_single_instance(inputs({"--select", "a.txt"}), true);
    EXPECT_TRUE(later.handed_over);
    EXPECT_FALSE(later.listener);
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{handed({"--select", "a.txt"})});

    // The second argument says whether the service is wanted at all. When it is false, nothing
    // happens, although an instance is running and could be reached.
    const InstanceCheck unwanted = check_single_instance(inputs(), false);
    EXPECT_FALSE(unwanted.handed_over || unwanted.listener || unwanted.failure);

    // Without a folder for the socket the start runs on its own.
    core::MapEnvironment bare;
    StartupInputs homeless = inputs();
    homeless.environment = &bare;
    const InstanceCheck alone = check_single_instance(homeless, true);
    EXPECT_FALSE(alone.handed_over || alone.listener);
    EXPECT_TRUE(alone.failure);
}

TEST_F(SingleInstanceStart, ALaterStartHandsOverBeforeItWritesAFile) {
    const std::string settings_text = [&] {
        write_settings(settings_file_path(config()), true);  // compact: a write-back would make it pretty
        return test_support::read_file(settings_file_path(config()));
    }();
    Inbox inbox;
    auto listener = running(claim(options(), start_of("first")), inbox);
    ASSERT_TRUE(listener);

    // The instance above was claimed directly, so run_app is the later start and has to return
    // with the hand-over's own exit code.
    EXPECT_EQ(run_app(inputs({"--settings"})), kHandedOverExitCode);
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{handed({"--settings"})});
    // The unchanged text shows that the settings were not written back, and the missing backup,
    // logs and data folders that the start ended before any of them was made.
    EXPECT_EQ(test_support::read_file(settings_file_path(config())), settings_text);
    EXPECT_FALSE(fs::exists(settings_backup_path(config())));
    EXPECT_FALSE(fs::exists(home() / "logs"));
    EXPECT_FALSE(fs::exists(home() / "data"));
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SingleInstanceStart, WithTheSettingOffEveryStartIsItsOwn) {
    write_settings(settings_file_path(config()), false);
    Inbox inbox;
    // An instance is listening on purpose: a start that ignored the setting would find it and hand
    // over.
    auto listener = running(claim(options(), start_of("first")), inbox);
    ASSERT_TRUE(listener);

    // This build has no shell: the start went on to build one, and handed nothing over.
    EXPECT_EQ(run_app(inputs({"--settings"})), kShellUnavailableExitCode);
    // Connections are taken in order, so a hand-over from run_app would stand before the marker.
    // The marker alone in the inbox shows that there was none.
    EXPECT_TRUE(handed_over(claim(options(), start_of("marker"))));
    EXPECT_EQ(inbox.wait_for(1), std::vector<SecondStart>{start_of("marker")});
}

}  // namespace
}  // namespace tervane::desktop
