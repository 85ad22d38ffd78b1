/*
 * Answers the settings commands by moving whole records between the store, the interface and
 * export files. Update, reset and import share one path: check the input, let the store apply the
 * new record, then hand the record it gave back to the side effects. Any failure before that last
 * step returns early, so the services hear only of stored settings. Export takes a snapshot and
 * leaves the store as it is.
 */
#include "settings/settings_commands.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <algorithm>

#include "settings/settings_file.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

bool is_section_key(std::string_view name) {
    const auto keys = settings_section_keys();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

}  // namespace

// Called after a successful store write with the record the store returned. The listener's result
// is dropped on purpose, so a failed start does not turn a stored change into a failed command.
void run_settings_side_effects(SettingsServices& services, const Settings& applied) {
    services.set_copy_defaults(applied.operations.preserve_timestamps, applied.operations.verify_copy);
    services.apply_search_settings();
    services.clear_shell_menu_cache();
    (void)services.start_nearby_listener(applied);
}

Settings get_settings(const SettingsStore& store) { return store.snapshot(); }

core::Result<Settings> update_settings(SettingsStore& store, SettingsServices& services, Settings settings) {
    // The argument is moved away here, so only the returned record may be used from this line on.
    TRY(Settings applied, apply_settings_update(store, std::move(settings)));
    run_settings_side_effects(services, applied);
    return applied;
}

core::Result<Settings> reset_settings(SettingsStore& store, SettingsServices& services,
                                      const std::optional<std::string>& section) {
    // Only an absent section becomes "all"; an empty string stays as it is and has to pass the key
    // check below.
    const std::string name = section.value_or(std::string(kAllSettingsSections));
    // Checked before the write, so an unknown name never reaches the store.
    if (name != kAllSettingsSections && !is_section_key(name))
        return core::fail(
            core::with_code(core::new_tervane_error(core::ErrorCode::InvalidInput, "Unknown settings section."),
                            "unknown settings section: " + name));
    // Built from the record current under the write lock, so a change that lands meanwhile is kept.
    TRY(Settings applied, store.write([&](Settings current) -> core::Result<Settings> {
        if (name == kAllSettingsSections) return default_settings();
        // Edits the private copy the store passed in; the other sections keep their current
        // values.
        reset_settings_section(current, name);
        return current;
    }));
    core::log_info(kSettingsLogTarget, "settings section reset", {core::log_field("section", name)});
    run_settings_side_effects(services, applied);
    return applied;
}

core::Result<fs::path> settings_transfer_path(const SettingsStore& store, const std::optional<std::string>& argument) {
    // A view into the argument, not a copy, so it is valid only while the argument lives.
    const std::string_view trimmed = argument ? core::trim_blanks(*argument) : std::string_view();
    if (trimmed.empty()) return store.config_dir() / kSettingsExportFileName;
    return core::to_system_path(trimmed);
}

core::Result<SettingsExport> export_settings(const SettingsStore& store, const std::optional<std::string>& path) {
    TRY(const fs::path file, settings_transfer_path(store, path));
    core::FileWriter& writer = store.file_writer();
    // A bare file name has an empty parent path, and there is no folder to create for it.
    if (const fs::path parent = file.parent_path(); !parent.empty()) TRY_VOID(writer.create_directories(parent));
    const std::string text = write_settings_pretty(store.snapshot());
    TRY_VOID(core::write_file_atomically(file, text, core::Flush::none, writer));
    // The size counts the bytes of the text, not its characters, so "é" in UTF-8 adds two.
    return SettingsExport{file.string(), text.size()};
}

core::Result<Settings> import_settings(SettingsStore& store, SettingsServices& services,
                                       const std::optional<std::string>& path) {
    TRY(const fs::path file, settings_transfer_path(store, path));
    TRY(std::string text, read_text_file(file));
    // The whole text is parsed, migrated and validated before the store is touched, so a bad file
    // leaves the current settings alone.
    auto loaded = load_settings_text(text);
    if (!loaded)
        return core::fail(core::with_location(
            core::with_code(core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                    "Settings import failed: the file is not valid."),
                            loaded.error()),
            file.string()));
    TRY(Settings applied, apply_settings_update(store, std::move(loaded).value()));
    run_settings_side_effects(services, applied);
    return applied;
}

}  // namespace tervane::desktop

// The codecs of the records declared in settings_commands.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::SettingsExport>;
}  // namespace tervane::core::json
