// The clipboard through tervane-invoke on an X server of the test's own, with another program
// on the same display copying and pasting.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "tervane/testing/x_server.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::RunningInvoke;

// The test run names the build folder in a variable; without it the path is relative to the
// current folder. The null check is needed because a path cannot be built from a null pointer.
fs::path peer_program() {
    const char* build = std::getenv("TERVANE_TEST_BINARY_DIR");
    return fs::path(build ? build : ".") / "libs" / "platform" / "tervane-clipboard-peer";
}

// The other program, started with its output (and, when offering, its input) on pipes.
class Peer {
public:
    // Starts the program with pipes as its standard input and output. If a pipe or the start
    // fails, pid_ stays 0 and finish has nothing to wait for.
    Peer(const std::string& display, std::vector<std::string> arguments) {
        int out[2], in[2];
        // Close-on-exec keeps the test's own pipe ends out of the child. If the child inherited
        // the writing end of its own input, it would never see that input close.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        std::string program = peer_program().string();
        std::vector<char*> argv{program.data()};
        // argv points into these strings, so they have to live until the spawn returns; that is
        // why the arguments are taken by value.
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::string display_entry = "DISPLAY=" + display;
        // The child gets DISPLAY and nothing else, so settings of the surrounding session cannot
        // change what it does.
        char* env[] = {display_entry.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made by dup2 do not have the close-on-exec flag, so these two stay open in
        // the child.
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env) != 0) pid_ = 0;
        // With the child running, the test gives up the child's ends. If out[1] stayed open here,
        // reading the output would never reach its end.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        output_ = out[0];
        input_ = in[1];
    }
    ~Peer() { (void)finish(); }
    // A copy would close the same descriptors and wait for the same process a second time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // What it printed until its output closed, or until `until` appeared.
    std::string read_output(std::string_view until = {}) {
        std::string out;
        char chunk[4096];
        for (;;) {
            pollfd ready{output_, POLLIN, 0};
            // The 20 seconds apply to each wait, not to the whole reading. On a timeout the text
            // so far is returned, so a silent program fails a comparison and does not hang the
            // test.
            if (::poll(&ready, 1, 20000) <= 0) break;
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) break;
            out.append(chunk, static_cast<std::size_t>(got));
            // Searches all the text so far, since one read may end in the middle of the marker:
            // "rea", then "dy\n".
            if (!until.empty() && out.find(until) != std::string::npos) break;
        }
        return out;
    }
    // The input is closed before the wait, because a program reading it until its end would
    // otherwise wait for the test while the test waits for it. Calling this again returns -1, as
    // does a program ended by a signal.
    int finish() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        if (output_ >= 0) ::close(output_);
        output_ = -1;
        if (pid_ == 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1, input_ = -1;
};

// The set-up is in SetUp because skipping and asserting return from the function, which a
// constructor does not allow. The server starts before the tool, whose environment needs the
// display name.
class ClipboardOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "needs Xvfb";
        server_ = std::make_unique<test_support::XServer>();
        ASSERT_FALSE(server_->display().empty());
        tool_ = std::make_unique<RunningInvoke>(home_.path(),
                                                std::vector<std::string>{"DISPLAY=" + server_->display()});
        ASSERT_TRUE(tool_->started());
    }

    // The arguments are JSON text and go into the line as they are. Lines that are not an answer
    // are passed over, and with no answer the test fails here and the caller gets an empty string.
    std::string call(const std::string& command, const std::string& args = "{}") {
        tool_->send(R"({"command":")" + command + R"(","args":)" + args + "}");
        const auto answer = tool_->line_where(testing::is_answer);
        EXPECT_TRUE(answer) << testing::joined(tool_->seen);
        return answer.value_or("");
    }
    std::string read_target(const std::string& target) {
        Peer peer(server_->display(), {"read", target});
        return peer.read_output();
    }
    // Offers the targets from another program while `work` runs.
    template <class Work>
    void while_offered(const std::vector<std::pair<std::string, std::string>>& targets, Work work) {
        std::vector<std::string> arguments{"offer"};
        for (const auto& [target, content] : targets) {
            // The argument count makes the file names differ. It starts at 1 and grows by two for
            // each target: offer-1, offer-3.
            const fs::path file = home_ / ("offer-" + std::to_string(arguments.size()));
            test_support::write_file(file, content);
            arguments.push_back(target);
            arguments.push_back(file.string());
        }
        Peer peer(server_->display(), arguments);
        // The program has to say that it is ready before the work runs, or the tool could read the
        // clipboard too early. The peer lives until this function returns, so the offer lasts as
        // long as the work.
        ASSERT_EQ(peer.read_output("ready\n"), "ready\n");
        work();
    }

    test_support::TempDir home_{"tervane-clipboard"};
    // Members are destroyed from the last to the first, so the tool ends while its display still
    // exists.
    std::unique_ptr<test_support::XServer> server_;
    std::unique_ptr<RunningInvoke> tool_;
};

// The closing brace is left out on purpose: this is the start of an answer, for use with
// starts_with.
std::string resolved(const std::string& payload) { return R"({"resolve":)" + payload; }

