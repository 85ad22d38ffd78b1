#pragma once
// Starts the program's own executable as the shell helper for one request, polls for its
// response file and enforces the time limit: a listing's helper is killed at its limit, an
// invocation's is left to finish its command, and its late response is swept at a later
// exchange once it has ended.

#include <chrono>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell_integration/shell_helper_records.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/process_runner.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellHelperSwitch = "--shell-helper";
inline constexpr std::chrono::milliseconds kShellHelperPollInterval{15};
inline constexpr std::chrono::milliseconds kShellListingLimit{4000};
inline constexpr std::chrono::milliseconds kShellInvokeLimit{1200};

struct ShellHelperClientOptions {
    std::optional<std::filesystem::path> executable;
    // None: this process's mkdtemp folder.
    std::optional<std::filesystem::path> exchange_folder;
    // The helper's whole environment: the programs it starts for a command inherit it.
    std::vector<std::string> environment;
};

// The program's own executable, the runtime folder's exchange folder and this process's
// environment.
ShellHelperClientOptions shell_helper_client_options(const core::Environment& environment);

enum class OnTimeout { kill, leave_running };

class ShellHelperClient {
public:
    explicit ShellHelperClient(ShellHelperClientOptions options);

    // The response (one the client made itself for a helper killed at the limit), none for a
    // helper left running, or the client's own failure: the request file, the executable, the
    // start, the poll, or a helper that ended without a response.
    core::Result<std::optional<ShellHelperResponse>> run(const ShellHelperRequest& request,
                                                         std::chrono::milliseconds limit, OnTimeout on_timeout);

private:
    struct LeftRunning {
        core::RunningProcess process;
        std::filesystem::path request;
        std::filesystem::path response;
    };
    void sweep_left_running();

    ShellHelperClientOptions options_;
    std::mutex left_mutex_;
    // A list: a watched process can be moved but never assigned.
    std::list<LeftRunning> left_running_;
};

}  // namespace tervane::desktop
