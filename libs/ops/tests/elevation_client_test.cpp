// The elevation client against launchers the tests write in place of pkexec: what it starts and
// hands over, each way an exchange ends, and that both exchange files go every time.

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/ops/elevation_client.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Every fake learns the log's path from the spec's name, as the helper would from the spec.
constexpr std::string_view kPreamble = R"(#!/bin/sh
spec="$3"; dir=$(dirname "$spec"); token=$(basename "$spec" .json); token=${token#spec-}
log="$dir/log-$token.jsonl"
)";

class ElevationClientTest : public ::testing::Test {
protected:
    // Writes the launcher script anew on each call, with the preamble first so that the body can
    // use $spec, $dir, $token and $log. Without the owner's execute bit it could not be started.
    ElevationClientOptions options_with(std::string_view body) {
        const fs::path launcher = temp / "fake-pkexec";
        write_file(launcher, std::string(kPreamble) + std::string(body) + "\n");
        fs::permissions(launcher, fs::perms::owner_all);
        ElevationClientOptions options;
        options.executable = "/opt/tervane/bin/tervane";
        options.launcher = launcher.string();
        options.exchange_folder = folder;
        // Much longer than these scripts take, so tests of the limit set a shorter one. The poll
        // interval below makes the client notice a log line within milliseconds.
        options.inactivity_limit = 5s;
        options.poll_interval = 10ms;
        return options;
    }
    core::Result<void> run_with(std::string_view body, const ElevationRequest& request,
                                std::vector<std::uint64_t>* progress = nullptr) {
        return run_options(options_with(body), request, progress);
    }
    // Builds a client for this one run. Progress is dropped when no vector is given, so a test
    // that does not care about it passes nothing.
    core::Result<void> run_options(ElevationClientOptions options, const ElevationRequest& request,
                                   std::vector<std::uint64_t>* progress = nullptr) {
        ElevationClient client(std::move(options));
        return client.run(request, [progress](std::uint64_t bytes) {
            if (progress) progress->push_back(bytes);
        });
    }
    ElevationRequest delete_request() const { return {"delete", source.string(), std::nullopt}; }
    // Asks is_directory first, because is_empty throws for a missing folder. A pass therefore
    // shows that the exchange folder exists as well as that nothing was left in it.
    bool folder_empty() const { return fs::is_directory(folder) && fs::is_empty(folder); }

    // Declared before folder and source, whose initialisers use it.
    TempDir temp;
    fs::path folder = temp / "run" / "tervane-elevated";
    fs::path source = temp / "item";
    // The item has to exist, as the client refuses a source it cannot find.
    void SetUp() override { write_file(source, "x"); }
};

// The fake launcher notes what it was given in a folder outside the exchange, because the spec is
// gone by the time the run returns. It then logs done, so that the run succeeds and the notes can
// be compared.
TEST_F(ElevationClientTest, StartsTheHelperRoleThroughTheLauncherWithAPrivateSpec) {
    const fs::path seen = temp / "seen";
    fs::create_directories(seen);
    // printf repeats its format for each argument, which gives one argument per line, and stat -c
    // %a prints a mode in octal.
    const std::string body = "printf '%s\\n' \"$@\" > " + (seen / "args").string() + "\nstat -c %a \"$dir\" > " +
                             (seen / "folder").string() + "\nstat -c %a \"$spec\" > " + (seen / "spec-mode").string() +
                             "\ncp \"$spec\" " + (seen / "spec").string() + "\necho '{\"type\":\"done\"}' >> \"$log\"";
    ElevationRequest request{"copy", source.string(), (temp / "copy").string()};
    request.preserve_timestamps = false;
    request.verify_copy = true;
    ASSERT_TRUE(run_with(body, request));

    const std::string spec = read_file(seen / "spec");
    // The opening {"token":" is 10 characters long, so the token starts at offset 10 and runs for
    // 36. The expected file names and spec text below are built from it.
    const std::string token = spec.substr(10, 36);
    const fs::path spec_path = folder / ("spec-" + token + ".json");
    EXPECT_EQ(read_file(seen / "args"), "/opt/tervane/bin/tervane\n--elevated-helper\n" + spec_path.string() + "\n");
    // Only the owner gets in: 700 for the folder and 600 for the spec.
    EXPECT_EQ(read_file(seen / "folder"), "700\n");
    EXPECT_EQ(read_file(seen / "spec-mode"), "600\n");
    EXPECT_EQ(spec, R"({"token":")" + token + R"(","kind":"copy","source":")" + source.string() +
                        R"(","destination":")" + (temp / "copy").string() + R"(","logPath":")" +
                        (folder / ("log-" + token + ".jsonl")).string() +
                        R"(","preserveTimestamps":false,"verifyCopy":true})");
    // The launcher script deletes nothing, so removing both exchange files is the client's doing.
    EXPECT_TRUE(folder_empty());
}

