#pragma once
// Planning and running a plugin's processes: the interpreter and the command lines of one
// declared action or provider over the selected items, each process started by the process
// runner with an argument vector, the plugin folder as working folder, a clean environment and
// its output captured, and killed with its whole group when the time limit passes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/power/plugin_manifest.hpp"

namespace tervane::power {

inline constexpr std::chrono::milliseconds kPluginTimeLimit{15000};
// A shorter limit could not let any interpreter start.
inline constexpr std::chrono::milliseconds kPluginMinTimeLimit{100};
inline constexpr std::size_t kPluginOutputKeptBytes = 65536;
inline constexpr std::size_t kPluginMaxPaths = 256;

struct PluginProcessSpec {
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
    // Added to the clean base environment.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string item_path;
    bool operator==(const PluginProcessSpec&) const = default;
};

struct PluginRunResult {
    std::string path;
    bool success = false;
    bool timed_out = false;
    std::optional<std::int32_t> exit_code;
    std::string stdout_text;
    std::string stderr_text;
    std::uint64_t duration_ms = 0;
};

// The templates with {path}, {name}, {dir} and {pluginDir} replaced, in that order.
std::vector<std::string> expand_plugin_template(const std::vector<std::string>& templates, std::string_view path,
                                                std::string_view plugin_dir,
                                                core::PathDialect dialect = core::kHostPathDialect);

// The Windows lookup: a name with a separator that names a file, else each PATH folder with the
// name followed by each PATHEXT extension (".EXE;.CMD;.BAT;.COM" by default, lower-cased); the
// bare name is never tried there. `is_file` answers for a Windows path text.
std::optional<std::string> find_program_on_path_windows(std::span<const std::string_view> names,
                                                        const core::Environment& environment,
                                                        const std::function<bool(const std::string&)>& is_file);

// The host lookup: a name with "/" that names a file, else the bare name in each PATH folder as
// an executable regular file. Without PATH nothing is found.
std::optional<std::string> find_program_on_path(std::span<const std::string_view> names,
                                                const core::Environment& environment);

// The variables of `variables` ("NAME=value") that a plugin may see: PATH, HOME, USER, LOGNAME,
// LANG, LC_*, TZ and TMPDIR; nothing else of the program's environment reaches a plugin.
std::vector<std::string> plugin_base_environment(std::span<const std::string> variables);

// The processes of one run, or why none can start.
core::Result<std::vector<PluginProcessSpec>> plan_plugin_processes(
    const std::filesystem::path& plugin_dir, const PluginManifest& manifest, std::string_view runtime,
    std::string_view entry, const std::vector<std::string>& templates, const std::vector<std::string>& paths,
    const core::Environment& environment = core::process_environment());

// Runs one process under the time limit; every failure is folded into the result. The child's
// environment is plugin_base_environment of `program_environment` ("NAME=value" each) and the
// spec's own variables.
PluginRunResult run_plugin_process(
    const PluginProcessSpec& spec, std::chrono::milliseconds time_limit = kPluginTimeLimit,
    const std::vector<std::string>& program_environment = core::whole_process_environment());

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::PluginRunResult> {
    static constexpr std::string_view name = "PluginRunResult";
    static constexpr auto list = std::tuple{
        field("path", &power::PluginRunResult::path),
        field("success", &power::PluginRunResult::success),
        field("timedOut", &power::PluginRunResult::timed_out),
        field("exitCode", &power::PluginRunResult::exit_code),
        field("stdout", &power::PluginRunResult::stdout_text),
        field("stderr", &power::PluginRunResult::stderr_text),
        field("durationMs", &power::PluginRunResult::duration_ms),
    };
};

extern template struct Codec<power::PluginRunResult>;

}  // namespace tervane::core::json
