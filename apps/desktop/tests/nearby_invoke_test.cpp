// The receiving side through tervane-invoke, with a Python TLS peer (nearby_peer.py) as the
// sending device on loopback: pairing, the offer, the user's answer, the files, and the faults a
// sender can bring.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nearby_test_support.hpp"
#include "running_invoke.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::job_ended;
using testing::joined;
using testing::nearby_event;
using testing::RunningInvoke;
using testing::RunningPeer;

// Runs one receiving process and plays senders against it, comparing what the peer saw, what the
// tool reported and what lies on disk. start() launches the process with short deadlines and makes
// it discoverable; spec() describes a sender using the port and code of that moment; run() plays
// it and, if asked, accepts the offer. Events are read from the tool's output lines by waiting for
// a matching one, so a test must take the lines of one transfer before it waits for the next.
// tool_ is shared by these helpers, and start() has to come before them.
class NearbyInvoke : public testing::StoreTest {
protected:
    // Port 0 lets the system pick free ports, which status() then reports. A second call reuses
    // the same root, so stored state carries over, but the new process is built before the
    // assignment drops the old one; the restart test therefore calls finish() first.
    void start(int answer_wait_ms = 20000) {
        fs::create_directories(root() / "home");
        tool_ = std::make_unique<RunningInvoke>(
            root(), std::vector<std::string>{
                        R"(TERVANE_TEST_NEARBY={"host":"127.0.0.1","discoveryPort":0,"transferPort":0,)"
                        R"("idleMs":1500,"proofWaitMs":1500,"answerWaitMs":)" +
                            std::to_string(answer_wait_ms) + "}",
                        "HOME=" + (root() / "home").string(), "XDG_CONFIG_HOME=" + (root() / "xdg").string()});
        ASSERT_TRUE(tool_->started());
        // The settings are read, changed and written back whole, so the other values stay as the
        // tool gave them.
        auto settings = answered_call(*tool_, "get_settings", json::Value::object())["resolve"];
        settings["nearbyTransfer"]["discoverable"] = true;
        settings["nearbyTransfer"]["deviceName"] = "Receiver";
        ASSERT_TRUE(answered_call(*tool_, "update_settings", {{"settings", settings}}).contains("resolve"));
    }
    json::Value status() { return answered_call(*tool_, "get_nearby_status", json::Value::object())["resolve"]; }

    // Port and pairing code are read at the time of the call. A correct proof replaces the code,
    // so a spec is good for one run and should be made just before it. Another `cert` folder gives
    // the same device id a different certificate.
    json::Value spec(std::string mode, json::Value entries, json::Value files, const std::string& cert = "cert") {
        const auto now = status();
        return {{"port", now["transferPort"]}, {"code", now["pairingCode"]}, {"certDir", (root() / cert).string()},
                {"deviceId", "peer-device"},   {"mode", std::move(mode)},    {"entries", std::move(entries)},
                {"files", std::move(files)}};
    }
    // The content and the digest word go to the peer script separately, which lets a case pair
    // good content with a digest that is wrong or left out.
    static json::Value file(const std::string& path, const std::string& content, const std::string& digest = "right") {
        return {{"relativePath", path}, {"content", content}, {"digest", digest}};
    }
    // The declared size is independent of what file() later carries, so a manifest and the bytes
    // sent can be made to disagree.
    static json::Value entry(const std::string& path, std::size_t size, bool folder = false) {
        return {{"relativePath", path}, {"isDir", folder}, {"size", size}};
    }