// The launcher becomes root: it gets no variable of the worker beyond the chosen few, and none of
// the signals the worker's thread blocks stays blocked in it.
TEST_F(ElevationClientTest, TheLauncherGetsAChosenEnvironmentAndAnEmptySignalMask) {
    // Both variables are set before launcher_environment gets the process's environment and unset
    // right after it, so later tests do not inherit them.
    ASSERT_EQ(::setenv("TERVANE_WORKER_TOKEN", "secret", 1), 0);
    ASSERT_EQ(::setenv("LD_PRELOAD", "", 1), 0);
    auto options = options_with(
        "env > \"$dir/../env\"; grep SigBlk /proc/self/status > \"$dir/../mask\"\n"
        "echo '{\"type\":\"done\"}' >> \"$log\"");
    options.environment = launcher_environment(core::process_environment());
    ::unsetenv("TERVANE_WORKER_TOKEN");
    ::unsetenv("LD_PRELOAD");
    // A child process inherits the blocked signals of the thread that starts it, and exec keeps
    // them. Two are blocked here, so the child's mask shows whether the client cleared it.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGUSR2);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    // The result is kept and the old mask put back before it is asserted, as a failed ASSERT
    // returns at once and would leave the signals blocked for later tests.
    const auto ran = run_options(options, delete_request());
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(ran);
    // The script wrote this one level above the exchange folder, apart from the files that the
    // client removes.
    const std::string env = read_file(folder.parent_path() / "env");
    EXPECT_EQ(env.find("TERVANE_WORKER_TOKEN"), std::string::npos);
    EXPECT_EQ(env.find("LD_PRELOAD"), std::string::npos);
    EXPECT_NE(env.find("PATH="), std::string::npos);
    // Sixteen hex digits stand for 64 signals; either of the two blocked above would have set a
    // bit.
    EXPECT_EQ(read_file(folder.parent_path() / "mask"), "SigBlk:\t0000000000000000\n");
}

// Runs each script through a whole exchange. The helper errors exit with 1 as well, yet it is
// their logged code and message that come back. Exit codes 126 and 127 are the ones pkexec itself
// uses for a dismissed prompt and a missing authorisation.
TEST_F(ElevationClientTest, EachEndOfTheExchange) {
    // In the case where the last final line decides, an error is followed by a done line ending in
    // a carriage return and newline, then by half a progress line. The later done wins, the
    // carriage return does no harm and the torn rest is ignored.
    const struct {
        std::string_view name;
        std::string_view body;
        std::optional<core::ErrorCode> code;  // none: success
        std::string_view message;
    } cases[] = {
        {"prompt dismissed", "exit 126", core::ErrorCode::AccessDenied, "Administrator privileges were not granted."},
        {"not authorised", "exit 127", core::ErrorCode::AccessDenied, "Administrator privileges were not granted."},
        {"helper refused its spec", "exit 2", core::ErrorCode::Internal,
         "The elevated helper ended without reporting a result."},
        {"helper error",
         R"(echo '{"type":"error","code":"DISK_FULL","message":"Full.","detail":"ENOSPC"}' >> "$log"; exit 1)",
         core::ErrorCode::DiskFull, "Full."},
        {"helper error of another name",
         R"(echo '{"type":"error","code":"NAME_TOO_LONG","message":"Long.","detail":null}' >> "$log"; exit 1)",
         core::ErrorCode::Internal, "Long."},
        {"last final line decides",
         R"(echo '{"type":"error","code":"NOT_FOUND","message":"m","detail":null}' >> "$log"
            printf '{"type":"done"}\r\n{"type":"progr' >> "$log")",
         std::nullopt, ""},
        {"silent past the limit", "sleep 3", core::ErrorCode::Internal,
         "The elevated helper timed out. The operation can be retried or cancelled."},
    };
    for (const auto& c : cases) {
        auto options = options_with(c.body);
        // Well below the 3 seconds that the silent case sleeps, so that case ends on the limit,
        // while the others log or exit at once.
        options.inactivity_limit = 300ms;
        const auto result = run_options(std::move(options), delete_request());
        if (!c.code) {
            EXPECT_TRUE(result) << c.name;
        } else {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error().code, *c.code) << c.name;
            EXPECT_EQ(result.error().message, c.message) << c.name;
            // Among the codes expected here, DiskFull alone is retryable.
            EXPECT_EQ(result.error().retryable, *c.code == core::ErrorCode::DiskFull) << c.name;
            if (*c.code == core::ErrorCode::AccessDenied) {
                // substr(5) cuts "exit " off the script, so the detail must contain the exit code,
                // 126 or 127.
                EXPECT_NE(result.error().detail.value_or("").find(std::string(c.body.substr(5))), std::string::npos)
                    << c.name;
            }
        }
        EXPECT_TRUE(folder_empty()) << c.name;
    }
}

