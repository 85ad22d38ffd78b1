// Runs the tervane-invoke tool as a process, with a fresh TERVANE_HOME, as the project's
// integration tests do.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_tool.hpp"

#include "invoke/output_lines.hpp"
#include "invoke/request_line.hpp"
#include "settings/app_identity.hpp"
#include "settings/settings_record.hpp"
#include "tervane/core/json.hpp"

extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

// The exit code stays -1 when the tool could not be started or was ended by a signal, so neither
// case can pass for a real status; lines is empty when the start failed.
struct InvokeRun {
    int exit_code = -1;
    std::vector<std::string> lines;
};

// Runs the tool with `input` on standard input and the environment plus TERVANE_HOME, in
// `folder` when one is given.
InvokeRun run_invoke(const fs::path& home, const std::string& input, const std::vector<std::string>& arguments = {},
                     const fs::path& folder = {}) {
    // Both files sit beside the tool's own home, which is the "home" folder inside this one. A
    // second run with the same home therefore finds what the first one stored, while its input and
    // output files start afresh.
    const fs::path in = home / "invoke-in.jsonl", out = home / "invoke-out.jsonl";
    // The unnamed stream closes at the end of this statement, so the input is written out before
    // the child opens the file.
    std::ofstream(in) << input;

    std::vector<std::string> env_text = testing::invoke_environment(home / "home");
    // These pointers refer to the strings in env_text, which must stay unchanged until the spawn
    // has returned. The null pointer added last marks the end of the array, and argv below follows
    // the same two rules.
    std::vector<char*> env;
    env.reserve(env_text.size() + 1);
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);

    std::vector<std::string> argv_text{testing::invoke_tool_path().string()};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(argv_text.size() + 1);
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading from a file gives the tool an end of input after the last line, which is what makes
    // it exit. With files on both sides there is also no pipe to fill up while the parent waits
    // for the child.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so both redirections are opened before the
    // child changes folder.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    InvokeRun run;
    // The result is an error number rather than -1 with errno, and argv[0] is taken as a path
    // without a search through PATH. The actions are needed only during the call, so they are
    // destroyed whether or not it worked.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    // The output is read only after the child has ended, so the file is complete by then.
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream output(out);
    // getline drops the line break and still returns a last line that lacks one, while a blank
    // output line would be kept as an empty string and change the counts the tests check.
    for (std::string line; std::getline(output, line);) run.lines.push_back(line);
    return run;
}

// Gives each test an empty folder named after the process id, so test processes running side by
// side do not share one. Tests within one process reuse the same path, which is why it is removed
// both before and after.
class InvokeTool : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("tervane-invoke-test-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }
    fs::path home_;
};

