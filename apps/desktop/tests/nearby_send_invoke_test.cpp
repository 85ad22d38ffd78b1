// The sending side through two tervane-invoke processes, each with its own home, on loopback:
// the receiver found by discovery, the code typed, the offer answered, the files compared; and a
// Python device posing as the receiver without knowing the code.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nearby_test_support.hpp"
#include "running_invoke.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using namespace std::chrono_literals;
using testing::answered_call;
using testing::job_ended;
using testing::job_in;
using testing::joined;
using testing::nearby_event;
using testing::RunningInvoke;
using testing::RunningPeer;

// Sets a sending and a receiving process on one machine against each other and checks each
// transfer from both ends. SetUp() starts the receiver first, because its discovery port must go
// into the sender's environment, then discovers it and keeps the result as target_. A send runs in
// a fixed order: read the receiver's current code, start the send, type the code at the sender,
// take the offer from the receiver's output, answer it, and wait for each side's job to end. The
// last test puts a scripted receiver in place of the real one.
constexpr std::string_view kNearby =
    R"({"host":"127.0.0.1","discoveryPort":0,"transferPort":0,"idleMs":1500,"proofWaitMs":20000,"answerWaitMs":20000)";

std::unique_ptr<RunningInvoke> start_device(const fs::path& home, const std::string& name,
                                            const std::string& extra = "") {
    fs::create_directories(home / "home");
    auto tool = std::make_unique<RunningInvoke>(
        home,
        std::vector<std::string>{"TERVANE_TEST_NEARBY=" + std::string(kNearby) + extra + "}",
                                 "HOME=" + (home / "home").string(), "XDG_CONFIG_HOME=" + (home / "xdg").string()});
    auto settings = answered_call(*tool, "get_settings", json::Value::object())["resolve"];
    // The name decides this: the device called "Receiver" is discoverable, the sender is not.
    settings["nearbyTransfer"]["discoverable"] = name == "Receiver";
    settings["nearbyTransfer"]["deviceName"] = name;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(answered_call(*tool, "update_settings", {{"settings", settings}}).contains("resolve"));
    return tool;
}

// Waits for a line that `wanted` accepts and gives the job in it, or nothing if no such line
// comes. Callers check the result before they dereference it.
std::optional<json::Value> job_of(RunningInvoke& tool, const std::function<bool(const std::string&)>& wanted) {
    const auto line = tool.line_where(wanted);
    if (!line) return std::nullopt;
    return json::parse(*line).value()["payload"]["job"];
}

