/*
 * Turns settings text into validated records and brings the program up with usable settings
 * whatever state the files are in. A text is parsed to raw JSON, checked for its schema version,
 * migrated, and only then read into the typed record and validated. The start-up load runs this on
 * settings.json, falls back to the backup or the defaults, and writes the outcome back unless both
 * files already match it. Each read ends as a record, a missing file or an invalid file, and that
 * outcome selects the recovery branch. The order matters: an unusable file is moved aside before
 * the write-back puts a new one in its place.
 */
#include "settings/settings_file.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <algorithm>
#include <array>
#include <system_error>

#include <fmt/format.h>

#include "settings/settings_store.hpp"
#include "settings/settings_validation.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

// The release sources that earlier builds configured by default; a file still naming one is
// moved to the current default, so no build keeps polling a source it never chose.
constexpr std::array<std::string_view, 2> kRetiredRepositoryDefaults = {"tervane/tervane", "tervane/tervane-desktop"};

constexpr std::string_view kLegacyVersionKey = "schema_version";
constexpr std::string_view kVersionKey = "schemaVersion";
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
// Names tried for one set-aside before it is given up; more starts than this within one
// millisecond do not happen.
constexpr unsigned kSetAsideNames = 100;

core::Result<std::string> utf8_text(std::string text, const fs::path& file) {
    if (!core::is_valid_utf8(text))
        return core::fail(
            core::error_from_io(core::io_error_custom(core::IoCategory::invalid_data, kNotUtf8), file.string()));
    return text;
}