TEST_F(InvokeTool, AnswersEachLineInOrderAndExitsAtEndOfInput) {
    const InvokeRun run = run_invoke(home_,
                                     "{\"command\":\"get_app_info\"}\n"
                                     "\n"
                                     "{\"command\":\"get_app_info \",\"args\":{}}\n"
                                     "{\"command\":\"no_such_command\",\"args\":{\"x\":1},\"window\":\"win-1\"}\n"
                                     "not json\n"
                                     "{\"command\":\"get_app_info\",\"args\":{\"extra\":true},\"window\":\"main\"}\n");
    EXPECT_EQ(run.exit_code, 0);
    // Six lines go in and five answers come out, because the blank line gets none.
    ASSERT_EQ(run.lines.size(), 5u);

    const auto first = json::parse(run.lines[0]).value();
    ASSERT_TRUE(first.contains("resolve")) << run.lines[0];
    EXPECT_EQ(first["resolve"]["name"], "Tervane");
    EXPECT_EQ(first["resolve"]["bundleId"], "app.tervane.desktop");
    EXPECT_EQ(first["resolve"]["version"], std::string(program_version()));
    // Checked on the raw text, since looking keys up in the parsed value would not show their
    // order.
    EXPECT_TRUE(run.lines[0].starts_with(R"({"resolve":{"name":"Tervane","version":)")) << "key order kept";
    // The folders come from TERVANE_HOME and exist.
    const fs::path root = home_ / "home";
    const auto& paths = first["resolve"]["paths"];
    EXPECT_EQ(paths["configDir"], (root / "config").string());
    EXPECT_EQ(paths["logDir"], (root / "logs").string());
    for (const char* dir : {"config", "data", "cache", "logs"}) EXPECT_TRUE(fs::is_directory(root / dir)) << dir;

    // The space after the command name is kept, hence the two spaces before "not found": names are
    // matched exactly, not trimmed.
    EXPECT_EQ(run.lines[1], R"({"reject":"Command get_app_info  not found"})");
    EXPECT_EQ(run.lines[2], R"({"reject":"Command no_such_command not found"})");
    // Only the start is compared, as the rest is the parser's own wording. The answer after it
    // shows that a malformed line does not stop the tool.
    EXPECT_TRUE(run.lines[3].starts_with(R"({"reject":"invalid request line: )")) << run.lines[3];
    // An argument the command does not know and an explicit main window leave the answer the same
    // to the byte.
    EXPECT_EQ(run.lines[4], run.lines[0]);
}

TEST(InvokeLines, ChannelMessagesAnswersAndEventsEachMakeOneLine) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // The memory stream sets buffer and size when it is flushed or closed, so they are read only
    // after fclose, and the caller must free the buffer. The inner block makes both writers go
    // away while the stream is still open.
    std::FILE* out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    {
        invoke::OutputLines lines(out);
        invoke::PrintedChannels channels(lines);
        // The message is JSON text already and is put into the line as it stands, while the
        // channel id is printed as a string. A delivery without a message becomes "end":true and
        // still carries its index.
        channels.deliver({4, 0, R"({"requestId":"r","isFinal":false})"});
        channels.deliver({4, 1, std::nullopt});
        lines.answer(resolve_json(R"({"items":0})"));
        lines.answer(reject_with_text("Command x not found"));
        // The target is plain text, so its quote is escaped, unlike the payload, which goes in as
        // JSON. An event without a target prints null instead of leaving the key out.
        lines.event({"directory-changed", std::string("win-\"1"), R"(["/a"])"});
        lines.event({"operation-updated", std::nullopt, "{}"});
    }
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    EXPECT_EQ(text,
              "{\"channel\":\"4\",\"index\":0,\"message\":{\"requestId\":\"r\",\"isFinal\":false}}\n"
              "{\"channel\":\"4\",\"index\":1,\"end\":true}\n"
              "{\"resolve\":{\"items\":0}}\n"
              "{\"reject\":\"Command x not found\"}\n"
              "{\"event\":\"directory-changed\",\"target\":\"win-\\\"1\",\"payload\":[\"/a\"]}\n"
              "{\"event\":\"operation-updated\",\"target\":null,\"payload\":{}}\n");
}

TEST(InvokeLines, RequestLinesDefaultToTheMainWindowAndNoArguments) {
    auto plain = invoke::parse_request_line(R"({"command":"get_settings"})").value();
    EXPECT_EQ(plain.command, "get_settings");
    // Left-out arguments are read as null, not as an empty object.
    EXPECT_TRUE(plain.args.is_null());
    EXPECT_EQ(plain.window, "main");

    auto full = invoke::parse_request_line(R"({"window":"win-2","args":{"a":[1]},"command":"x"})").value();
    EXPECT_EQ(full.args, json::parse(R"({"a":[1]})").value());
    EXPECT_EQ(full.window, "win-2");

    // A missing command and one of the wrong type give the same error. A window of null is
    // refused, although leaving the key out means the main window.
    const std::pair<std::string_view, std::string_view> bad[] = {
        {"[]", "invalid request line: expected a JSON object"},
        {R"({"args":{}})", "invalid request line: \"command\" must be a string"},
        {R"({"command":1})", "invalid request line: \"command\" must be a string"},
        {R"({"command":"x","window":null})", "invalid request line: \"window\" must be a string"},
    };
    for (const auto& [line, error] : bad) EXPECT_EQ(invoke::parse_request_line(line).error(), error) << line;
}

