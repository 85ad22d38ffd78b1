/*
 * Carries out the plugin commands on the `plugins` folder below the configuration directory, where
 * a plugin's id is the name of its folder. A run first passes runnable_manifest, then looks up the
 * action or provider by id, has plan_plugin_processes turn it into process specs, and runs these
 * one after the other. Runs and the sample installation go through `context.blocking`; listing,
 * switching and removing work directly on the calling thread. Refusals and I/O errors come back as
 * results that the TRY macros pass up.
 */
#include "plugins/plugin_commands.hpp"

#include <system_error>

#include "dispatch/command_context.hpp"
#include "plugins/sample_plugins.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::core::json {
// The codecs are instantiated here and declared `extern template` in plugin_records.hpp; without a
// line here, users of that codec would have no definition to link to.
template struct Codec<desktop::PluginActionRunResult>;
template struct Codec<desktop::PluginProviderRunResult>;
template struct Codec<desktop::SamplePluginFile>;
}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using core::ErrorCode;

constexpr std::string_view kManifestFile = "plugin.json";

// Goes before any disk access that uses the id, because the id becomes part of a path. The run
// commands have joined that path already by then, but have not touched it.
core::Result<void> check_plugin_id(std::string_view id) {
    if (!power::is_valid_plugin_id(id)) return core::fail(ErrorCode::InvalidInput, "Invalid plugin id.");
    return {};
}

core::TervaneError io_failure(const std::error_code& error, const fs::path& path) {
    return core::error_from_io(core::io_error_from_std(error), path.string());
}

// The manifest of a plugin that may run: read, checked and switched on.
core::Result<power::PluginManifest> runnable_manifest(const fs::path& plugin_dir, std::string_view plugin_id) {
    TRY_VOID(check_plugin_id(plugin_id));
    // The callers join the plugins folder and the id, so the parent is the plugins folder. The
    // manifest is read only after the folder has proved to lie inside it.
    TRY_VOID(power::contained_plugin_folder(plugin_dir.parent_path(), plugin_dir));
    auto manifest = power::parse_plugin_manifest(plugin_dir);
    if (!manifest) return core::fail(ErrorCode::InvalidInput, manifest.error());
    // Checked on every run, against the manifest just read, so switching a plugin off takes effect
    // from the next run.
    if (!manifest->enabled) return core::fail(ErrorCode::InvalidInput, "This plugin is disabled.");
    return std::move(manifest).value();
}

// The runnable part of an action or provider.
struct Runnable {
    std::string runtime;
    std::string entry;
    std::vector<std::string> args;
};

// Works for any item with `id`, `runtime`, `entry` and `args`, so one search serves the three
// provider lists. The first match wins if an id occurs twice, and the answer is a copy that does
// not depend on the manifest.
template <class Item>
std::optional<Runnable> find_item(const std::vector<Item>& items, std::string_view id) {
    for (const auto& item : items)
        if (item.id == id) return Runnable{item.runtime, item.entry, item.args};
    return std::nullopt;
}

core::Result<Runnable> find_provider(const power::PluginManifest& manifest, std::string_view kind,
                                     std::string_view provider_id) {
    std::optional<Runnable> found;
    // Set together with the list that is searched, so the message names the kind that was asked
    // for.
    std::string_view missing;
    if (kind == "preview") {
        found = find_item(manifest.preview_providers, provider_id);
        missing = "That preview provider was not found.";
    } else if (kind == "column") {
        found = find_item(manifest.column_providers, provider_id);
        missing = "That column provider was not found.";
    } else if (kind == "archive") {
        found = find_item(manifest.archive_providers, provider_id);
        missing = "That archive provider was not found.";
    } else {
        // The kind is compared exactly, so "Preview" ends here. An unknown kind is InvalidInput,
        // an unknown id within a known kind is NotFound.
        return core::fail(ErrorCode::InvalidInput, "Provider kind must be preview, column or archive.");
    }
    if (!found) return core::fail(ErrorCode::NotFound, missing);
    return std::move(*found);
}

// The text without the Unicode white space at its end.
std::string without_trailing_white_space(std::string text) {
    while (!text.empty()) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the last code
        // point, so that a white space of several bytes is judged and cut as a whole: U+3000 is E3
        // 80 80, and the step goes from the last 80 to E3. The test for 0 keeps text that consists
        // of continuation bytes alone within bounds.
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0U) == 0x80U) --start;
        if (!core::is_unicode_white_space(core::decode_code_point(text, start).value)) break;
        text.resize(start);
    }
    return text;
}