// A missing key, a negative number, a fraction or a string all give no value, so the caller treats
// them alike as no version. Both integer forms are accepted because the JSON value may hold a
// non-negative number as signed.
std::optional<std::uint64_t> non_negative_integer(const json::Value& root, std::string_view key) {
    const auto it = root.find(key);
    if (it == root.end()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return std::nullopt;
}

// New-tab and new-window start folders came after the default location: fill them from it.
void migrate_start_locations(json::Value& root) {
    auto general = root.find("general");
    if (general == root.end() || !general->is_object()) return;
    auto location = general->find("defaultLocation");
    if (location == general->end() || !location->is_string()) return;
    const json::Value& value = *location;  // a member added beside it leaves it in place
    // Only absent keys are filled. With defaultLocation "A" and newTabLocation "B",
    // newWindowLocation becomes "A" and newTabLocation stays "B".
    for (const char* key : {"newTabLocation", "newWindowLocation"})
        if (!general->contains(key)) (*general)[key] = value;
}

void migrate_retired_repository(json::Value& root) {
    auto updates = root.find("updates");
    if (updates == root.end() || !updates->is_object()) return;
    auto repository = updates->find("repository");
    if (repository == updates->end() || !repository->is_string()) return;
    const auto& text = repository->get_ref<const std::string&>();
    // Letter case is ignored, so "Tervane/Tervane" counts as retired too. Any other repository is
    // the user's choice and stays.
    const bool retired = std::any_of(kRetiredRepositoryDefaults.begin(), kRetiredRepositoryDefaults.end(),
                                     [&](std::string_view old) { return core::equals_ascii_ignore_case(text, old); });
    if (retired) *repository = UpdateSettings{}.repository;
}

// Moves an unusable settings.json aside under the first free name, never over an earlier set-aside.
std::optional<std::string> set_aside(const fs::path& file, const fs::path& config_dir, std::int64_t epoch_ms,
                                     core::FileWriter& writer) {
    // For one millisecond value 5000 the names tried are settings.corrupt-5000.json, then
    // settings.corrupt-5000-1.json, and so on up to -99.
    for (unsigned attempt = 0; attempt < kSetAsideNames; ++attempt) {
        const fs::path preserved = corrupt_settings_path(config_dir, epoch_ms, attempt);
        auto moved = writer.rename_without_replacing(file, preserved);
        if (moved) return preserved.string();
        // Only a taken name is worth another try. Any other failure gives up at once, and the
        // empty result tells the caller the file was not moved.
        if (moved.error().code != core::ErrorCode::AlreadyExists) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool probe_exists(const fs::path& path) {
    // With an error code passed in, a failed probe does not throw a filesystem error.
    std::error_code ec;
    return fs::exists(path, ec);
}

fs::path settings_file_path(const fs::path& config_dir) { return config_dir / kSettingsFileName; }
fs::path settings_backup_path(const fs::path& config_dir) { return config_dir / kSettingsBackupFileName; }

fs::path corrupt_settings_path(const fs::path& config_dir, std::int64_t epoch_ms, unsigned attempt) {
    // For example, epoch_ms -5 with attempt 2 gives settings.corrupt-0-2.json.
    const std::int64_t ms = std::max<std::int64_t>(epoch_ms, 0);
    if (attempt == 0) return config_dir / fmt::format("settings.corrupt-{}.json", ms);
    return config_dir / fmt::format("settings.corrupt-{}-{}.json", ms, attempt);
}

core::Expected<Settings, std::string> load_settings_text(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return core::unexpected("invalid JSON: " + parsed.error().text());
    json::Value root = std::move(parsed).value();
    if (!root.is_object()) return core::unexpected(std::string("settings root must be a JSON object"));

    // The current key wins; the legacy one is looked at only when the current key holds no usable
    // number.
    auto version = non_negative_integer(root, kVersionKey);
    if (!version) version = non_negative_integer(root, kLegacyVersionKey);
    const std::uint64_t stored = version.value_or(0);
    // Refused before any migration, because this build cannot know what a newer layout means.
    if (stored > kSettingsSchemaVersion)
        return core::unexpected(fmt::format("settings schema version {} is newer than supported version {}", stored,
                                            kSettingsSchemaVersion));
    // Zero stands for a text with no usable version as well as a stored 0; both are stamped with
    // the current version and lose the legacy key.
    if (stored == 0) {
        root[std::string(kVersionKey)] = kSettingsSchemaVersion;
        root.erase(std::string(kLegacyVersionKey));
    }
    // The migrations work on the raw JSON, where an absent key can still be told from a default
    // value. They run before the typed read so that what they fill in is validated like everything
    // else.
    migrate_start_locations(root);
    migrate_retired_repository(root);

    auto settings = deserialize_settings(root);
    if (!settings) return core::unexpected("invalid settings: " + settings.error());
    if (auto failures = validate_settings(*settings)) return core::unexpected(std::move(*failures));
    return std::move(settings).value();
}

core::Result<std::string> read_text_file(const fs::path& file) {
    TRY(std::string text, core::read_regular_file(file));
    return utf8_text(std::move(text), file);
}

core::Result<std::optional<std::string>> read_text_file_within(const fs::path& file, std::size_t max_bytes) {
    TRY(auto text, core::read_regular_file_within(file, max_bytes));
    if (!text) return text;
    TRY(std::string checked, utf8_text(std::move(*text), file));
    return std::optional<std::string>(std::move(checked));
}

namespace {

// Takes the text already read, so the start-up load can keep it for the comparison with the
// written form. Only NotFound means missing; any other read error, such as denied access, makes
// the file invalid and leads to the recovery branch.
SettingsFileRead settings_from_text(const fs::path& file, const core::Result<std::string>& text) {
    if (!text) {
        if (text.error().code == core::ErrorCode::NotFound) return SettingsFileMissing{};
        return SettingsFileInvalid{fmt::format("cannot read {}: {}", file.string(), text.error().detail.value_or(""))};
    }
    auto loaded = load_settings_text(*text);
    if (!loaded) return SettingsFileInvalid{std::move(loaded).error()};
    return std::move(loaded).value();
}

// settings.json already holds what this build would write and its backup holds the same: the
// write-back would leave both as they are, at the cost of two synced files.
bool stored_as_written(const fs::path& backup, const Settings& settings, const std::string& text) {
    // An exact text comparison: a file that differs only in spacing is written back too. It comes
    // first so that the backup is read only when it can still matter.
    if (write_settings_pretty(settings) != text) return false;
    const auto backup_text = read_text_file(backup);
    // A backup that is missing or unreadable counts as different, which leads to the write-back.
    return backup_text && *backup_text == text;
}

}  // namespace

SettingsFileRead read_settings_file(const fs::path& file) { return settings_from_text(file, read_text_file(file)); }

SettingsLoad load_settings_with_recovery(const fs::path& config_dir, const core::Clock& clock,
                                         core::FileWriter& writer) {
    const fs::path file = settings_file_path(config_dir);
    const fs::path backup = settings_backup_path(config_dir);
    SettingsLoad load;
    // Probed before anything else, since the write-back below can create these files and hide a
    // first run.
    load.first_run = !probe_exists(file) && !probe_exists(backup);
    // An unusable settings.json that stays in place must not be copied over a good backup.
    BackupRefresh refresh = BackupRefresh::from_current_file;

    const core::Result<std::string> text = read_text_file(file);
    SettingsFileRead read = settings_from_text(file, text);
    if (auto* settings = std::get_if<Settings>(&read)) {
        // Compared before the next line moves the record away; afterwards it would no longer hold
        // the settings.
        const bool as_written = stored_as_written(backup, *settings, *text);
        load.settings = std::move(*settings);
        // Both files are already in the written form, so the load ends with no write and no
        // report.
        if (as_written) return load;
    } else if (std::holds_alternative<SettingsFileMissing>(read)) {
        // If the backup is not usable either, load.settings keeps its initial value and no report
        // is made.
        SettingsFileRead from_backup = read_settings_file(backup);
        if (auto* restored = std::get_if<Settings>(&from_backup)) {
            load.settings = std::move(*restored);
            load.report = SettingsLoadReport{true, std::nullopt, std::string(kMissingRestoredReason), false};
        }
    } else {
        const std::string reason = std::get<SettingsFileInvalid>(read).reason;
        core::log_warn(kSettingsLogTarget, "settings file is unreadable or invalid; attempting recovery",
                       {core::log_display("reason", reason)});
        // Starts from the worst case, defaults in use and nothing recovered; the flags are turned
        // round below once the backup proves usable.
        SettingsLoadReport report{false, std::nullopt, reason, true};
        if (probe_exists(file))
            report.corrupt_file_preserved_as = set_aside(file, config_dir, clock.now_epoch_ms(), writer);
        // The second probe tells a failed move from a file that vanished meanwhile. Only a bad
        // file still in place could overwrite the backup during the write-back.
        if (!report.corrupt_file_preserved_as && probe_exists(file)) refresh = BackupRefresh::keep_backup;
        // The backup is tried whether or not the bad file could be moved aside.
        SettingsFileRead from_backup = read_settings_file(backup);
        if (auto* restored = std::get_if<Settings>(&from_backup)) {
            load.settings = std::move(*restored);
            report.recovered_from_backup = true;
            report.used_defaults = false;
        }
        load.report = std::move(report);
    }

    // Migrated, repaired or restored settings are written back at once, atomically.
    if (auto written = persist_settings(config_dir, load.settings, writer, refresh); !written)
        core::log_error(kSettingsLogTarget, "failed to persist initial settings",
                        {core::log_display("err", core::error_debug_text(written.error()))});
    // A failed write-back is only logged: the program still starts with the settings held in
    // memory.
    return load;
}

void log_settings_recovered(const SettingsLoadReport& report) {
    core::log_warn("tervane_desktop_lib", "settings were recovered after a load problem",
                   {core::log_flag("recovered_from_backup", report.recovered_from_backup),
                    core::log_flag("used_defaults", report.used_defaults), core::log_display("reason", report.reason)});
}

}  // namespace tervane::desktop

// The codecs of the records declared in settings_file.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::SettingsLoadReport>;
}  // namespace tervane::core::json
