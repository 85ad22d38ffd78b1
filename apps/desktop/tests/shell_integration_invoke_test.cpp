// Launches through tervane-invoke with programs the test writes on PATH: what they receive,
// where they start, and that none is left as a zombie of the tool while it still runs.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_tool.hpp"
#include "running_invoke.hpp"

#include "tervane/testing/temp_dir.hpp"

extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr auto kDeadline = std::chrono::seconds(30);

// The tool running with its input on a pipe, so the test looks at it between calls.
class LiveInvoke {
public:
    // If the pipe or the spawn fails, `pid_` stays or becomes -1, so a test must check `started()`
    // before it sends anything.
    LiveInvoke(const fs::path& root, const std::vector<std::string>& environment) : out_(root / "out.jsonl") {
        int pipe_fds[2];
        // Close-on-exec keeps the pipe's own descriptors out of the tool; only the copy made on
        // its standard input survives. With an inherited write end, the tool would never see its
        // input end.
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> env_text = environment;
        // The tool's setup step would purge this machine's own Trash.
        env_text.emplace_back("TERVANE_DISABLE_TRASH_AUTOPURGE=1");
        // These pointers lead into the strings of `env_text`, so that vector must not change until
        // the spawn is done. The list has to end with a null pointer.
        std::vector<char*> env;
        env.reserve(env_text.size() + 1);
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::string program = testing::invoke_tool_path().string();
        char* argv[] = {program.data(), nullptr};
        // posix_spawn returns an error number and may leave the pid unspecified on failure, hence
        // the reset to -1.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[0]);
        input_ = pipe_fds[1];
    }
    ~LiveInvoke() { finish(); }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The answer lines so far, once there are `count`.
    std::vector<std::string> answers(std::size_t count) const {
        // Rereads the whole output file on each pass. At the deadline it returns whatever is
        // there, so callers check the count themselves.
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        std::vector<std::string> lines;
        while (std::chrono::steady_clock::now() < deadline) {
            lines.clear();
            std::ifstream in(out_);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }
    // Meaningful only before `finish()`, while the tool is still running and its pid is known.
    int zombie_children() const { return testing::zombie_children_of(pid_); }
    // Closing the pipe ends the tool's input, and the wait then lasts until it exits. Both members
    // are reset on the way, so the destructor's second call does nothing. Gives -1 for a tool that
    // never started, was already finished or was killed by a signal.
    int finish() {
        if (input_ >= 0) ::close(std::exchange(input_, -1));
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool started() const { return pid_ > 0; }

private:
    fs::path out_;
    pid_t pid_ = -1;
    int input_ = -1;
};

// Waiting for the file to exist is enough because the scripts move a finished record into place.
// At the deadline the result is empty.
std::vector<std::string> wait_for_lines(const fs::path& record) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Escapes quotes and backslashes only, which is enough for the paths used here; control characters
// would need more.
std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

TEST(ShellIntegrationInvoke, ProgramsGetOneArgumentPerItemStartInTheFolderAndAreReaped) {
    test_support::TempDir root("tervane-launch-invoke");
    fs::create_directories(root / "bin");
    // Records where it ran and each argument, one a line; the record is moved into place whole.
    for (const char* program : {"konsole", "code"}) {
        // printf repeats its format for each argument, giving one line apiece. mv is named by its
        // full path because the tool's PATH holds only the test's own `bin` folder.
        std::ofstream(root / "bin" / program)
            << "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$RECORD_DIR/" << program << ".part\"\n"
            << "/bin/mv \"$RECORD_DIR/" << program << ".part\" \"$RECORD_DIR/" << program << "\"\n";
        fs::permissions(root / "bin" / program, fs::perms::owner_all);
    }
    const fs::path folder = root / "work folder";
    fs::create_directories(folder);
    // The name mixes both kinds of quote, a command substitution, an ampersand and a percent sign.
    // If a shell ever evaluated it, a file called `pwned` would appear.
    const fs::path odd = folder / "it's \"$(touch pwned)\" & %1.txt";
    std::ofstream(odd) << "x";

    // This is the tool's whole environment apart from the setting LiveInvoke adds; nothing is
    // inherited from the test's own, and each path lies under the temporary root.
    std::vector<std::string> environment{
        "TERVANE_HOME=" + (root / "home").string(),  "HOME=" + root.path().string(),
        "PATH=" + (root / "bin").string(),           "RECORD_DIR=" + root.path().string(),
        "XDG_DATA_HOME=" + (root / "data").string(), "XDG_DATA_DIRS=" + (root / "none").string()};
    LiveInvoke tool(root.path(), environment);
    ASSERT_TRUE(tool.started());
    // The path is a file, so the terminal is expected to start in the folder that holds it.
    tool.send(R"({"command":"open_in_terminal","args":{"path":)" + json_text(odd.string()) + R"(,"overrideId":null}})");
    tool.send(R"({"command":"open_in_editor","args":{"paths":[)" + json_text(odd.string()) +
              R"(],"editorId":"vscode"}})");
    const auto answers = tool.answers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], R"({"resolve":{"terminalId":"konsole","terminalName":"Konsole","path":)" +
                              json_text(folder.string()) + R"(,"arguments":["--workdir",)" +
                              json_text(folder.string()) + "]}}");
    EXPECT_TRUE(answers[1].starts_with(R"({"resolve":{"editorId":"vscode")")) << answers[1];

    // The first line is the working directory and the rest are arguments. The folder's name has a
    // space, yet it arrives as a single line.
    EXPECT_EQ(wait_for_lines(root / "konsole"),
              (std::vector<std::string>{folder.string(), "--workdir", folder.string()}));
    const auto editor = wait_for_lines(root / "code");
    // Two lines mean the working directory and exactly one argument, so the odd file name was not
    // split.
    ASSERT_EQ(editor.size(), 2u);
    EXPECT_EQ(editor[1], odd.string());
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists(root / "bin/pwned"));
    // Asked while the input is still open, so the tool itself must have reaped both programs
    // rather than leaving that to its own exit.
    EXPECT_EQ(tool.zombie_children(), 0);
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