// Holds the two processes and the discovered target for every test below. The helpers
// start_send(), send_and_pair() and answer() are the steps of a transfer in that order; tests that
// interfere between two steps call the commands themselves.
class NearbySend : public testing::StoreTest {
protected:
    // The receiver's discovery port is 0 in the configuration and known only once it runs, so its
    // status is read before the sender is started with that port as its search target.
    void SetUp() override {
        StoreTest::SetUp();
        receiver_ = start_device(root() / "receiver", "Receiver");
        const auto status = receiver_status();
        const std::string search = R"(,"discoveryTarget":"127.0.0.1:)" +
                                   std::to_string(status["discoveryPort"].get<int>()) + "\"";
        sender_ = start_device(root() / "sender", "Sender", search);
        const auto found = answered_call(*sender_, "discover_nearby_devices", json::Value::object())["resolve"];
        // Exactly one device must be found: none would leave found[0] without an element, and a
        // second would make the choice of target arbitrary.
        ASSERT_EQ(found.size(), 1u) << found.dump();
        target_ = found[0];
        ASSERT_EQ(target_["name"], "Receiver");
        fs::create_directories(destination());
    }
    json::Value receiver_status() {
        return answered_call(*receiver_, "get_nearby_status", json::Value::object())["resolve"];
    }
    fs::path source(const std::string& relative = "") const { return root() / "source" / relative; }
    fs::path destination() const { return root() / "dest"; }

    // A null target stands for the discovered one, so a test passes its own just when it wants an
    // altered copy. The whole answer is returned, since some callers want "resolve" and others
    // "reject".
    json::Value start_send(const std::vector<std::string>& paths, json::Value target = {}) {
        json::Value list = json::Value::array();
        for (const auto& path : paths) list.push_back(source(path).string());
        return answered_call(*sender_, "start_nearby_send",
                             {{"request", {{"target", target.is_null() ? target_ : target}, {"paths", list}}}});
    }
    // Starts a send and types the receiver's code; answers the session id and the offer's pairing id.
    std::pair<std::string, std::string> send_and_pair(const std::vector<std::string>& paths) {
        // Read anew for each send, because a code that has been used is replaced.
        const std::string code = receiver_status()["pairingCode"].get<std::string>();
        const auto session = start_send(paths)["resolve"];
        EXPECT_TRUE(session.is_object()) << joined(sender_->seen);
        const std::string id = session.value("id", "");
        // A null result means the code was taken for this session; whether it matched shows later,
        // in an offer at the receiver or a failed job at the sender.
        EXPECT_EQ(answered_call(*sender_, "confirm_nearby_pairing", {{"sessionId", id}, {"code", code}})["resolve"],
                  nullptr);
        const auto offer = receiver_->line_where(nearby_event("incomingOffer"));
        EXPECT_TRUE(offer) << joined(receiver_->seen);
        // Without an offer the pairing id is empty. The EXPECT above has already marked the test
        // as failed, and the caller still gets a pair to unpack.
        if (!offer) return {id, ""};
        return {id, json::parse(*offer).value()["payload"]["offer"]["pairingId"].get<std::string>()};
    }
    // The destination is sent with a refusal too; the decline test relies on `accept` alone.
    void answer(const std::string& pairing_id, bool accept) {
        answered_call(*receiver_, "respond_nearby_offer",
                      {{"pairingId", pairing_id}, {"accept", accept}, {"destination", destination().string()}});
    }
    // Lists folders and files relative to the destination, sorted so that the result can be
    // compared with a literal list.
    std::vector<std::string> received() const {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(destination()))
            names.push_back(item.path().lexically_relative(destination()).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file the pause and the kill can catch in the middle.
    void write_large(const std::string& name) {
        fs::create_directories(source());
        std::ofstream out(source(name), std::ios::binary);
        // 128 blocks of 1 MiB make 134,217,728 bytes, the 128u << 20 that the pause test compares
        // with.
        std::string block(1 << 20, 'z');
        for (int i = 0; i < 128; ++i) out << block;
    }

    std::unique_ptr<RunningInvoke> receiver_, sender_;
    json::Value target_;
};

