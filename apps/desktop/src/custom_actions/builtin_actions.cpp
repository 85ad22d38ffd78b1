/*
 * Helpers that run_custom_action calls for the built-in actions, plus the rewording of start
 * errors that the user actions share through run_action_command. They hold no state and report
 * failures as results, leaving the caller to move the slow ones to the blocking pool.
 */
#include "custom_actions/builtin_actions.hpp"

#include "tervane/core/action_launch.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/platform/executable_search.hpp"
#include "tervane/power/checksums.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEditorVariable = "TERVANE_VSCODE";
constexpr std::string_view kEditorCommand = "code";

// Follows links, so a dangling one counts as missing, and any failure to read the status means
// false.
bool is_existing_file(const fs::path& path) {
    std::error_code failed;
    const auto status = fs::status(path, failed);
    return !failed && fs::exists(status) && !fs::is_directory(status);
}

}  // namespace

std::optional<fs::path> find_vscode_cli(const core::Environment& environment) {
    if (auto named = environment.get(kEditorVariable); named && !named->empty() && is_existing_file(*named))
        return fs::path(*named);
    return platform::find_executable_in_path(kEditorCommand, environment);
}

core::Result<void> launch_editor(platform::ProgramLauncher& launcher, const fs::path& editor,
                                 const std::vector<std::string>& paths) {
    if (auto started = launcher.launch({editor, paths, std::nullopt}); !started)
        return core::fail(action_program_not_found(editor.string(), std::move(started).error()));
    return {};
}

// With /a/b alone, a folder gives /a/b and a file gives /a. With two items the answer is /a even
// when /a/b is a folder.
std::string terminal_folder(const std::string& first, std::size_t count) {
    std::error_code failed;
    if (count == 1 && fs::is_directory(first, failed)) return first;
    if (auto parent = core::parent_path_text(first); parent && !parent->empty()) return *parent;
    return first;
}

core::Result<std::vector<ActionFileHash>> run_checksum_action(ops::FileSystem& file_system,
                                                              const std::vector<std::string>& paths) {
    std::vector<ActionFileHash> hashes;
    for (const std::string& path : paths) {
        // An item whose metadata or content cannot be read ends the whole action and drops the
        // hashes gathered so far; only the type test skips an item quietly.
        TRY(const ops::ItemInfo info, ops::plain_result(file_system.resolved_metadata(path)));
        if (info.type != ops::ItemType::file) continue;
        TRY(power::FileSha256 digest, power::sha256_file(file_system, path));
        hashes.push_back({path, core::action_item_name(path), std::move(digest.sha256), digest.size});
    }
    if (hashes.empty())
        return core::fail(core::ErrorCode::InvalidInput, "Select at least one file to calculate checksums.");
    return hashes;
}

// AccessDenied for the bare name "tool" becomes NotFound, while for "/opt/tool" it is returned
// unchanged, since there the named file itself was refused.
core::TervaneError action_program_not_found(const std::string& program, core::TervaneError error) {
    const bool bare = program.find('/') == std::string::npos;
    if (error.code != core::ErrorCode::NotFound && !(bare && error.code == core::ErrorCode::AccessDenied)) return error;
    auto missing = core::new_tervane_error(core::ErrorCode::NotFound,
                                           "The action program could not be found: " + program);
    // The detail of the first error is carried over, so the system's reason survives the new
    // wording.
    return error.detail ? core::with_code(std::move(missing), *error.detail) : missing;
}

}  // namespace tervane::desktop
