#pragma once
// What the nearby tests through tervane-invoke share: the lines they wait for, and a Python TLS
// peer started beside the tool that prints one JSON line when it ends.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"

extern char** environ;

namespace tervane::desktop::testing {

// A script beside the tests.
inline std::filesystem::path test_script(std::string_view name) {
    const char* source = std::getenv("TERVANE_TEST_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / name;
}

// A nearby-event line of this kind.
inline std::function<bool(const std::string&)> nearby_event(std::string_view kind) {
    return [kind = std::string(kind)](const std::string& line) {
        const auto value = core::json::parse(line);
        return value && value->value("event", "") == "nearby-event" && (*value)["payload"].value("kind", "") == kind;
    };
}

// A jobUpdated line whose job is in one of the statuses.
inline std::function<bool(const std::string&)> job_in(std::vector<std::string> statuses) {
    return [statuses = std::move(statuses)](const std::string& line) {
        const auto value = core::json::parse(line);
        if (!value || value->value("event", "") != "nearby-event") return false;
        const auto& payload = (*value)["payload"];
        if (payload.value("kind", "") != "jobUpdated") return false;
        const std::string status = payload["job"].value("status", "");
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    };
}

// A jobUpdated line whose job has ended.
inline bool job_ended(const std::string& line) {
    static const auto ended = job_in({"completed", "failed", "cancelled", "declined"});
    return ended(line);
}

// The peer script, started beside the tool with its spec in a file; its one JSON line is read
// when it ends.
class RunningPeer {
public:
    RunningPeer(const std::filesystem::path& folder, const core::json::Value& spec,
                std::string_view script = "nearby_peer.py")
        : output_(folder / "peer.out") {
        const std::filesystem::path spec_file = folder / "peer.json";
        write_file(spec_file, core::json::to_compact(spec));
        const std::string program = test_script(script).string(), spec_text = spec_file.string();
        std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(program.c_str()),
                                const_cast<char*>(spec_text.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningPeer() { (void)result(); }
    RunningPeer(const RunningPeer&) = delete;
    RunningPeer& operator=(const RunningPeer&) = delete;
    core::json::Value result() {
        if (pid_ != 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
        }
        auto value = core::json::parse(read_file(output_));
        return value ? *value : core::json::Value();
    }

private:
    std::filesystem::path output_;
    pid_t pid_ = 0;
};

}  // namespace tervane::desktop::testing
