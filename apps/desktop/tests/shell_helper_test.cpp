// The shell helper's two files, its mode over service menus the test writes, and its client
// against helpers the test writes: answers, a crash, a hang killed at the listing's limit, an
// invocation left running, and the exchange folder's checks.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "shell_integration/shell_helper_client.hpp"
#include "shell_integration/shell_helper_exchange.hpp"
#include "shell_integration/shell_helper_mode.hpp"
#include "shell_integration/shell_helper_records.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/fake_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test_support::read_file;

// Enough for a helper that does not exist: starting it fails before there is an answer to wait
// for.
constexpr auto kNoMs = std::chrono::milliseconds(0);

// Rounds down to whole milliseconds, so 4000.9 counts as 4000 and 3999.9 as 3999, which a lower
// bound of 4000 rejects. The steady clock is not moved by changes to the system time.
std::int64_t ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Writing is strict and reading is lenient. The writer puts out each key in a fixed order with
// null for what is not set, so the text can be compared byte for byte, while the reader fills in
// what is left out.
TEST(ShellHelperFiles, RequestAndResponseAreCompactWithEveryKey) {
    ShellHelperRequest request;
    request.operation = "invoke";
    request.paths = {"/w/a b.txt"};
    request.command_id = 7;
    request.expected_label = "Print";
    // Fields the request leaves unset still appear: backgroundDir and expectedCanonical as null,
    // ownerHwnd as 0. Only the three fields with a value differ from the defaults.
    const std::string request_text =
        R"({"operation":"invoke","paths":["/w/a b.txt"],"backgroundDir":null,"ownerHwnd":0,"commandId":7,)"
        R"("expectedLabel":"Print","expectedCanonical":null})";
    EXPECT_EQ(write_shell_helper_request(request), request_text);
    EXPECT_EQ(read_shell_helper_request(request_text), request);

    // Lenient: only the operation is needed, unknown keys are skipped.
    const auto least = read_shell_helper_request(R"({"operation":"enumerate","extra":[1]})");
    ASSERT_TRUE(least) << least.error();
    EXPECT_EQ(least->paths, std::vector<std::string>{});
    EXPECT_EQ(least->background_dir, std::nullopt);
    // The limits of the leniency, in order: no operation, the same key twice, a number given as a
    // string, and text after the closing brace.
    for (const std::string_view bad : {R"({"paths":[]})", R"({"operation":"enumerate","operation":"invoke"})",
                                       R"({"operation":"invoke","commandId":"7"})", R"({"operation":"invoke"} x)"})
        EXPECT_FALSE(read_shell_helper_request(bad)) << bad;

    // Only three fields are set. The separator, submenu, disabled and checked flags and the empty
    // children list in the expected text come from the defaults.
    platform::ShellVerb open;
    open.id = 1;
    open.label = "Open";
    open.canonical = "open";
    const ShellHelperResponse listed{true, std::vector<platform::ShellVerb>{open}, {}, {}, {}};
    EXPECT_EQ(write_shell_helper_response(listed),
              R"({"ok":true,"verbs":[{"id":1,"label":"Open","isSeparator":false,"isSubmenu":false,"children":[],)"
              R"("disabled":false,"checked":false,"canonical":"open"}],"errorCode":null,"errorMessage":null,)"
              R"("errorDetail":null})");
    EXPECT_EQ(read_shell_helper_response(write_shell_helper_response(listed)), listed);
    // A response with only ok reads as having no verbs at all, which is not equal to an empty list
    // of verbs.
    EXPECT_EQ(read_shell_helper_response(R"({"ok":true})"), (ShellHelperResponse{true, {}, {}, {}, {}}));
}

