/*
 * Lists the custom actions, exports them to a JSON file and imports them from one. Export writes a
 * bare array; import also accepts an object that holds the list under "actions". Import reads the
 * whole file before it touches the settings, adds the new actions to a copy and applies that copy
 * in one step. An element that cannot be read refuses the file, while one that fails validation or
 * reuses an id is only skipped.
 */
#include "custom_actions/action_file_commands.hpp"

#include <filesystem>
#include <set>
#include <vector>

#include "custom_actions/builtin_actions.hpp"
#include "settings/settings_file.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Definitions = std::vector<core::CustomActionDefinition>;

constexpr std::string_view kActionsMember = "actions";

// A missing or blank argument selects the default file in the configuration folder.
core::Result<fs::path> actions_file(const SettingsStore& store, const std::optional<std::string>& argument) {
    const std::string_view trimmed = argument ? core::trim_blanks(*argument) : std::string_view();
    if (trimmed.empty()) return store.config_dir() / kActionsFileName;
    return core::to_system_path(trimmed);
}

core::TervaneError file_refusal(std::string_view message, const fs::path& file, std::optional<std::string> detail) {
    auto error = core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput, std::string(message)),
                                     file.string());
    return detail ? core::with_code(std::move(error), std::move(*detail)) : error;
}

// A key given twice in an element makes that definition unreadable; anywhere else, the file.
bool inside_definition(const core::json::RepeatedKey& repeat, bool wrapped) {
    if (!wrapped) return !repeat.path.empty();
    // The path has to lead past the member itself: a repeat whose path is just "actions" is
    // charged to the file, and a longer one under it to a definition.
    return repeat.path.size() > 1 && repeat.path.front() == kActionsMember;
}

core::Result<Definitions> read_actions_file(const fs::path& file) {
    TRY(const std::string text, read_text_file(file));
    std::vector<core::json::RepeatedKey> repeats;
    core::json::ParseOptions options;
    // Repeated keys are collected here and judged later, because inside_definition must first know
    // whether the list is wrapped in an object.
    options.repeated_keys = &repeats;
    auto tree = core::json::parse(text, options);
    if (!tree) return core::fail(file_refusal("The actions file is not valid JSON.", file, tree.error().text()));

    const core::json::Value* list = &tree.value();
    const bool wrapped = list->is_object();
    if (wrapped) {
        const auto member = list->find(kActionsMember);
        if (member == list->end())
            return core::fail(file_refusal("The actions file must contain a JSON array of actions.", file, {}));
        // Points into tree, which must live until the definitions are read. The member's type is
        // not tested here; the read below gets whatever it holds.
        list = &*member;
    } else if (!list->is_array()) {
        return core::fail(file_refusal("The actions file must contain a JSON array of actions.", file, {}));
    }
    if (!repeats.empty())
        return core::fail(file_refusal(inside_definition(repeats.front(), wrapped)
                                           ? "The actions file contains an invalid action definition."
                                           : "The actions file is not valid JSON.",
                                       file, core::json::duplicate_key_text(repeats.front().key)));
    auto definitions = core::json::read<Definitions>(*list);
    if (!definitions)
        return core::fail(
            file_refusal("The actions file contains an invalid action definition.", file, definitions.error()));
    return std::move(definitions).value();
}

}  // namespace

CustomActionList list_custom_actions(const SettingsStore& store, const core::Environment& environment) {
    return {store.snapshot().actions.custom_actions,
            core::builtin_custom_actions(find_vscode_cli(environment).has_value())};
}

core::Result<SettingsExport> export_custom_actions(const SettingsStore& store, const std::optional<std::string>& path) {
    TRY(const fs::path file, actions_file(store, path));
    core::FileWriter& writer = store.file_writer();
    if (const fs::path parent = file.parent_path(); !parent.empty()) TRY_VOID(writer.create_directories(parent));
    // The final line break is part of text, so the size reported below counts it.
    const std::string text = core::json::to_pretty(store.snapshot().actions.custom_actions) + "\n";
    TRY_VOID(core::write_file_atomically(file, text, core::Flush::to_disk, writer));
    return SettingsExport{file.string(), text.size()};
}

core::Result<ActionsImportResult> import_custom_actions(SettingsStore& store, SettingsServices& services,
                                                        const std::optional<std::string>& path) {
    TRY(const fs::path file, actions_file(store, path));
    TRY(Definitions incoming, read_actions_file(file));

    // Changes go into this copy, so the store keeps its settings until apply_settings_update is
    // called.
    Settings next = store.snapshot();
    Definitions& actions = next.actions.custom_actions;
    std::set<std::string, std::less<>> seen;
    for (const auto& action : actions) seen.insert(action.id);
    ActionsImportResult result{file.string(), 0, 0, 0};
    for (auto& action : incoming) {
        // A value from validate_custom_action means a refusal. With "a" and "b" stored, a file of
        // valid actions "b", "c", "c" gives 1 imported, 2 skipped and a total of 3.
        if (core::validate_custom_action(action) || seen.contains(action.id)) {
            ++result.skipped;
            continue;
        }
        // The id is recorded before the action is moved away, and it also catches a repeat later
        // in the same file.
        seen.insert(action.id);
        actions.push_back(std::move(action));
        ++result.imported;
    }
    // Taken while actions still refers to a filled list; next is moved from below.
    result.total = actions.size();
    // With nothing new, the settings are not applied again and no side effects run.
    if (result.imported == 0) return result;
    TRY(const Settings applied, apply_settings_update(store, std::move(next)));
    // Runs only after the update succeeded, and on the settings it returned rather than those
    // handed in.
    run_settings_side_effects(services, applied);
    return result;
}

}  // namespace tervane::desktop
