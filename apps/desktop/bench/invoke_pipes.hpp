#pragma once
// The benchmarks' tervane-invoke: a whole process with a pipe in each direction and a private
// TERVANE_HOME, fed request lines and read in large blocks.

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/testing/fail_run.hpp"

extern char** environ;

namespace tervane::desktop {

class InvokePipes {
public:
    InvokePipes(const std::filesystem::path& executable, const std::filesystem::path& home) {
        int input[2], output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0) test_support::fail_run(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry)
            if (!std::string_view(*entry).starts_with("TERVANE_HOME=")) variables.emplace_back(*entry);
        variables.push_back("TERVANE_HOME=" + home.string());
        std::vector<char*> envp;
        envp.reserve(variables.size() + 1);
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = executable.string();
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            std::fprintf(stderr, "cannot start %s\n", program.c_str());
            test_support::fail_run(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        to_ = input[1];
        from_ = output[0];
    }
    ~InvokePipes() {
        if (to_ >= 0) ::close(to_);
        ::close(from_);
        if (pid_ != 0) ::waitpid(pid_, nullptr, 0);
    }
    InvokePipes(const InvokePipes&) = delete;
    InvokePipes& operator=(const InvokePipes&) = delete;

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) test_support::fail_run(1);
    }

    // Reads in large blocks until the call's answer and its channel's end marker are both in;
    // only the start of each line is looked at. Returns the bytes read.
    std::size_t read_until_answered(bool with_channel) {
        std::vector<char> block(1 << 20);
        std::size_t bytes = 0;
        bool answered = false, ended = !with_channel, line_start = true;
        std::string head;
        while (!answered || !ended) {
            const ssize_t got = ::read(from_, block.data(), block.size());
            if (got <= 0) test_support::fail_run(1);
            bytes += static_cast<std::size_t>(got);
            for (ssize_t i = 0; i < got; ++i) {
                const char c = block[static_cast<std::size_t>(i)];
                if (c == '\n') {
                    if (head.starts_with("{\"resolve\"") || head.starts_with("{\"reject\"")) answered = true;
                    line_start = true;
                    head.clear();
                    continue;
                }
                if (line_start && head.size() < 64) {
                    head += c;
                    // {"channel":"1","index":N,"end":true}
                    if (head.starts_with("{\"channel\"") && head.ends_with("\"end\":true}")) ended = true;
                } else {
                    line_start = false;
                }
            }
        }
        return bytes;
    }

    // Reads in large blocks until the marker has been read; returns the bytes read.
    std::size_t read_until(std::string_view marker) {
        std::vector<char> block(1 << 20);
        std::size_t bytes = 0;
        std::string tail;
        for (;;) {
            const ssize_t got = ::read(from_, block.data(), block.size());
            if (got <= 0) test_support::fail_run(1);
            bytes += static_cast<std::size_t>(got);
            tail.append(block.data(), static_cast<std::size_t>(got));
            if (tail.find(marker) != std::string::npos) return bytes;
            tail.erase(0, tail.size() > marker.size() ? tail.size() - marker.size() : 0);
        }
    }

    // The next answer's line (events and channel lines before it are passed over).
    std::string read_answer() {
        for (;;) {
            std::string line = read_line();
            if (line.starts_with("{\"resolve\"") || line.starts_with("{\"reject\"")) return line;
        }
    }

    // Waits about `time` with no call outstanding, reading what the tool writes meanwhile, as a
    // window takes events as they come: a tool whose output fills blocks the thread that emits.
    // Events read are passed over; a line not yet whole stays for the next read.
    void take_events_for(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd ready{.fd = from_, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char block[1 << 16];
            const ssize_t got = ::read(from_, block, sizeof block);
            if (got <= 0) test_support::fail_run(1);
            pending_.append(block, static_cast<std::size_t>(got));
        }
        pending_.erase(0, pending_.rfind('\n') + 1);
    }

    // Ends the input and waits for the tool to end.
    void finish() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
        std::vector<char> block(1 << 16);
        while (::read(from_, block.data(), block.size()) > 0) {}
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    std::string read_line() {
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            char block[1 << 16];
            const ssize_t got = ::read(from_, block, sizeof block);
            if (got <= 0) test_support::fail_run(1);
            pending_.append(block, static_cast<std::size_t>(got));
        }
    }

    std::string pending_;
    pid_t pid_ = 0;
    int to_ = -1, from_ = -1;
};

}  // namespace tervane::desktop
