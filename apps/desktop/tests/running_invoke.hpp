#pragma once
// tervane-invoke run with pipes on both ends, so a test can answer what it prints while a job
// runs, and the lines that tell the jobs' states apart.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_tool.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/operation_records.hpp"

extern char** environ;

namespace tervane::desktop::testing {

namespace json = core::json;

// Only a hang comes near it.
constexpr std::chrono::seconds kLineLimit{20};

// The tool with pipes on both ends, so a test can answer what it prints.
class RunningInvoke {
public:
    // `environment` adds NAME=VALUE entries to the test's own.
    explicit RunningInvoke(const std::filesystem::path& home, std::vector<std::string> environment = {}) {
        const std::string tool = invoke_tool_path().string();
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> env_text = invoke_environment(home, std::move(environment));
        std::vector<char*> env;
        env.reserve(env_text.size() + 1);
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(tool.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~RunningInvoke() {
        if (pid_ != 0) (void)finish();
        if (output_ >= 0) ::close(output_);
    }

    bool started() const { return pid_ != 0; }
    pid_t pid() const { return pid_; }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The first line not taken before that satisfies the test, reading on as needed: events
    // and answers come from different threads, in either order.
    std::optional<std::string> line_where(const std::function<bool(const std::string&)>& wanted) {
        const auto until = std::chrono::steady_clock::now() + kLineLimit;
        for (;;) {
            for (auto at = buffer_.find('\n'); at != std::string::npos; at = buffer_.find('\n')) {
                seen.push_back(buffer_.substr(0, at));
                untaken_.push_back(seen.back());
                buffer_.erase(0, at + 1);
            }
            for (auto line = untaken_.begin(); line != untaken_.end(); ++line)
                if (wanted(*line)) {
                    std::string found = *line;
                    untaken_.erase(line);
                    return found;
                }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until -
                                                                                    std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // Ends the process at once, as a crash would.
    void kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    // Ends the input and answers the exit code.
    int finish() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> seen;

private:
    pid_t pid_ = 0;
    int input_ = -1, output_ = -1;
    std::string buffer_;
    std::vector<std::string> untaken_;
};

// Children of `parent` that ended and were never waited for.
inline int zombie_children_of(pid_t parent) {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t of = 0;
        rest >> state >> of;
        if (of == parent && state == 'Z') ++zombies;
    }
    return zombies;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// The job of an operation-updated payload: the whole job, or the record of a change (without
// its sources and items).
inline std::optional<ops::OperationJob> job_in_update(const json::Value& payload) {
    auto job = json::read<ops::OperationJob>(payload.contains("changedItems") ? payload["job"] : payload);
    if (!job) return std::nullopt;
    return std::move(job).value();
}

// The job of an operation-updated line, as job_in_update reads it; none for another line.
inline std::optional<ops::OperationJob> updated_job(const std::string& line) {
    const auto value = json::parse(line);
    if (!value || value->value("event", "") != "operation-updated") return std::nullopt;
    return job_in_update((*value)["payload"]);
}

// An operation-updated line whose job is in the status.
inline std::function<bool(const std::string&)> update_in(std::string_view status) {
    return [status = std::string(status)](const std::string& line) {
        const auto job = updated_job(line);
        return job && json::enum_name(job->status) == status;
    };
}

inline bool is_answer(const std::string& line) {
    const auto value = json::parse(line);
    return value && (value->contains("resolve") || value->contains("reject"));
}

// Sends one command and answers its answer line as JSON (null, beside a test failure, when none came).
inline json::Value answered_call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
    tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
    const auto answer = tool.line_where(is_answer);
    EXPECT_TRUE(answer) << joined(tool.seen);
    return answer ? json::parse(*answer).value() : json::Value();
}

// The payload exactly as printed: the text after the line's "payload" key.
inline std::string payload_text(const std::string& line) {
    const std::string key = R"("payload":)";
    return line.substr(line.find(key) + key.size(), line.size() - line.find(key) - key.size() - 1);
}

}  // namespace tervane::desktop::testing