// A response carries a code, a message and a detail but no place for a location. The path /w/gone
// is therefore lost on the way through the file, and the rebuilt error is compared without it.
TEST(ShellHelperFiles, AFailedResponseBecomesTheErrorRecordWithoutItsLocation) {
    const auto located = core::with_location(
        core::new_tervane_error(core::ErrorCode::NotFound, "The selected item no longer exists."), "/w/gone");
    const ShellHelperResponse failed = shell_helper_failure_response(located);
    EXPECT_EQ(
        write_shell_helper_response(failed),
        R"({"ok":false,"verbs":null,"errorCode":"NOT_FOUND","errorMessage":"The selected item no longer exists.",)"
        R"("errorDetail":null})");
    // Without a detail the code's name stands in for it.
    EXPECT_EQ(shell_helper_error(failed).error(),
              core::with_code(core::new_tervane_error(core::ErrorCode::NotFound, "The selected item no longer exists."),
                              "NOT_FOUND"));

    // The response as the helper wrote it and the error the client's side has to make of it.
    struct Case {
        ShellHelperResponse response;
        core::TervaneError error;
    };
    const auto with_detail = [](core::ErrorCode code, std::string_view message, std::string_view detail) {
        return core::with_code(core::new_tervane_error(code, message), detail);
    };
    // DISK_FULL becomes its own error code, while TIMEOUT and ARCHIVE_CORRUPT fall back to
    // Internal. A detail in the response is kept; without one the code's name takes its place, so
    // "ARCHIVE_CORRUPT" is not lost. Empty strings count as absent: the last case has neither code
    // nor detail, and the one before it also gets the default message.
    const Case cases[] = {
        {{false, {}, "TIMEOUT", "late", "hung"}, with_detail(core::ErrorCode::Internal, "late", "hung")},
        {{false, {}, "ARCHIVE_CORRUPT", "odd", {}}, with_detail(core::ErrorCode::Internal, "odd", "ARCHIVE_CORRUPT")},
        {{false, {}, "DISK_FULL", "full", {}}, with_detail(core::ErrorCode::DiskFull, "full", "DISK_FULL")},
        {{false, {}, {}, {}, {}}, core::new_tervane_error(core::ErrorCode::Internal, "Shell helper failed.")},
        {{false, {}, "", "x", ""}, core::new_tervane_error(core::ErrorCode::Internal, "x")},
    };
    for (const auto& c : cases) EXPECT_EQ(shell_helper_error(c.response).error(), c.error) << c.error.message;
    // A successful response is not an error, and one without verbs gives an empty optional.
    EXPECT_EQ(shell_helper_error({true, {}, {}, {}, {}}).value(), std::nullopt);
}

// Runs the helper's entry point inside the test process, on a Linux platform whose launcher only
// records. A test can thus check the exit code, the response file and what would have been
// started, without running lp.
class ShellHelperMode : public ::testing::Test {
protected:
    ShellHelperMode() {
        fs::create_directories(root_ / "data/kio/servicemenus");
        fs::create_directories(root_ / "work");
        environment_.set("XDG_DATA_HOME", (root_ / "data").string());
        // This folder is never created, so no service menus of the system join the listing and
        // Print keeps id 1, the id the requests carry.
        environment_.set("XDG_DATA_DIRS", (root_ / "none").string());
        // all/all matches any file. The action's key, print, comes back as the canonical name and
        // its Name as the label; %f stands for the path of the one selected item.
        std::ofstream(root_ / "data/kio/servicemenus/a.desktop")
            << "[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=print;\n\n"
               "[Desktop Action print]\nName=Print\nExec=lp %f\n";
        std::ofstream(item_) << "x";
    }
    // The helper's exit code and its response file.
    std::pair<int, std::string> serve(const std::string& request) {
        // The stream is a temporary and closes at the end of the statement, so the request is
        // complete on disk before the helper reads it. The response is read whatever the exit
        // code, since a failure is written there too.
        std::ofstream(root_ / "req.json") << request;
        const int code = run_shell_helper((root_ / "req.json").string(), (root_ / "resp.json").string(), platform_);
        return {code, read_file(root_ / "resp.json")};
    }
    // The extra text is inserted just before the closing brace, so it has to start with its own
    // comma. The item's path goes in unescaped and must not contain quotes or backslashes.
    std::string request(std::string_view operation, std::string_view extra = "") const {
        return std::string(R"({"operation":")") + std::string(operation) + R"(","paths":[")" + item_.string() +
               R"("],"commandId":1)" + std::string(extra) + "}";
    }

    // Members are built in this order: the item path needs the folder, and the platform needs the
    // environment and the launcher. The launcher is shared so that the test can read its record.
    test_support::TempDir root_{"tervane-shell-helper-mode"};
    fs::path item_ = root_ / "work/a.txt";
    core::MapEnvironment environment_;
    std::shared_ptr<platform::FakeProgramLauncher> launcher_ = std::make_shared<platform::FakeProgramLauncher>();
    platform::LinuxPlatform platform_{std::make_shared<platform::FakeExternalOpener>(), environment_, launcher_};
};