// The result a provider run reports when planning yields no process at all, so that the empty
// output comes with a reason.
power::PluginRunResult no_invocation() {
    power::PluginRunResult result;
    result.stderr_text = "No invocation was produced.";
    return result;
}

// False both for a missing entry and for one whose status cannot be read. The status follows
// links, so a link to nothing counts as missing.
bool metadata_readable(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

core::Result<std::vector<power::InstalledPlugin>> write_samples(const fs::path& plugins, ops::FileSystem& file_system) {
    std::error_code made;
    // A folder that exists already is not an error here.
    fs::create_directories(plugins, made);
    if (made) return core::fail(io_failure(made, plugins));
    auto files = json::read_text<std::vector<SamplePluginFile>>(kSamplePluginSet);
    if (!files)
        return core::fail(core::with_code(
            core::new_tervane_error(ErrorCode::Internal, "Bundled sample manifest is invalid."), files.error()));
    for (const auto& file : *files) {
        // The path is joined to the plugins folder and written to, so an entry that fails the
        // check is left out; the other samples are still installed.
        if (!power::is_valid_plugin_entry(file.path)) continue;
        const fs::path target = plugins / file.path;
        // A sample the user edited, or switched off, keeps its state.
        if (metadata_readable(target)) continue;
        // The first failed write ends the installation and leaves the files written so far. A
        // second call skips those and goes on with the missing ones.
        TRY_VOID(power::write_file_atomic(file_system, target, file.content));
    }
    return power::scan_plugins(plugins).plugins;
}

core::Result<PluginActionRunResult> run_action(const fs::path& plugin_dir, const core::Environment& environment,
                                               const std::string& plugin_id, const std::string& action_id,
                                               const std::vector<std::string>& paths) {
    TRY(const auto manifest, runnable_manifest(plugin_dir, plugin_id));
    const auto action = std::find_if(manifest.actions.begin(), manifest.actions.end(),
                                     [&](const power::PluginAction& a) { return a.id == action_id; });
    if (action == manifest.actions.end())
        return core::fail(ErrorCode::NotFound, "That plugin action could not be found.");
    // All processes are planned before the first one starts, so a planning error means that
    // nothing has run.
    TRY(const auto specs, power::plan_plugin_processes(plugin_dir, manifest, action->runtime, action->entry,
                                                       action->args, paths, environment));
    PluginActionRunResult result{manifest.id, action->id, action->name, 0, {}};
    // The processes run in turn, and nothing ends the loop early: the result of one does not keep
    // the next from running. With no specs the list stays empty and `launched` is 0.
    for (const auto& spec : specs) result.results.push_back(power::run_plugin_process(spec));
    result.launched = result.results.size();
    return result;
}

core::Result<PluginProviderRunResult> run_provider(const fs::path& plugin_dir, const core::Environment& environment,
                                                   const std::string& plugin_id, const std::string& kind,
                                                   const std::string& provider_id,
                                                   const std::vector<std::string>& paths) {
    TRY(const auto manifest, runnable_manifest(plugin_dir, plugin_id));
    TRY(const auto provider, find_provider(manifest, kind, provider_id));
    TRY(const auto specs, power::plan_plugin_processes(plugin_dir, manifest, provider.runtime, provider.entry,
                                                       provider.args, paths, environment));
    PluginProviderRunResult result{manifest.id, kind, provider_id, "", no_invocation()};
    // `output` gathers the text of all processes, while `invocation` is overwritten each time and
    // ends as the last one's result. The line feed is added before every process but the first,
    // even when its text is empty: "a", nothing and "b" give "a", a blank line and "b".
    for (std::size_t i = 0; i < specs.size(); ++i) {
        result.invocation = power::run_plugin_process(specs[i]);
        if (i > 0) result.output += '\n';
        result.output += without_trailing_white_space(result.invocation.stdout_text);
    }
    return result;
}

}  // namespace

fs::path plugins_folder(const core::AppDirectories& dirs) { return dirs.config / "plugins"; }

power::PluginListing list_plugins(const core::AppDirectories& dirs) {
    return power::scan_plugins(plugins_folder(dirs));
}