    // Runs the peer; answers its offer (when one comes) by accepting into `destination`.
    json::Value run(const json::Value& peer_spec, bool answer = true, bool always_allow = false) {
        fs::create_directories(destination());
        // The peer has to be running before the offer is awaited, since its connection is what
        // causes the offer. With `answer` false no offer line is read here, and one that was
        // printed stays for a later line_where to find.
        RunningPeer peer(root(), peer_spec);
        if (answer) {
            const auto offer = tool_->line_where(nearby_event("incomingOffer"));
            EXPECT_TRUE(offer) << joined(tool_->seen);
            if (offer) {
                const auto id = json::parse(*offer).value()["payload"]["offer"]["pairingId"];
                // The id sent here differs on purpose from the peer's own "peer-device"; the
                // always-allow test checks which of the two gets stored.
                answered_call(*tool_, "respond_nearby_offer",
                              {{"pairingId", id},
                               {"accept", true},
                               {"destination", destination().string()},
                               {"alwaysAllow", always_allow},
                               {"senderDeviceId", "spoofed-id"}});
            }
        }
        return peer.result();
    }
    // Gives the job from the next matching line, or nothing if none comes. The loops call it once
    // per transfer to stay in step with the tool's output.
    std::optional<json::Value> ended_job() {
        const auto line = tool_->line_where(job_ended);
        if (!line) return std::nullopt;
        return json::parse(*line).value()["payload"]["job"];
    }
    fs::path destination() const { return root() / "dest"; }
    // Folders are listed as well as files, and the names are sorted because directory order is
    // unspecified. The iterator does not enter symbolic links to directories, so a planted link
    // shows up as a single name.
    std::vector<std::string> received() const {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(destination()))
            names.push_back(item.path().lexically_relative(destination()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<RunningInvoke> tool_;
};

TEST_F(NearbyInvoke, ReceivesAcceptedFilesAndKeepsItsIdentityOverARestart) {
    start();
    const auto first_code = status()["pairingCode"].get<std::string>();
    // The manifest names the folder, a five-byte file and an empty one, while the file list
    // carries the two files alone: the folder and the empty file must still appear at the
    // destination.
    const auto out = run(spec("normal", {entry("Album", 0, true), entry("Album/a.txt", 5), entry("empty", 0)},
                              {file("Album/a.txt", "hello"), file("empty", "")}));
    EXPECT_EQ(out["revealOk"], true) << out.dump();
    EXPECT_EQ(out["seen"].back()["type"], "transferCompleteAck") << out.dump();
    const auto job = ended_job();
    ASSERT_TRUE(job) << joined(tool_->seen);
    EXPECT_EQ((*job)["status"], "completed");
    EXPECT_EQ(received(), (std::vector<std::string>{"Album", "Album/a.txt", "empty"}));
    EXPECT_EQ(testing::read_file(destination() / "Album" / "a.txt"), "hello");
    struct stat info{};
    ASSERT_EQ(::stat((destination() / "empty").c_str(), &info), 0);
    // 86400 is one day after the epoch, which a file left with its time of writing would not show.
    EXPECT_EQ(info.st_mtime, 86400);
    EXPECT_NE(status()["pairingCode"].get<std::string>(), first_code) << "a used code is replaced";

    ASSERT_EQ(::stat((root() / "data" / "nearby-identity.pem").c_str(), &info), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The first process has to end before start() opens the same root again, or two processes
    // would share one identity file.
    EXPECT_EQ(tool_->finish(), 0);
    start();
    fs::remove_all(destination());
    const auto again = run(spec("normal", {entry("b.txt", 1)}, {file("b.txt", "b")}));
    EXPECT_EQ(again["serverFingerprint"], out["serverFingerprint"]) << "the same certificate after the restart";
}

// One process serves the whole table, so each refusal must also leave the receiver able to take
// the next connection. No offer is answered here, because the peer should be turned away before
// the user is asked.
TEST_F(NearbyInvoke, BadInputEndsTheConnectionWithItsTextAndMakesNoJob) {
    start();
    struct Case {
        std::string mode;
        json::Value entries;
        std::string raw;  // sent in place of clientHello
        std::string message;
    };
    // The path with a zero byte is built with an explicit length of 3; without it the string would
    // end after "a" and be an ordinary path.
    const std::vector<Case> cases = {
        {"raw", {}, "0000000003", "The connection sent an unexpected message."},
        {"raw", {}, "ffffffff01", "The connection sent an oversized message."},
        {"raw", {}, "0001000101", "The connection sent an oversized message."},  // a hello over 64 KiB
        {"raw", {}, "00000002017b7b", "The connection sent an invalid message."},
        {"legacy-proof", {entry("a", 1)}, "", "The pairing code did not match the receiver's code."},
        {"normal", {entry("../a", 1)}, "", "The transfer contains an unsafe path."},
        {"normal", {entry("/etc/x", 1)}, "", "The transfer contains an absolute path."},
        {"normal", {entry(std::string("a\0b", 3), 1)}, "", "The transfer contains an invalid path."},
        {"normal", {entry("a", 1), entry("a", 1)}, "", "The transfer offer contains duplicate paths."},
        {"hello-only", {}, "", "Pairing timed out."},
    };
    // Cases with {} for entries hold a null value, which is turned into an empty array so that the
    // peer gets a list in either case.
    for (const auto& c : cases) {
        // Made just before each run: a correct proof replaces the code.
        auto peer_spec = spec(c.mode, c.entries.is_null() ? json::Value::array() : c.entries, json::Value::array());
        peer_spec["raw"] = c.raw;
        const auto out = run(peer_spec, false);
        // back() needs a non-empty array, so a peer that saw nothing must stop the test here.
        ASSERT_FALSE(out["seen"].empty()) << out.dump();
        const auto& last = out["seen"].back();
        EXPECT_EQ(last.value("type", ""), "transferError") << c.mode << c.raw << out.dump();
        EXPECT_EQ(last.value("message", ""), c.message) << out.dump();
    }
    // A client that says nothing is closed after the wait, without a message.
    const auto idle = run(spec("idle", {}, {}), false);
    // One message was seen before the close, and no transferError came after it.
    EXPECT_EQ(idle["seen"].size(), 1u) << idle.dump();
    EXPECT_EQ(idle["closed"], true);
    EXPECT_TRUE(fs::is_empty(destination()));
    const auto jobs = answered_call(*tool_, "list_nearby_transfers", json::Value::object());
    EXPECT_EQ(jobs["resolve"], json::Value::array()) << "no job for a refused connection";
}

// Each case offers the same manifest and is accepted, then goes wrong while files are being sent.
// The job must fail with the exact text, and the destination must look as it did before the
// transfer.
TEST_F(NearbyInvoke, FaultsMidTransferFailTheJobAndLeaveNothingBehind) {
    start();
    const fs::path outside = root() / "outside";
    fs::create_directories(outside);
    struct Case {
        std::string mode;
        std::vector<json::Value> files;
        std::string error;
    };
    // The sizes match the usual contents, 3 for "aaa" and 4 for "bbbb", so a case fails through
    // its own fault and not through a wrong length.
    const json::Value entries = {entry("Photos", 0, true), entry("Photos/a.txt", 3), entry("Photos/b.txt", 4)};
    // The third case sends one file twice, although its bytes and digest are right both times. The
    // last one sends a folder's manifest entry as if it were a file.
    const std::vector<Case> cases = {
        {"normal", {file("Photos/a.txt", "aaa", "wrong")}, "The incoming file did not match the manifest."},
        {"normal", {file("Photos/a.txt", "aaa", "none")}, "The incoming file did not match the manifest."},
        {"normal",
         {file("Photos/a.txt", "aaa"), file("Photos/a.txt", "aaa")},
         "The incoming file did not match the manifest."},
        {"early-complete", {file("Photos/a.txt", "aaa")}, "The incoming transfer ended before every file arrived."},
        {"drop", {file("Photos/a.txt", "aaa"), file("Photos/b.txt", "bbbb")}, "The connection was interrupted."},
        {"cut-header", {file("Photos/a.txt", "aaa"), file("Photos/b.txt", "bbbb")}, "The connection was interrupted."},
        {"data-first", {}, "The incoming transfer sent an unexpected data frame."},
        {"extra-byte", {file("Photos/a.txt", "aaa")}, "The incoming file exceeded its declared size."},
        {"early-end", {file("Photos/a.txt", "aaa")}, "The incoming transfer sent an unexpected frame."},
        {"normal", {file("Photos/zzz.txt", "aaa")}, "The incoming transfer referenced an unknown file."},
        {"normal", {file("Photos", "")}, "The incoming file did not match the manifest."},
    };
    // A link planted where the top-level folder would go is never followed: the folder gets a
    // free name, and what the link points at stays as it was.
    fs::create_directories(destination());
    fs::create_directory_symlink(outside, destination() / "Photos");
    for (const auto& c : cases) {
        (void)run(spec(c.mode, entries, c.files));
        const auto job = ended_job();
        ASSERT_TRUE(job) << joined(tool_->seen);
        EXPECT_EQ((*job)["status"], "failed") << c.mode;
        EXPECT_EQ((*job)["error"], c.error) << c.mode;
        // The single name left is the planted link itself. A leftover folder such as "Photos (2)",
        // or a partial file, would add a name and fail the comparison.
        EXPECT_EQ(received(), (std::vector<std::string>{"Photos"})) << c.mode;
        EXPECT_TRUE(fs::is_empty(outside));
    }
    (void)run(spec("normal", entries, {file("Photos/a.txt", "aaa"), file("Photos/b.txt", "bbbb")}));
    ASSERT_TRUE(ended_job());
    // The number is still 2 after eleven failed transfers, so none of them kept hold of a name.
    EXPECT_EQ(received(), (std::vector<std::string>{"Photos", "Photos (2)", "Photos (2)/a.txt", "Photos (2)/b.txt"}));
    EXPECT_TRUE(fs::is_empty(outside));
}

// Three transfers share one process: the first is accepted with always-allow, the second repeats
// its certificate and must need no answer, the third brings another certificate under the same id
// and must be asked about.
TEST_F(NearbyInvoke, AlwaysAllowPinsTheCertificateTheSenderShowed) {
    start();
    (void)run(spec("normal", {entry("one", 1)}, {file("one", "1")}), true, true);
    // Waiting for the job to end also takes its line, so the next ended_job() reports the second
    // transfer.
    ASSERT_TRUE(ended_job());
    const auto settings = answered_call(*tool_, "get_settings", json::Value::object())["resolve"];
    // The pending offer's own device id, not the id the call named.
    EXPECT_EQ(settings["nearbyTransfer"]["allowedDevices"], json::Value::array({"peer-device"}));

    // The same device with the same certificate comes in unasked, into the default folder.
    const auto unasked = run(spec("normal", {entry("two", 1)}, {file("two", "2")}), false);
    EXPECT_EQ(unasked["seen"].back()["type"], "transferCompleteAck") << unasked.dump();
    const auto job = ended_job();
    ASSERT_TRUE(job);
    EXPECT_EQ((*job)["status"], "completed");
    // HOME was set to root/home in start(), which puts the default folder there and apart from
    // destination().
    EXPECT_TRUE(fs::exists(root() / "home" / "Downloads" / "two"));

    // Another certificate under that id is asked about again.
    (void)run(spec("normal", {entry("three", 1)}, {file("three", "3")}, "other-cert"), true);
    ASSERT_TRUE(ended_job());
    // Arrival in destination() shows that the answer given in run() decided the folder, since an
    // unasked transfer would have gone to Downloads.
    EXPECT_TRUE(fs::exists(destination() / "three"));
}

TEST_F(NearbyInvoke, AnOfferNobodyAnswersIsCancelledAtItsDeadlineAndCancelClosesAWaitingOne) {
    // The wait for an answer is cut from 20 s to 1.5 s so that the first offer runs out quickly.
    // It also limits the second offer, which has to be cancelled within that time.
    start(1500);
    const auto out = run(spec("normal", {entry("late", 1)}, {file("late", "x")}), false);
    EXPECT_EQ(out["seen"].size(), 1u) << "no offerDecision: " << out.dump();
    ASSERT_TRUE(tool_->line_where(nearby_event("incomingResolved"))) << joined(tool_->seen);
    auto job = ended_job();
    ASSERT_TRUE(job);
    EXPECT_EQ((*job)["status"], "cancelled");
    EXPECT_EQ((*job)["error"], "The incoming request was cancelled.");
    // That offer's line is taken, so the one awaited next is the second offer's.
    ASSERT_TRUE(tool_->line_where(nearby_event("incomingOffer")));

    fs::create_directories(destination());
    // The peer is started directly because run() would either answer the offer or collect the
    // result, and the cancel has to come between the two.
    RunningPeer peer(root(), spec("linger", {entry("soon", 1)}, {file("soon", "x")}));
    const auto offer = tool_->line_where(nearby_event("incomingOffer"));
    ASSERT_TRUE(offer);
    const auto id = json::parse(*offer).value()["payload"]["offer"]["pairingId"];
    // Taken before the command is sent, so the 500 ms limit below covers the call as well as the
    // end of the job.
    const auto cancelled_at = std::chrono::steady_clock::now();
    // On the receiving side the offer's pairing id serves as the job id.
    const auto cancelled = answered_call(*tool_, "cancel_nearby_transfer", {{"jobId", id}});
    ASSERT_TRUE(cancelled.contains("resolve")) << cancelled.dump();
    job = ended_job();
    ASSERT_TRUE(job);
    EXPECT_EQ((*job)["status"], "cancelled");
    // Ended before the sender's TLS close is awaited, which may take the whole close wait.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::milliseconds(500));
    EXPECT_EQ(peer.result()["seen"].size(), 1u);
    // An answer that comes after the cancel must be refused, and the empty destination below shows
    // it started nothing.
    EXPECT_EQ(answered_call(*tool_, "respond_nearby_offer", {{"pairingId", id}, {"accept", true}})["reject"]["message"],
              "That incoming Nearby Transfer request is no longer waiting.");
    EXPECT_TRUE(fs::is_empty(destination()));
}

}  // namespace
}  // namespace tervane::desktop