TEST_F(ShellHelperMode, ServesOneRequestIntoTheResponseFile) {
    EXPECT_EQ(serve(request("enumerate")),
              std::pair(0, std::string(R"({"ok":true,"verbs":[{"id":1,"label":"Print","isSeparator":false,)"
                                       R"("isSubmenu":false,"children":[],"disabled":false,"checked":false,)"
                                       R"("canonical":"print"}],"errorCode":null,"errorMessage":null,)"
                                       R"("errorDetail":null})")));
    EXPECT_EQ(serve(request("invoke")),
              std::pair(0, std::string(R"({"ok":true,"verbs":null,"errorCode":null,"errorMessage":null,)"
                                       R"("errorDetail":null})")));
    // The count covers both requests so far, so the one launch belongs to the invocation and the
    // listing started nothing.
    ASSERT_EQ(launcher_->launches.size(), 1u);
    EXPECT_EQ(launcher_->launches[0].arguments, std::vector<std::string>{item_.string()});

    // A failure is reported twice, by exit code 1 and by a complete response that the client can
    // turn into an error.
    EXPECT_EQ(
        serve(request("rename")),
        std::pair(1, std::string(R"({"ok":false,"verbs":null,"errorCode":"INVALID_INPUT",)"
                                 R"("errorMessage":"Unknown shell helper operation: rename","errorDetail":null})")));
    // The message stays fixed for unreadable requests and the parser's position goes into the
    // detail. Only the line is checked, not the column.
    const auto [code, text] = serve("not json");
    EXPECT_EQ(code, 1);
    const auto invalid = read_shell_helper_response(text);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->error_message, "Invalid shell helper request.");
    EXPECT_TRUE(invalid->error_detail && invalid->error_detail->find("at line 1 column") != std::string::npos) << text;
    // The old response is removed first, so the text read below can only come from the run without
    // a request file.
    fs::remove(root_ / "resp.json");
    EXPECT_EQ(run_shell_helper((root_ / "none.json").string(), (root_ / "resp.json").string(), platform_), 1);
    EXPECT_EQ(read_shell_helper_response(read_file(root_ / "resp.json"))->error_message,
              "Could not read shell helper request.");
}

// The id alone does not choose the command: the label and the canonical name sent along must also
// match the menu as it is now.
TEST_F(ShellHelperMode, AnInvocationRunsOnlyTheCommandTheMenuShowed) {
    // The menu changed since it was shown: id 1 is another command now, and nothing runs.
    const auto [code, text] = serve(request("invoke", R"(,"expectedLabel":"Delete","expectedCanonical":"delete")"));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, R"({"ok":false,"verbs":null,"errorCode":"INVALID_INPUT",)"
                    R"("errorMessage":"The shell menu command is no longer available.","errorDetail":null})");
    // A null canonical name beside a label does not mean any name. The menu's Print has the name
    // print, so this is refused as well, whereas the test before invokes with neither key and
    // succeeds.
    EXPECT_EQ(serve(request("invoke", R"(,"expectedLabel":"Print","expectedCanonical":null)")).first, 1);
    EXPECT_TRUE(launcher_->launches.empty());
    // The same id with both names right runs, so the refusals above came from the names.
    EXPECT_EQ(serve(request("invoke", R"(,"expectedLabel":"Print","expectedCanonical":"print")")).first, 0);
    EXPECT_EQ(launcher_->launches.size(), 1u);
}

// Each test writes a shell script as the helper and lets a real client start it. Only the runtime
// folder is made here; the exchange folder inside it is left for the client to create, except
// where a test prepares it.
class ShellHelperClientTest : public ::testing::Test {
protected:
    ShellHelperClientTest() { fs::create_directories(root_ / "runtime"); }

