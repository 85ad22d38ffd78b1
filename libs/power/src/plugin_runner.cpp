#include "tervane/power/plugin_runner.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/plugin_folder.hpp"

namespace tervane::core::json {
template struct Codec<power::PluginRunResult>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Runtime {
    std::string_view name;
    std::vector<std::string_view> programs;  // empty: the entry itself runs
    std::string_view missing;
};

const std::vector<Runtime>& runtimes() {
    static const std::vector<Runtime> table = {
        {"sh", {"sh"}, "sh was not found on this system."},
        {"node", {"node"}, "Node.js was not found on PATH for this plugin."},
        {"python", {"python3", "python"}, "Python was not found on PATH for this plugin."},
        {"pwsh", {"pwsh", "powershell"}, "PowerShell was not found for this plugin."},
        {"executable", {}, ""},
    };
    return table;
}

std::string replace_all(std::string text, std::string_view token, std::string_view value) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// Windows PowerShell reads a profile and an execution policy that PowerShell 7 does not.
std::vector<std::string> pwsh_arguments(const std::string& program, const std::string& entry) {
    const std::string file = core::ascii_lower(core::path_leaf_name(program));
    std::vector<std::string> arguments;
    if (file.find("powershell") != std::string::npos && !file.starts_with("pwsh"))
        arguments = {"-NoProfile", "-ExecutionPolicy", "Bypass"};
    arguments.insert(arguments.end(), {"-File", entry});
    return arguments;
}

std::string joined_permissions(const std::vector<std::string>& permissions) {
    std::string out;
    for (const auto& permission : permissions) out += (out.empty() ? "" : ",") + permission;
    return out;
}

bool is_host_file(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::uint64_t elapsed_ms(Clock::time_point since) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

}  // namespace

std::vector<std::string> expand_plugin_template(const std::vector<std::string>& templates, std::string_view path,
                                                std::string_view plugin_dir, core::PathDialect dialect) {
    const std::string name = core::path_leaf_name(path, dialect);
    const std::string dir = core::parent_path_text(path, dialect).value_or("");
    std::vector<std::string> out;
    out.reserve(templates.size());
    for (const auto& text : templates)
        out.push_back(
            replace_all(replace_all(replace_all(replace_all(text, "{path}", path), "{name}", name), "{dir}", dir),
                        "{pluginDir}", plugin_dir));
    return out;
}

std::optional<std::string> find_program_on_path_windows(std::span<const std::string_view> names,
                                                        const core::Environment& environment,
                                                        const std::function<bool(const std::string&)>& is_file) {
    const auto path = environment.get("PATH");
    if (!path) return std::nullopt;
    std::vector<std::string> extensions;
    const std::string pathext = environment.get("PATHEXT").value_or(".EXE;.CMD;.BAT;.COM");
    for (std::size_t start = 0; start <= pathext.size();) {
        const std::size_t end = std::min(pathext.find(';', start), pathext.size());
        if (end > start) extensions.push_back(core::to_lower_full(pathext.substr(start, end - start)));
        start = end + 1;
    }
    for (const auto name : names) {
        if (name.find_first_of("/\\") != std::string_view::npos && is_file(std::string(name))) return std::string(name);
        for (std::size_t start = 0; start <= path->size();) {
            const std::size_t end = std::min(path->find(';', start), path->size());
            std::string folder = path->substr(start, end - start);
            start = end + 1;
            if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
            for (const auto& extension : extensions)
                if (auto candidate = std::string(folder).append(name).append(extension); is_file(candidate))
                    return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> find_program_on_path(std::span<const std::string_view> names,
                                                const core::Environment& environment) {
    const auto path = environment.get("PATH");
    if (!path) return std::nullopt;
    for (const auto name : names) {
        if (name.find('/') != std::string_view::npos) {
            if (is_host_file(std::string(name))) return std::string(name);
            continue;
        }
        if (auto found = core::find_executable_in(name, *path)) return found;
    }
    return std::nullopt;
}

std::vector<std::string> plugin_base_environment(std::span<const std::string> variables) {
    static constexpr std::string_view kKept[] = {"PATH", "HOME", "USER", "LOGNAME", "LANG", "TZ", "TMPDIR"};
    std::vector<std::string> kept;
    for (const auto& variable : variables) {
        const std::string_view name = std::string_view(variable).substr(0, variable.find('='));
        if (name.size() == variable.size()) continue;
        if (name.starts_with("LC_") || std::find(std::begin(kKept), std::end(kKept), name) != std::end(kKept))
            kept.push_back(variable);
    }
    return kept;
}

core::Result<std::vector<PluginProcessSpec>> plan_plugin_processes(const fs::path& plugin_dir,
                                                                   const PluginManifest& manifest,
                                                                   std::string_view runtime, std::string_view entry,
                                                                   const std::vector<std::string>& templates,
                                                                   const std::vector<std::string>& paths,
                                                                   const core::Environment& environment) {
    if (paths.empty())
        return core::fail(core::ErrorCode::InvalidInput, "Select at least one item before running a plugin.");
    if (paths.size() > kPluginMaxPaths)
        return core::fail(core::ErrorCode::InvalidInput, "Plugins can run on at most 256 items at a time.");
    TRY(const std::string resolved, resolve_plugin_entry(plugin_dir, entry));

    const auto row = std::find_if(runtimes().begin(), runtimes().end(),
                                  [&](const Runtime& r) { return r.name == runtime; });
    if (row == runtimes().end())
        return core::fail(core::ErrorCode::ProviderUnsupported,
                          "Unsupported plugin runtime '" + std::string(runtime) + "'.");
    std::string program = resolved;
    std::vector<std::string> runtime_arguments;
    if (!row->programs.empty()) {
        auto found = find_program_on_path(row->programs, environment);
        if (!found) return core::fail(core::ErrorCode::ProviderUnsupported, row->missing);
        program = *found;
        runtime_arguments = runtime == "pwsh" ? pwsh_arguments(program, resolved) : std::vector<std::string>{resolved};
    }

    const std::string dir_text = core::path_text_from_bytes(plugin_dir.string());
    const std::vector<std::pair<std::string, std::string>> variables = {
        {"TERVANE_PLUGIN_ID", manifest.id},
        {"TERVANE_PLUGIN_DIR", dir_text},
        {"TERVANE_PLUGIN_PERMISSIONS", joined_permissions(manifest.permissions)},
    };
    const auto spec_for = [&](std::vector<std::string> arguments, const std::string& item) {
        return PluginProcessSpec{program, std::move(arguments), plugin_dir, variables, item};
    };
    const bool per_item = std::any_of(templates.begin(), templates.end(),
                                      [](const std::string& t) { return t.find("{path}") != std::string::npos; });
    std::vector<PluginProcessSpec> specs;
    if (per_item) {
        for (const auto& path : paths) {
            auto arguments = runtime_arguments;
            for (auto& argument : expand_plugin_template(templates, path, dir_text))
                arguments.push_back(std::move(argument));
            specs.push_back(spec_for(std::move(arguments), path));
        }
        return specs;
    }
    auto arguments = runtime_arguments;
    for (const auto& text : templates) {
        if (core::trim_blanks(text) == "{paths}")
            arguments.insert(arguments.end(), paths.begin(), paths.end());
        else
            arguments.push_back(expand_plugin_template({text}, paths.front(), dir_text).front());
    }
    specs.push_back(spec_for(std::move(arguments), paths.front()));
    return specs;
}

PluginRunResult run_plugin_process(const PluginProcessSpec& spec, std::chrono::milliseconds time_limit,
                                   const std::vector<std::string>& program_environment) {
    const auto started = Clock::now();
    PluginRunResult result;
    result.path = spec.item_path;

    core::ProcessSpec process;
    process.arguments.push_back(spec.program);
    process.arguments.insert(process.arguments.end(), spec.arguments.begin(), spec.arguments.end());
    process.environment = plugin_base_environment(program_environment);
    for (const auto& [name, value] : spec.environment) {
        std::string variable = name;
        variable.append("=").append(value);
        process.environment.push_back(std::move(variable));
    }
    process.working_directory = spec.working_directory;
    process.time_limit = std::max(time_limit, kPluginMinTimeLimit);
    process.kept_output = kPluginOutputKeptBytes;

    auto outcome = core::run_process(process);
    if (!outcome) {
        const auto& error = outcome.error();
        result.stderr_text = "Could not start plugin process: " + error.detail.value_or(error.message);
        result.duration_ms = elapsed_ms(started);
        return result;
    }
    result.timed_out = outcome->end == core::ProcessEnd::timed_out;
    if (outcome->end == core::ProcessEnd::exited) result.exit_code = outcome->exit_code;
    result.stdout_text = core::utf8_lossy(outcome->standard_output);
    result.stderr_text = core::utf8_lossy(outcome->standard_error);
    result.duration_ms = elapsed_ms(started);
    result.success = result.exit_code == 0 && !result.timed_out;
    return result;
}

}  // namespace tervane::power