TEST_F(ClipboardOnX, AnotherProgramReadsACopyAndACutInEveryFormat) {
    const std::string cut = R"({"paths":["/home/u/a b.txt","/home/u/\u00e9"],"cut":true,"internal":"ui"})";
    EXPECT_TRUE(call("set_clipboard_files", R"({"payload":)" + cut + "}").starts_with(resolved("null")));
    const std::string targets = Peer(server_->display(), {"targets"}).read_output();
    for (const char* target : {"application/x-tervane-files", "x-special/gnome-copied-files",
                               "application/x-kde-cutselection", "text/uri-list", "UTF8_STRING", "text/plain"}) {
        // The line break is part of the search, so a longer name such as text/plain;charset=utf-8
        // does not count as text/plain.
        EXPECT_NE(targets.find(std::string(target) + "\n"), std::string::npos) << target << " in\n" << targets;
    }
    // The first line says cut or copy and the URIs follow with no line break at the end. A space
    // becomes %20 and the accented letter its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(read_target("x-special/gnome-copied-files"), "cut\nfile:///home/u/a%20b.txt\nfile:///home/u/%C3%A9");
    EXPECT_EQ(read_target("application/x-kde-cutselection"), "1");
    // In this format each URI, the last one included, ends with a carriage return and a line feed.
    EXPECT_EQ(read_target("text/uri-list"), "file:///home/u/a%20b.txt\r\nfile:///home/u/%C3%A9\r\n");
    EXPECT_EQ(read_target("UTF8_STRING"), "/home/u/a b.txt\n/home/u/\u00e9");
    // Compared as parsed values, so the order of keys and the way letters are escaped do not
    // matter.
    EXPECT_EQ(json::parse(read_target("application/x-tervane-files")), json::parse(cut));
    // Read back, the program's own payload agrees with the list, so its interface text stays.
    const auto back = json::parse(call("get_clipboard_files"));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["resolve"], *json::parse(cut));

    // A new copy replaces the cut in all formats. The payload has no cut key, which counts as a
    // copy: the first line changes to copy and KDE's mark to 0.
    EXPECT_TRUE(call("set_clipboard_files", R"({"payload":{"paths":["/x"]}})").starts_with(resolved("null")));
    EXPECT_EQ(read_target("x-special/gnome-copied-files"), "copy\nfile:///x");
    EXPECT_EQ(read_target("application/x-kde-cutselection"), "0");
}

TEST_F(ClipboardOnX, PastesWhatAnotherProgramCopiedAndNothingItPlanted) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> targets;
        std::string expected;
    };
    // The tool's own format is believed only where the public list agrees. Here it names another
    // path than the URI list, so the list wins and the planted cut flag and interface text are
    // dropped too. Plain text is not taken for files, even if it looks like a path.
    const Case cases[] = {
        {"a foreign cut",
         {{"x-special/gnome-copied-files", "cut\nfile:///a\nfile:///b%20c"}},
         R"({"paths":["/a","/b c"],"cut":true})"},
        {"a URI list with KDE's cut mark",
         {{"text/uri-list", "file:///a\r\n"}, {"application/x-kde-cutselection", "1"}},
         R"({"paths":["/a"],"cut":true})"},
        {"a planted payload beside another list",
         {{"application/x-tervane-files", R"({"paths":["/etc/passwd"],"cut":true,"internal":"x"})"},
          {"text/uri-list", "file:///a\r\n"}},
         R"({"paths":["/a"],"cut":false})"},
        {"plain text only", {{"UTF8_STRING", "/a"}}, R"({"paths":[],"cut":false})"},
    };
    for (const auto& c : cases) {
        // An assertion inside the lambda leaves only the lambda, so the remaining cases still run.
        while_offered(c.targets, [&] {
            const auto answer = json::parse(call("get_clipboard_files"));
            ASSERT_TRUE(answer) << c.name;
            EXPECT_EQ((*answer)["resolve"], *json::parse(c.expected)) << c.name;
        });
    }
}

// Needs no X server and so does not use the fixture, which would skip it on a machine without
// Xvfb.
TEST(ClipboardWithoutDisplay, SaysTheClipboardIsNotAvailable) {
    test_support::TempDir home("tervane-clipboard");
    RunningInvoke tool(home.path(), {"DISPLAY="});
    ASSERT_TRUE(tool.started());
    for (const std::string line : {R"({"command":"get_clipboard_files","args":{}})",
                                   R"({"command":"set_clipboard_files","args":{"payload":{"paths":[]}}})"}) {
        tool.send(line);
        const auto answer = tool.line_where(testing::is_answer);
        ASSERT_TRUE(answer);
        const auto value = json::parse(*answer);
        // A missing key gives an empty string, so an answer of another shape fails the comparison
        // and shows its text.
        EXPECT_EQ((*value)["reject"].value("code", ""), "INTERNAL") << *answer;
        EXPECT_EQ((*value)["reject"].value("message", ""), "The system clipboard is not available.");
    }
}

}  // namespace
}  // namespace tervane::desktop