core::Result<power::InstalledPlugin> set_plugin_enabled(const core::AppDirectories& dirs, ops::FileSystem& file_system,
                                                        const std::string& plugin_id, bool enabled) {
    TRY_VOID(check_plugin_id(plugin_id));
    // These two would name the plugins folder itself or its parent, not a plugin in it.
    if (plugin_id == "." || plugin_id == "..") return core::fail(ErrorCode::InvalidInput, "Invalid plugin id.");
    const fs::path plugin_dir = plugins_folder(dirs) / plugin_id;
    const fs::path manifest_file = plugin_dir / kManifestFile;
    TRY(const std::string text, core::read_regular_file(manifest_file));
    // Tested before parsing, so that bytes that are not UTF-8 are reported as a read error of the
    // file, not as bad JSON.
    if (!core::is_valid_utf8(text))
        return core::fail(core::error_from_io(
            core::io_error_custom(core::IoCategory::invalid_data, "stream did not contain valid UTF-8"),
            manifest_file.string()));
    auto tree = json::parse(text);
    if (!tree)
        return core::fail(core::with_code(
            core::new_tervane_error(ErrorCode::InvalidInput, "plugin.json is not valid JSON."), tree.error().text()));
    // The assignment by key below needs an object; an array or a plain value at the top is refused
    // before anything is written.
    if (!tree->is_object()) return core::fail(ErrorCode::InvalidInput, "plugin.json must be an object.");
    (*tree)["enabled"] = enabled;
    // The tree keeps every object's members in byte order of their keys.
    TRY_VOID(power::write_file_atomic(file_system, manifest_file, json::to_pretty(*tree)));
    // Read back from disk, so the answer shows what the file now holds. An error here comes after
    // the write: the new `enabled` value is already in the file.
    auto manifest = power::parse_plugin_manifest(plugin_dir);
    if (!manifest) return core::fail(ErrorCode::InvalidInput, manifest.error());
    return power::InstalledPlugin{core::path_text_from_bytes(plugin_dir.string()), std::move(manifest).value(), true,
                                  std::nullopt};
}

core::Result<void> remove_plugin(const core::AppDirectories& dirs, const std::string& plugin_id) {
    TRY_VOID(check_plugin_id(plugin_id));
    const fs::path plugins = plugins_folder(dirs);
    const fs::path plugin_dir = plugins / plugin_id;
    // Asked first, so that a missing plugin gets NotFound with its own message and not the error
    // of the folder check.
    if (!metadata_readable(plugin_dir)) return core::fail(ErrorCode::NotFound, "That plugin is not installed.");
    TRY(const fs::path canonical_plugin, power::contained_plugin_folder(plugins, plugin_dir));
    std::error_code error;
    // Deletes the path that the check returned, so the folder checked and the folder removed are
    // the same.
    fs::remove_all(canonical_plugin, error);
    // Part of the folder may be gone by the time an error is reported. The message names the path
    // as built from the id, not the canonical one.
    if (error) return core::fail(io_failure(error, plugin_dir));
    return {};
}

CommandTask<core::Result<std::vector<power::InstalledPlugin>>> install_sample_plugins(CommandContext& context,
                                                                                      const core::AppDirectories& dirs,
                                                                                      ops::FileSystem& file_system) {
    const fs::path plugins = plugins_folder(dirs);
    co_return co_await context.blocking("Install sample plugins", [&] { return write_samples(plugins, file_system); });
}

// The ids and paths are taken by value, so the coroutine frame owns them while the blocking work
// refers to them. `dirs` and `environment` are only references and must outlive the task.
CommandTask<core::Result<PluginActionRunResult>> run_plugin_action(CommandContext& context,
                                                                   const core::AppDirectories& dirs,
                                                                   const core::Environment& environment,
                                                                   std::string plugin_id, std::string action_id,
                                                                   std::vector<std::string> paths) {
    const fs::path plugin_dir = plugins_folder(dirs) / plugin_id;
    co_return co_await context.blocking(
        "Plugin action", [&] { return run_action(plugin_dir, environment, plugin_id, action_id, paths); });
}

CommandTask<core::Result<PluginProviderRunResult>> run_plugin_provider(
    CommandContext& context, const core::AppDirectories& dirs, const core::Environment& environment,
    std::string plugin_id, std::string kind, std::string provider_id, std::vector<std::string> paths) {
    // Only joins the path; the id is checked in run_provider, inside the blocking work.
    const fs::path plugin_dir = plugins_folder(dirs) / plugin_id;
    co_return co_await context.blocking(
        "Plugin provider", [&] { return run_provider(plugin_dir, environment, plugin_id, kind, provider_id, paths); });
}

}  // namespace tervane::desktop