// A launcher that cannot be started gives the same code as a declined prompt, with a detail beside
// it, and leaves no exchange files behind.
TEST_F(ElevationClientTest, NoLauncherIsNoGrant) {
    auto options = options_with("exit 0");
    options.launcher = (temp / "no-such-pkexec").string();
    const auto result = run_options(std::move(options), delete_request());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, core::ErrorCode::AccessDenied);
    EXPECT_TRUE(result.error().detail);
    EXPECT_TRUE(folder_empty());
}

// Of 10, 4, 10 and 25, the 4 is lower and the second 10 no higher than what was already reported,
// so neither reaches the callback. Each pause of 0.1 s spans several polls of 10 ms, which lets
// the client meet the lines one by one.
TEST_F(ElevationClientTest, ProgressOnlyRises) {
    std::vector<std::uint64_t> progress;
    ASSERT_TRUE(run_with(R"(for n in 10 4 10 25; do
          echo "{\"type\":\"progress\",\"bytes_done\":$n,\"bytes_total\":0}" >> "$log"; sleep 0.1
        done
        echo '{"type":"done"}' >> "$log")",
                         {"copy", source.string(), (temp / "copy").string()}, &progress));
    EXPECT_EQ(progress, (std::vector<std::uint64_t>{10, 25}));
}

TEST_F(ElevationClientTest, TheLimitCountsFromTheLastLogActivity) {
    auto options = options_with(R"(for n in 1 2 3 4 5 6 7 8; do
          echo "{\"type\":\"progress\",\"bytes_done\":$n,\"bytes_total\":0}" >> "$log"; sleep 0.1
        done
        echo '{"type":"done"}' >> "$log")");
    options.inactivity_limit = 400ms;
    EXPECT_TRUE(run_options(std::move(options), {"copy", source.string(), (temp / "copy").string()}));
}

// Had the launcher run for one of these, touch would have left a file and the folder would not be
// empty. Kinds are matched with their case, so "Copy" is refused, and a source or destination made
// of blanks counts as empty.
TEST_F(ElevationClientTest, RequestsRefusedBeforeAnythingIsWritten) {
    const std::string copy = (temp / "copy").string();
    const struct {
        ElevationRequest request;
        core::ErrorCode code;
        std::string_view message;
    } cases[] = {
        {{"rename", source.string(), copy}, core::ErrorCode::InvalidInput, "Unsupported elevated operation kind."},
        {{"Copy", source.string(), copy}, core::ErrorCode::InvalidInput, "Unsupported elevated operation kind."},
        {{"delete", " \t", std::nullopt}, core::ErrorCode::InvalidInput, "Elevated operation source is empty."},
        {{"delete", (temp / "missing").string(), std::nullopt},
         core::ErrorCode::NotFound,
         "The item could not be found."},
        {{"move", source.string(), std::nullopt},
         core::ErrorCode::InvalidInput,
         "Elevated copy/move requires a destination."},
        {{"copy", source.string(), "  "}, core::ErrorCode::InvalidInput, "The destination is empty."},
    };
    for (const auto& c : cases) {
        const auto result = run_with("touch \"$dir/launched\"", c.request);
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error().code, c.code);
        EXPECT_EQ(result.error().message, c.message);
        EXPECT_TRUE(folder_empty()) << c.message;
    }
    // A link whose target is missing still counts as an item.
    fs::create_symlink(temp / "nowhere", temp / "dangling");
    // Accepted where the missing path above was refused, so the check looks at the link itself and
    // not at its target.
    EXPECT_TRUE(run_with("echo '{\"type\":\"done\"}' >> \"$log\"", {"delete", (temp / "dangling").string(), {}}));
}

// An exchange folder that already exists is narrowed from mode 777 to 700. A link in its place is
// refused although it leads to a real folder, and nothing is written where it points.
TEST_F(ElevationClientTest, TheExchangeFolderIsTheUsersOwn) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all);
    ASSERT_TRUE(run_with("echo '{\"type\":\"done\"}' >> \"$log\"", delete_request()));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);

    // fs::remove takes only an empty folder, so this step also relies on the run above having
    // cleared its files.
    fs::remove(folder);
    fs::create_directories(temp / "elsewhere");
    fs::create_symlink(temp / "elsewhere", folder);
    const auto result = run_with("echo '{\"type\":\"done\"}' >> \"$log\"", delete_request());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, core::ErrorCode::Internal);
    EXPECT_EQ(result.error().message, "Unable to create the elevation helper directory.");
    EXPECT_TRUE(result.error().detail);
    EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));
}

}  // namespace
}  // namespace tervane::ops