    // A helper that runs the script body with the request and response paths as $2 and $3.
    ShellHelperClient client(const std::string& body) {
        const fs::path helper = root_ / "helper";
        // The path is the same on each call, so a new script replaces the one before, also for
        // clients made earlier. The file has to be closed before it is run, which the end of this
        // statement does.
        std::ofstream(helper) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(helper, fs::perms::owner_all);
        // PATH is the only variable handed over, and the scripts need it to find cp, mv and sleep.
        return ShellHelperClient({helper, exchange_, {"PATH=/usr/bin:/bin"}});
    }
    // Counts whatever is in the exchange folder, leftover temporary files too. The iterator throws
    // if the folder does not exist, so a run or the test must have made it.
    std::size_t files_left() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(exchange_)) ++count;
        return count;
    }
    // Also serves the tests of the invocation limit: the scripts never look at the operation, and
    // the limit and the timeout mode are passed to run.
    static ShellHelperRequest listing() {
        ShellHelperRequest request;
        request.operation = "enumerate";
        request.paths = {"/w/a"};
        return request;
    }

    test_support::TempDir root_{"tervane-shell-helper-client"};
    fs::path exchange_ = root_ / "runtime" / kShellHelperFolderName;
};

// The helper answers, crashes or cannot be started, and after each of these the exchange folder
// has to be empty.
TEST_F(ShellHelperClientTest, AnAnswerIsReadAndBothFilesGo) {
    // The helper sees the request the client wrote, byte for byte.
    auto answering = client(R"(cp "$2" ")" + (root_ / "seen.json").string() +
                            R"(" && printf '{"ok":true,"verbs":[]}' > "$3.part" && mv "$3.part" "$3")");
    // The script writes under another name and then renames, so the response appears complete
    // under the name the client waits for.
    const auto answered = answering.run(listing(), kShellListingLimit, OnTimeout::kill);
    ASSERT_TRUE(answered) << answered.error().message;
    EXPECT_EQ(*answered, (ShellHelperResponse{true, std::vector<platform::ShellVerb>{}, {}, {}, {}}));
    EXPECT_EQ(read_file(root_ / "seen.json"), write_shell_helper_request(listing()));
    EXPECT_EQ(files_left(), 0u);
    struct stat info{};
    ASSERT_EQ(::stat(exchange_.c_str(), &info), 0);
    // The mask includes the set-id and sticky bits, so the mode has to be exactly 0700. The client
    // chose it, as nothing in the test creates this folder.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    auto crashing = client("exit 3");
    const auto crashed = crashing.run(listing(), kShellListingLimit, OnTimeout::kill);
    ASSERT_FALSE(crashed);
    // Without a response file the exit code is all that is known, so it becomes part of the
    // message.
    EXPECT_EQ(crashed.error(), core::new_tervane_error(core::ErrorCode::Internal,
                                                       "Shell helper exited with exit code: 3 without a response."));
    EXPECT_EQ(files_left(), 0u);

    // A helper that cannot be started is an error at once, and no request file may stay behind.
    const auto missing =
        ShellHelperClient({root_ / "no-such-helper", exchange_, {}}).run(listing(), kNoMs, OnTimeout::kill);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(files_left(), 0u);
}

TEST_F(ShellHelperClientTest, AListingHelperThatHangsIsKilledAtTheLimit) {
    auto hanging = client("sleep 30");
    const auto start = Clock::now();
    const auto answered = hanging.run(listing(), kShellListingLimit, OnTimeout::kill);
    const auto took = ms_since(start);
    ASSERT_TRUE(answered) << answered.error().message;
    ASSERT_TRUE(*answered);
    // Reaching the limit is not an error of run: it returns a failed response, as if the helper
    // had written one, with verbs absent and not empty.
    EXPECT_EQ(**answered, (ShellHelperResponse{
                              false, std::nullopt, "TIMEOUT", "The shell context menu did not respond within 4000 ms.",
                              "A third-party shell extension may be hung. Try disabling shell verbs in "
                              "Settings, or retry."}));
    // The lower bound shows that the helper got its full time, the upper one that the run did not
    // wait for the 30-second sleep. The figure 4000 also stands in the expected message, so a new
    // limit changes both.
    EXPECT_GE(took, 4000);
    EXPECT_LT(took, 6000);
    EXPECT_EQ(files_left(), 0u);
}