// Covers nested and empty folders, an empty file, a large one and a file at top level, with
// contents, sub-second times and the job's counts checked at the end.
TEST_F(NearbySend, ATreeArrivesByteForByteWithItsTimes) {
    fs::create_directories(source("Top/Sub"));
    fs::create_directories(source("Top/Empty"));
    testing::write_file(source("Top/empty.txt"), "");
    // 65,537 is 64 KiB plus one byte.
    std::string big(65'537, '\0');
    // The i / 255 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is 1792 + 1 = 1793, which is 1 in the low eight bits. Swapped or shifted pieces would
    // then show up in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 255);
    testing::write_file(source("Top/Sub/big.bin"), big);
    testing::write_file(source("note.txt"), "note");
    ::timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 123'000'000}};
    // Set after the writes, which would otherwise reset the modification times.
    for (const auto* name : {"Top/empty.txt", "Top/Sub/big.bin", "note.txt"})
        ASSERT_EQ(::utimensat(AT_FDCWD, source(name).c_str(), times, 0), 0);

    const auto [session, pairing] = send_and_pair({"Top", "note.txt"});
    answer(pairing, true);
    const auto sent = job_of(*sender_, job_ended);
    ASSERT_TRUE(sent) << joined(sender_->seen);
    EXPECT_EQ((*sent)["status"], "completed") << sent->dump();
    // The session id from the start call is also the id of the sender's job, so it can be used for
    // pause and cancel.
    EXPECT_EQ((*sent)["id"], session);
    EXPECT_EQ((*sent)["direction"], "send");
    EXPECT_EQ((*sent)["peerName"], "Receiver");
    // The six are Top, Top/Sub, Top/Empty, big.bin, empty.txt and note.txt.
    EXPECT_EQ((*sent)["completedItems"], 6) << "folders counted once the transfer completes";
    // 65,537 for big.bin, 0 for empty.txt and 4 for note.txt.
    EXPECT_EQ((*sent)["transferredBytes"], 65'537 + 4);
    EXPECT_EQ((*sent)["error"], nullptr);
    const auto got = job_of(*receiver_, job_ended);
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["status"], "completed");
    EXPECT_EQ(received(), (std::vector<std::string>{"Top", "Top/Empty", "Top/Sub", "Top/Sub/big.bin", "Top/empty.txt",
                                                    "note.txt"}));
    EXPECT_EQ(testing::read_file(destination() / "Top/Sub/big.bin"), big);
    EXPECT_EQ(testing::read_file(destination() / "note.txt"), "note");
    struct stat info{};
    ASSERT_EQ(::stat((destination() / "Top/Sub/big.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1'700'000'000);
    // Fails if times are carried in whole seconds.
    EXPECT_EQ(info.st_mtim.tv_nsec, 123'000'000);
    // A finished session takes no more codes, whatever the code is.
    EXPECT_EQ(answered_call(*sender_, "confirm_nearby_pairing",
                            {{"sessionId", session}, {"code", "123456"}})["reject"]["message"],
              "That Nearby Transfer pairing session is no longer active.");
}

TEST_F(NearbySend, DeclineWrongCodeAndBadStartsEndAsTheirTextsSay) {
    testing::write_file(source("a.txt"), "a");
    auto [declined, pairing] = send_and_pair({"a.txt"});
    answer(pairing, false);
    auto job = job_of(*sender_, job_ended);
    ASSERT_TRUE(job);
    EXPECT_EQ((*job)["status"], "declined");
    EXPECT_EQ((*job)["error"], "The receiver declined the transfer.");
    EXPECT_EQ((*job)["errorCode"], "DECLINED");
    // The receiver's job is awaited as well, so its next code is read after this transfer has
    // ended there.
    ASSERT_TRUE(job_of(*receiver_, job_ended));

    const std::string code = receiver_status()["pairingCode"].get<std::string>();
    // Two candidates ensure a wrong code: if the real one is "000000" then "000001" is typed,
    // otherwise "000000" is.
    const std::string wrong = code == "000000" ? "000001" : "000000";
    struct Typed {
        std::string code;
        std::string error;
    };
    // The first code is well formed but does not match, the second is not six digits. Both end the
    // session with the same error code and different texts, so each try needs a start of its own.
    for (const auto& typed : {Typed{wrong, "The pairing code did not match the receiver's code."},
                              Typed{"12 34", "Enter the 6-digit code displayed on the receiving device."}}) {
        const auto session = start_send({"a.txt"})["resolve"];
        (void)answered_call(*sender_, "confirm_nearby_pairing", {{"sessionId", session["id"]}, {"code", typed.code}});
        job = job_of(*sender_, job_ended);
        ASSERT_TRUE(job);
        EXPECT_EQ((*job)["status"], "failed");
        EXPECT_EQ((*job)["error"], typed.error);
        EXPECT_EQ((*job)["errorCode"], "PAIRING_FAILED");
    }

    const auto own_id = answered_call(*sender_, "get_nearby_status", json::Value::object())["resolve"]["deviceId"];
    // Each copy differs from the real target in one field, so the refusal can be put down to that
    // field.
    json::Value self = target_, newer = target_;
    self["deviceId"] = own_id;
    newer["protocolVersion"] = 2;
    json::Value closed = target_;
    // Relies on nothing listening on port 1 of the loopback address, so that the connection fails.
    closed["port"] = 1;
    struct Start {
        json::Value target;
        std::vector<std::string> paths;
        std::string code;
        std::string message;
    };
    const Start starts[] = {
        {self, {"a.txt"}, "INVALID_INPUT", "You cannot send files to this device."},
        {newer, {"a.txt"}, "PROTOCOL_MISMATCH", "The other device uses an incompatible Nearby Transfer version."},
        {target_, {}, "INVALID_INPUT", "Select at least one file or folder to send."},
        {target_, {"gone.txt"}, "NOT_FOUND", "One of the selected items no longer exists."},
        {closed, {"a.txt"}, "NETWORK_UNAVAILABLE", "Could not connect to the nearby device."},
    };
    // The sends above have left jobs in the list, so the count is compared with this one and not
    // with zero.
    const auto before = answered_call(*sender_, "list_nearby_transfers", json::Value::object())["resolve"].size();
    for (const auto& start : starts) {
        // These errors come back from the start call itself; no job event is awaited.
        const auto refused = start_send(start.paths, start.target)["reject"];
        EXPECT_EQ(refused["code"], start.code) << refused.dump();
        EXPECT_EQ(refused["message"], start.message);
    }
    EXPECT_EQ(start_send({"a.txt"}, newer)["reject"]["detail"], "remote protocol 2, local protocol 1");
    EXPECT_EQ(answered_call(*sender_, "list_nearby_transfers", json::Value::object())["resolve"].size(), before)
        << "a refused start leaves no job";
}

// The file is changed after start_send() has returned and before the code is typed, so the offer
// describes the old file while the bytes are read later. A different file at the path, or too few
// bytes, must fail the job; extra bytes must be left out.
TEST_F(NearbySend, ASourceChangedAfterTheOfferIsNeverSentInItsPlace) {
    struct Case {
        std::string change;
        std::string status;
        std::string error;
    };
    const Case cases[] = {
        {"replaced", "failed", "The source file changed while it was being sent."},
        {"fifo", "failed", "The source file changed while it was being sent."},
        {"link", "failed", "The source file changed while it was being sent."},
        {"shrunk", "failed", "The source file changed while it was being sent."},
        {"grown", "completed", ""},
    };
    for (const auto& c : cases) {
        // Clears what the previous round left at the path. Writing through a leftover fifo would
        // block with no reader, and writing through the link would change other.txt. In the first
        // round there is nothing to remove, which is no error.
        fs::remove(source("a.txt"));
        testing::write_file(source("a.txt"), "abcdef");
        testing::write_file(source("other.txt"), "other!");
        const std::string code = receiver_status()["pairingCode"].get<std::string>();
        const auto session = start_send({"a.txt"})["resolve"];
        // In place, the same file: only its size changes.
        if (c.change == "shrunk") testing::write_file(source("a.txt"), "abc");
        if (c.change == "grown") testing::write_file(source("a.txt"), "abcdefgh");
        if (c.change == "fifo" || c.change == "link") fs::remove(source("a.txt"));
        // Another file of the same size moved into its place.
        if (c.change == "replaced") {
            // "ABCDEF" is six bytes like "abcdef", so a comparison of sizes would not notice the
            // swap; the rename puts a different file at the same path.
            testing::write_file(source("new.txt"), "ABCDEF");
            fs::rename(source("new.txt"), source("a.txt"));
        }
        if (c.change == "fifo") {
            // Opening a fifo for reading normally blocks until a writer comes, and none does here,
            // so the sender has to get past it for the job to end.
            ASSERT_EQ(::mkfifo(source("a.txt").c_str(), 0600), 0);
        }
        // The link's target also holds six bytes, so its size gives nothing away.
        if (c.change == "link") fs::create_symlink(source("other.txt"), source("a.txt"));
        (void)answered_call(*sender_, "confirm_nearby_pairing", {{"sessionId", session["id"]}, {"code", code}});
        const auto offer = receiver_->line_where(nearby_event("incomingOffer"));
        ASSERT_TRUE(offer) << c.change;
        answer(json::parse(*offer).value()["payload"]["offer"]["pairingId"].get<std::string>(), true);
        const auto job = job_of(*sender_, job_ended);
        ASSERT_TRUE(job) << c.change;
        EXPECT_EQ((*job)["status"], c.status) << c.change << job->dump();
        if (!c.error.empty()) {
            EXPECT_EQ((*job)["error"], c.error) << c.change;
        }
        // Takes this round's line and makes sure the receiver is done before the destination is
        // inspected and removed.
        ASSERT_TRUE(job_of(*receiver_, job_ended));
        if (c.status == "failed") {
            EXPECT_TRUE(received().empty()) << c.change;
        } else {
            // The offer declared six bytes, so "abcdefgh" arrives as "abcdef".
            EXPECT_EQ(testing::read_file(destination() / "a.txt"), "abcdef") << "only the offered bytes";
        }
        // The next round's check for an empty destination would otherwise find this round's file.
        fs::remove_all(destination());
        fs::create_directories(destination());
    }
}

TEST_F(NearbySend, CancelWhileWaitingForTheCodeAndWhileSending) {
    testing::write_file(source("a.txt"), "a");
    const auto session = start_send({"a.txt"})["resolve"];
    // No code has been typed yet, so the cancel has to end a session that is still waiting for the
    // user.
    EXPECT_EQ(answered_call(*sender_, "cancel_nearby_transfer", {{"jobId", session["id"]}})["resolve"], nullptr);
    auto job = job_of(*sender_, job_ended);
    ASSERT_TRUE(job);
    EXPECT_EQ((*job)["status"], "cancelled");
    EXPECT_EQ((*job)["error"], "The transfer was cancelled.");
    EXPECT_EQ(answered_call(*sender_, "confirm_nearby_pairing",
                            {{"sessionId", session["id"]}, {"code", "123456"}})["reject"]["message"],
              "That Nearby Transfer pairing session is no longer active.");

    write_large("large.bin");
    const auto [id, pairing] = send_and_pair({"large.bin"});
    answer(pairing, true);
    ASSERT_TRUE(job_of(*sender_, job_in({"transferring"})));
    (void)answered_call(*sender_, "pause_nearby_transfer", {{"jobId", id}, {"paused", true}});
    // The pause holds the transfer in the middle, so it cannot complete before the cancel is sent.
    ASSERT_TRUE(job_of(*sender_, job_in({"paused"})));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(answered_call(*sender_, "cancel_nearby_transfer", {{"jobId", id}})["resolve"], nullptr);
    job = job_of(*sender_, job_ended);
    ASSERT_TRUE(job);
    EXPECT_EQ((*job)["status"], "cancelled");
    // One second is less than the 1500 ms idle limit set in kNearby, so a cancel that waited that
    // limit out would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    const auto got = job_of(*receiver_, job_ended);
    ASSERT_TRUE(got) << joined(receiver_->seen);
    // The two sides report differently: the sender's job is cancelled, while for the receiver the
    // transfer broke off.
    EXPECT_EQ((*got)["status"], "failed");
    EXPECT_TRUE(received().empty());
}

TEST_F(NearbySend, APauseLongerThanTheFrameDeadlineHoldsAndResumes) {
    write_large("large.bin");
    const auto [id, pairing] = send_and_pair({"large.bin"});
    answer(pairing, true);
    ASSERT_TRUE(job_of(*sender_, job_in({"transferring"})));
    // Some bytes have reached the receiver before the pause, so the counts below have something to
    // agree on: a fast build can otherwise pause before the first frame.
    const auto receiving = [&] {
        return answered_call(*receiver_, "list_nearby_transfers", json::Value::object())["resolve"];
    };
    const auto received_some = [&] {
        const auto jobs = receiving();
        // The list is checked for emptiness first, since jobs[0] needs an element.
        return !jobs.empty() && jobs[0]["transferredBytes"].get<std::uint64_t>() > 0;
    };
    // Polls for up to 250 * 20 ms, about 5 s, and goes on without a failure of its own if nothing
    // has arrived.
    for (int i = 0; i < 250 && !received_some(); ++i) std::this_thread::sleep_for(20ms);
    (void)answered_call(*sender_, "pause_nearby_transfer", {{"jobId", id}, {"paused", true}});
    const auto paused = job_of(*sender_, job_in({"paused"}));
    ASSERT_TRUE(paused);
    // Twice the receiver's 1.5 s frame deadline.
    std::this_thread::sleep_for(3s);
    const auto jobs = receiving();
    ASSERT_EQ(jobs.size(), 1u);
    // The receiver's job keeps the status "transferring" during the sender's pause; a deadline
    // that ignored the pause would have ended it by now.
    EXPECT_EQ(jobs[0]["status"], "transferring") << jobs.dump();
    const auto received_bytes = jobs[0]["transferredBytes"].get<std::uint64_t>();
    // Fewer bytes than the whole file shows that the pause took hold midway and not after the last
    // byte.
    EXPECT_LT(received_bytes, 128u << 20);
    // The sender's count follows what it wrote: never behind what the receiver has.
    const auto sending = answered_call(*sender_, "list_nearby_transfers", json::Value::object())["resolve"];
    ASSERT_EQ(sending.size(), 1u);
    EXPECT_GT(sending[0]["transferredBytes"].get<std::uint64_t>(), 0u) << sending.dump();
    // The receiver was asked first and the sender is paused, so the sender's count must be at
    // least as high.
    EXPECT_GE(sending[0]["transferredBytes"].get<std::uint64_t>(), received_bytes) << sending.dump();
    (void)answered_call(*sender_, "pause_nearby_transfer", {{"jobId", id}, {"paused", false}});
    const auto sent = job_of(*sender_, job_ended);
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["status"], "completed") << sent->dump();
    ASSERT_TRUE(job_of(*receiver_, job_ended));
    // The resumed transfer must deliver the full length, with nothing lost around the pause.
    EXPECT_EQ(fs::file_size(destination() / "large.bin"), 128u << 20);
}

TEST_F(NearbySend, ASenderKilledMidFileLeavesNothingAtTheReceiver) {
    write_large("large.bin");
    const auto [id, pairing] = send_and_pair({"large.bin"});
    answer(pairing, true);
    ASSERT_TRUE(job_of(*sender_, job_in({"transferring"})));
    (void)answered_call(*sender_, "pause_nearby_transfer", {{"jobId", id}, {"paused", true}});
    // Waiting for "paused" makes sure the process is killed with the file partly sent.
    ASSERT_TRUE(job_of(*sender_, job_in({"paused"})));
    sender_->kill();
    // With the sender gone, the receiver has to notice the loss by itself, end the job and remove
    // the partial file.
    const auto got = job_of(*receiver_, job_ended);
    ASSERT_TRUE(got) << joined(receiver_->seen);
    EXPECT_EQ((*got)["status"], "failed");
    EXPECT_TRUE(received().empty());
}

TEST_F(NearbySend, AReceiverThatDoesNotKnowTheCodeGetsNoFileByte) {
    testing::write_file(source("secret.txt"), "secret");
    for (const std::string mode : {"guess", "no-reveal", "no-commitment"}) {
        // One port file per mode, so the wait below cannot be satisfied by the file of an earlier
        // round.
        const fs::path port_file = root() / ("port-" + mode);
        RunningPeer fake(
            root(), {{"certDir", (root() / "fake-cert").string()}, {"portFile", port_file.string()}, {"mode", mode}},
            "nearby_fake_receiver.py");
        // Waits up to 200 * 50 ms, 10 s, for the script to publish the port it listens on.
        for (int i = 0; i < 200 && !fs::exists(port_file); ++i) std::this_thread::sleep_for(50ms);
        json::Value fake_target = target_;
        // Just the port changes; the name, device id and other fields remain those of the real
        // receiver.
        fake_target["port"] = std::stoi(testing::read_file(port_file));
        const auto session = start_send({"secret.txt"}, fake_target)["resolve"];
        ASSERT_TRUE(session.is_object()) << joined(sender_->seen);
        (void)answered_call(*sender_, "confirm_nearby_pairing", {{"sessionId", session["id"]}, {"code", "000000"}});
        const auto job = job_of(*sender_, job_ended);
        ASSERT_TRUE(job);
        EXPECT_EQ((*job)["status"], "failed") << mode;
        EXPECT_EQ((*job)["error"], "The receiving device could not confirm the pairing code.") << mode;
        EXPECT_EQ((*job)["errorCode"], "PAIRING_FAILED");
        const auto seen = fake.result()["seen"];
        // Exactly two messages may reach the impostor, the hello and the proof. An offer or file
        // data would be a third, so the count shows that the sender stopped when the code was not
        // confirmed.
        ASSERT_EQ(seen.size(), 2u) << mode << seen.dump();
        EXPECT_EQ(seen[0]["type"], "clientHello");
        EXPECT_EQ(seen[1]["type"], "clientProof");
    }
}

}  // namespace
}  // namespace tervane::desktop