// Two runs share one home: the first finds it empty, the second finds what the first left there,
// and firstRun turns from true to false between them.
TEST_F(InvokeTool, StartsAsTheProgramDoesOnAFreshHome) {
    const std::string input = "{\"command\":\"get_settings\"}\n{\"command\":\"get_app_info\"}\n";
    const InvokeRun first = run_invoke(home_, input);
    EXPECT_EQ(first.exit_code, 0);
    ASSERT_EQ(first.lines.size(), 2u);
    // The expected text comes from the settings writer itself, so it follows any change to the
    // defaults, and the comparison also covers key order.
    EXPECT_EQ(first.lines[0], R"({"resolve":)" + write_settings_json(default_settings()) + "}");
    EXPECT_EQ(json::parse(first.lines[1]).value()["resolve"]["firstRun"], true);
    EXPECT_TRUE(fs::exists(home_ / "home" / "config" / "settings.json")) << "settings written back at start";

    const InvokeRun second = run_invoke(home_, input);
    ASSERT_EQ(second.lines.size(), 2u);
    // The second run starts with a settings file in place and must still give the same text, so
    // writing the defaults and reading them back changes nothing.
    EXPECT_EQ(second.lines[0], first.lines[0]);
    EXPECT_EQ(json::parse(second.lines[1]).value()["resolve"]["firstRun"], false);
}

TEST_F(InvokeTool, TakesTheLaunchCommandLineAfterADoubleDash) {
    // With empty input the tool ends at once, so status 0 shows that the arguments after the
    // double dash were accepted. Without the dash an unknown option ends the tool with status 2.
    EXPECT_EQ(run_invoke(home_, "", {"--", "/home/u", "--new-tab"}).exit_code, 0);
    EXPECT_EQ(run_invoke(home_, "", {"--unknown"}).exit_code, 2);
}

TEST_F(InvokeTool, TheFirstWindowTakesTheStartsRequestOnceWithItsRelativePathResolved) {
    // This becomes the tool's working folder, so the relative "Photos" has to come back as a path
    // below it and not below the folder the tests run in.
    const fs::path started_in = home_ / "elsewhere";
    fs::create_directories(started_in / "Photos");
    const std::string take = "{\"command\":\"take_cli_request\"}\n";
    const InvokeRun run = run_invoke(home_, take + take, {"--", "Photos"}, started_in);
    ASSERT_EQ(run.lines.size(), 2u);
    // The path is pasted in unescaped, which holds only while the temporary folder's path has no
    // character that JSON would escape.
    EXPECT_EQ(run.lines[0], R"({"resolve":{"path":")" + (started_in / "Photos").string() +
                                R"(","mode":"tab","select":null,"action":null}})");
    // The first call took the request away, so the same command now finds nothing.
    EXPECT_EQ(run.lines[1], R"({"resolve":null})");
}

TEST_F(InvokeTool, StreamsARealFolderInBatchesBeforeTheSummary) {
    const fs::path folder = home_ / "thousand";
    fs::create_directories(folder);
    for (int i = 0; i < 1000; ++i) std::ofstream(folder / ("file-" + std::to_string(i) + ".txt")) << i;
    const std::string call = R"({"command":"list_directory_stream","args":{"requestId":"dir-1-1","path":")" +
                             folder.string() + R"(","batchSize":256,"onBatch":"__CHANNEL__:7"}})";
    const InvokeRun run = run_invoke(
        home_,
        call + "\n" + R"({"command":"cancel_stream","args":{"requestId":"dir-1-1"}})" + "\n" +
            R"({"command":"list_directory_stream","args":{"requestId":"   ","path":"/","batchSize":1,"onBatch":"__CHANNEL__:8"}})" +
            "\n" +
            R"({"command":"list_directory_stream","args":{"requestId":"r","path":" ","batchSize":1,"onBatch":"__CHANNEL__:9"}})" +
            "\n" + R"({"command":"calculate_folder_sizes","args":{"requestId":" ","paths":[]}})" + "\n");
    EXPECT_EQ(run.exit_code, 0);
    // Twelve lines: four batches, their end marker, the summary and the cancel answer make seven;
    // the two refused streams add an end marker and a rejection each, and the refused size
    // calculation adds one rejection.
    ASSERT_EQ(run.lines.size(), 12u);

    std::vector<std::size_t> sizes;
    // Batches may list the files in any order; a set of 1000 distinct names shows that none was
    // lost or sent twice.
    std::set<std::string> names;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto line = json::parse(run.lines[i]).value();
        EXPECT_EQ(line["channel"], "7");
        EXPECT_EQ(line["index"], i);
        const auto& batch = line["message"];
        EXPECT_EQ(batch["requestId"], "dir-1-1");
        EXPECT_EQ(batch["isFinal"], i == 3);
        sizes.push_back(batch["entries"].size());
        for (const auto& entry : batch["entries"]) {
            names.insert(entry["name"].get<std::string>());
            EXPECT_EQ(entry["kindLabel"], "Text Document");
            EXPECT_EQ(entry["location"]["path"], folder.string());
        }
    }
    // 1000 files in batches of 256 give three full ones, 768 entries, and a last one of 232, which
    // alone is marked final.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{256, 256, 256, 232}));
    EXPECT_EQ(names.size(), 1000u);
    EXPECT_EQ(run.lines[4], R"({"channel":"7","index":4,"end":true})");
    const auto summary = json::parse(run.lines[5]).value()["resolve"];
    EXPECT_EQ(summary["items"], 1000);
    EXPECT_EQ(summary["batches"], 4);
    EXPECT_EQ(summary["cancelled"], false);
    EXPECT_EQ(summary["skippedErrors"], 0);
    // The time differs from run to run, so only its type is checked.
    EXPECT_TRUE(summary["firstBatchMs"].is_number());
    EXPECT_EQ(run.lines[6], R"({"resolve":false})") << "the stream's id is gone once it has ended";
    // Blank texts are refused before anything is registered or sent; the channels just end.
    EXPECT_EQ(run.lines[7], R"({"channel":"8","index":0,"end":true})");
    EXPECT_EQ(json::parse(run.lines[8]).value()["reject"]["message"], "requestId must not be empty.");
    EXPECT_EQ(json::parse(run.lines[10]).value()["reject"]["message"], "The path is empty.");
    EXPECT_EQ(json::parse(run.lines[11]).value()["reject"]["message"], "Request id is empty.");
}

