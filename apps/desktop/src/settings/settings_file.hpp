#pragma once
// settings.json on disk: turning a settings text into a validated record (with the migrations of
// older layouts), reading one settings file, and the start-up load that recovers from a missing
// or unusable file through the backup copy.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings_record.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/guarded.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kSettingsFileName = "settings.json";
inline constexpr std::string_view kSettingsBackupFileName = "settings.backup.json";
inline constexpr std::string_view kSettingsLogTarget = "tervane_desktop_lib::settings_store";
inline constexpr std::string_view kMissingRestoredReason = "settings.json was missing; restored from backup";

std::filesystem::path settings_file_path(const std::filesystem::path& config_dir);
std::filesystem::path settings_backup_path(const std::filesystem::path& config_dir);
// "settings.corrupt-<ms>.json" beside settings.json; for a later attempt n, when the names before
// it are taken, "settings.corrupt-<ms>-<n>.json". A clock before the epoch counts as 0.
std::filesystem::path corrupt_settings_path(const std::filesystem::path& config_dir, std::int64_t epoch_ms,
                                            unsigned attempt = 0);

// A metadata probe: true when the path names something (links followed); failures read as false.
bool probe_exists(const std::filesystem::path& path);

// Reads a whole regular file as UTF-8 text; a text that is not UTF-8 is INVALID_INPUT. Errors are
// located at the file.
core::Result<std::string> read_text_file(const std::filesystem::path& file);
// read_text_file of a file of at most `max_bytes`; none when it holds more (it is not read then).
core::Result<std::optional<std::string>> read_text_file_within(const std::filesystem::path& file,
                                                               std::size_t max_bytes);

// Parses, migrates, reads and validates a settings text; the failure is a text that says why.
core::Expected<Settings, std::string> load_settings_text(std::string_view text);

struct SettingsFileMissing {};
struct SettingsFileInvalid {
    std::string reason;
};
// A settings record that passed validation, no file, or a file that cannot be used.
using SettingsFileRead = std::variant<Settings, SettingsFileMissing, SettingsFileInvalid>;

// Writes nothing and logs nothing.
SettingsFileRead read_settings_file(const std::filesystem::path& file);

// What the start-up load had to do; absent when settings.json loaded as it was, or when neither
// it nor a usable backup was there.
struct SettingsLoadReport {
    bool recovered_from_backup = false;
    std::optional<std::string> corrupt_file_preserved_as;
    std::string reason;
    bool used_defaults = false;
    bool operator==(const SettingsLoadReport&) const = default;
};

// The start's report, kept for the application information while the program runs.
using SettingsReportSlot = core::SharedGuarded<std::optional<SettingsLoadReport>>;

struct SettingsLoad {
    Settings settings;
    std::optional<SettingsLoadReport> report;
    // Neither settings.json nor its backup existed before anything was read or written.
    bool first_run = false;
};

// The start-up load: settings.json, else the backup, else the defaults; an unusable settings.json
// is set aside as settings.corrupt-<ms>.json. Settings that were migrated, repaired or restored, or
// whose backup differs, are written back before it returns; a file and backup already in the written form
// are left as they are.
SettingsLoad load_settings_with_recovery(const std::filesystem::path& config_dir, const core::Clock& clock,
                                         core::FileWriter& writer = core::local_file_writer());

// The log line that records a recovery once the daily log runs.
void log_settings_recovered(const SettingsLoadReport& report);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::SettingsLoadReport> {
    using T = desktop::SettingsLoadReport;
    static constexpr std::string_view name = "SettingsLoadReport";
    static constexpr auto list = std::tuple{
        field("recoveredFromBackup", &T::recovered_from_backup),
        field("corruptFilePreservedAs", &T::corrupt_file_preserved_as),
        field("reason", &T::reason),
        field("usedDefaults", &T::used_defaults),
    };
};
extern template struct Codec<desktop::SettingsLoadReport>;

}  // namespace tervane::core::json
