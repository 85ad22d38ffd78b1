#pragma once
// The engine's runner of single items as administrator: it writes the helper's specification in
// the exchange folder, starts `pkexec <program> --elevated-helper <spec>` (TERVANE_PKEXEC names
// another launcher), and polls the helper's log until a final line, the launcher's end without
// one, or a stretch without any log activity longer than the inactivity limit. The bytes the
// helper reports reach the job only rising. Both exchange files are gone after every outcome.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/ops/engine_hooks.hpp"

namespace tervane::ops {

inline constexpr std::string_view kDefaultLauncher = "pkexec";
// pkexec's answers when the user dismissed the prompt or was not authorised.
inline constexpr int kLauncherDismissed = 126;
inline constexpr int kLauncherNotAuthorized = 127;

// What the launcher is given of the user's environment: its prompt's display and language and
// the search path; nothing else of the worker (tokens, preload settings) reaches a root process.
std::vector<std::string> launcher_environment(const core::Environment& environment);

struct ElevationClientOptions {
    std::optional<std::filesystem::path> executable;  // the program that serves the helper role
    std::string launcher{kDefaultLauncher};
    std::vector<std::string> environment = launcher_environment(core::process_environment());
    std::filesystem::path exchange_folder;
    // Counted from the last change of the log, not from the launch.
    std::chrono::milliseconds inactivity_limit{std::chrono::seconds(300)};
    std::chrono::milliseconds poll_interval{60};
};

// The running program, the launcher of TERVANE_PKEXEC (else pkexec) and the user's exchange folder.
ElevationClientOptions elevation_client_options(const core::Environment& environment);

class ElevationClient final : public ElevationRunner {
public:
    explicit ElevationClient(ElevationClientOptions options) : options_(std::move(options)) {}

    core::Result<void> run(const ElevationRequest& request, const JobHandle& job) override;
    // The same with the bytes done handed to `progress`, each figure larger than the last.
    core::Result<void> run(const ElevationRequest& request, const std::function<void(std::uint64_t)>& progress);

private:
    ElevationClientOptions options_;
};

}  // namespace tervane::ops