TEST_F(InvokeTool, ServesTheBrowserDataAndViewMemoryRows) {
    // The eight requests run in one process and in order, so the later ones read what the earlier
    // ones stored.
    const InvokeRun run = run_invoke(
        home_,
        R"({"command":"set_favorites","args":{"items":[["/srv","/srv","srv","folder"],{"id":"x","path":" ","name":"x","kind":"file"}]}})"
        "\n"
        R"({"command":"record_recent","args":{"kind":"folder","path":"/","name":"root"}})"
        "\n"
        R"({"command":"save_view_memory","args":{"provider":"local","path":"/srv","prefs":{"sortKey":"size"}}})"
        "\n"
        R"({"command":"get_view_memory","args":{"provider":"local","path":"/srv"}})"
        "\n"
        R"({"command":"rename_view_memory","args":{"provider":"local","oldPath":"/srv","newPath":"/srv"}})"
        "\n"
        R"({"command":"get_volume_key","args":{"path":" "}})"
        "\n"
        R"({"command":"set_watched_paths","args":{"windowLabel":"main","paths":["/"]}})"
        "\n"
        R"({"command":"get_browser_bootstrap","args":{"windowLabel":"win-1"}})"
        "\n");
    ASSERT_EQ(run.lines.size(), 8u);
    // A favorite may arrive as an array of id, path, name and kind or as an object, and is
    // answered as an object. The second item is dropped for its blank path, so one of the two
    // remains.
    EXPECT_EQ(run.lines[0], R"({"resolve":[{"id":"/srv","path":"/srv","name":"srv","kind":"folder"}]})");
    EXPECT_NE(run.lines[1].find(R"("path":"/","name":"root","kind":"folder",)"), std::string::npos) << run.lines[1];
    EXPECT_NE(run.lines[1].find(R"("exists":true)"), std::string::npos) << run.lines[1];
    EXPECT_EQ(run.lines[2], R"({"resolve":null})");
    EXPECT_EQ(run.lines[3], R"({"resolve":{"sortKey":"size"}})");
    // Renaming a path to itself is answered with false rather than an error.
    EXPECT_EQ(run.lines[4], R"({"resolve":false})");
    EXPECT_EQ(json::parse(run.lines[5]).value()["reject"]["message"], "A path is required.");
    EXPECT_EQ(run.lines[6], R"({"resolve":null})");
    const auto bootstrap = json::parse(run.lines[7]).value()["resolve"];
    // The bootstrap gathers the favorite and the recent folder stored above; no session was saved
    // for win-1, so that part is null.
    EXPECT_EQ(bootstrap["favorites"].size(), 1u);
    EXPECT_EQ(bootstrap["recents"][0]["path"], "/");
    EXPECT_TRUE(bootstrap["session"].is_null());
}

}  // namespace
}  // namespace tervane::desktop