// An invocation may already have had its effect, so the client stops waiting without ending the
// helper. That leaves a response nobody reads, which the following run has to clear away.
TEST_F(ShellHelperClientTest, AnInvocationStillRunningIsLeftAndItsLateAnswerSwept) {
    auto slow = client(R"(sleep 2; printf '{"ok":true}' > "$3")");
    const auto start = Clock::now();
    const auto answered = slow.run(listing(), kShellInvokeLimit, OnTimeout::leave_running);
    const auto took = ms_since(start);
    ASSERT_TRUE(answered) << answered.error().message;
    // An empty optional means that there is no answer yet. It differs both from an error and from
    // the TIMEOUT response of a listing.
    EXPECT_EQ(*answered, std::nullopt);
    EXPECT_GE(took, 1200);
    // Stays below the script's two seconds, which proves that run returned while the helper was
    // still asleep.
    EXPECT_LT(took, 1900);
    // The request is removed although the helper still runs, so a file seen later can only be the
    // late response.
    EXPECT_EQ(files_left(), 0u);
    // The helper answers after all; the next exchange clears what it left.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (files_left() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(files_left(), 1u);
    // The shell creates the file before printf fills it, so seeing it does not mean that the
    // helper has finished. The pause gives it time to do so before its script is replaced.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The same client, now with a quick answer.
    const fs::path helper = root_ / "helper";
    // Rewriting an existing file keeps its permissions, so the script stays executable, and the
    // client still points at the same path.
    std::ofstream(helper) << "#!/bin/sh\nprintf '{\"ok\":true}' > \"$3\"\n";
    ASSERT_TRUE(slow.run(listing(), kShellInvokeLimit, OnTimeout::leave_running));
    // The run removed its own two files and the late response from the run before.
    EXPECT_EQ(files_left(), 0u);
}

// The folder exists before the client runs, so this is about taking over a folder and not about
// making one. Mode and owner are tested one after the other, each with the other in order.
TEST_F(ShellHelperClientTest, AFolderOthersCouldUseIsRefused) {
    fs::create_directories(exchange_);
    // This is mode 0750. The group can read but not write, and that is already enough for a
    // refusal.
    fs::permissions(exchange_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    auto answering = client(R"(printf '{"ok":true}' > "$3")");
    const auto open_to_group = answering.run(listing(), kShellListingLimit, OnTimeout::kill);
    ASSERT_FALSE(open_to_group);
    EXPECT_EQ(open_to_group.error().code, core::ErrorCode::AccessDenied);
    EXPECT_EQ(open_to_group.error().detail, "others may use it");

    // Back to 0700, so the next refusal can only be about the owner.
    fs::permissions(exchange_, fs::perms::owner_all);
    // Tests run as root: the folder can be handed to another user.
    ASSERT_EQ(::chown(exchange_.c_str(), 65534, 65534), 0);
    // The same client is used again, so the folder is checked on each run and not once when the
    // client is made.
    const auto foreign = answering.run(listing(), kShellListingLimit, OnTimeout::kill);
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().detail, "it belongs to another user");
    EXPECT_EQ(foreign.error().location, exchange_.string());
    EXPECT_EQ(files_left(), 0u);

    // Without a runtime folder: a folder of this process's own, made once.
    const auto own = open_shell_helper_folder(std::nullopt);
    ASSERT_TRUE(own);
    // The second call has to return the same path, so that exchanges of one process share a
    // folder.
    EXPECT_EQ(open_shell_helper_folder(std::nullopt)->path, own->path);
    EXPECT_TRUE(own->path.filename().string().starts_with("tervane-shell-helper-"));
    core::MapEnvironment runtime;
    runtime.set("XDG_RUNTIME_DIR", "/run/user/7");
    // Only the path is put together here; /run/user/7 does not have to exist. Without the variable
    // the result is empty, the value that makes open_shell_helper_folder use a folder of its own.
    EXPECT_EQ(runtime_shell_helper_folder(runtime), fs::path("/run/user/7/tervane-shell-helper"));
    EXPECT_EQ(runtime_shell_helper_folder(core::MapEnvironment()), std::nullopt);
}

}  // namespace
}  // namespace tervane::desktop
