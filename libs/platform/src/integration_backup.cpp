/*
 * Keeps one IntegrationBackup as a JSON file in the configuration folder, with the reader, the
 * writer and the existence check sharing one path.
 */
#include "tervane/platform/integration_backup.hpp"

#include "tervane/core/json_record_codec.hpp"

namespace tervane::platform {

namespace fs = std::filesystem;

fs::path integration_backup_path(const fs::path& config_dir) { return config_dir / kIntegrationBackupName; }

// A missing file, invalid JSON and a repeated key all give nullopt; integration_backup_exists can
// tell an absent file from an unusable one.
std::optional<IntegrationBackup> read_integration_backup(const fs::path& config_dir) {
    const auto text = core::read_regular_file(integration_backup_path(config_dir));
    if (!text) return std::nullopt;
    auto backup = core::json::read_text<IntegrationBackup>(*text, {.refuse_duplicate_keys = true});
    if (!backup) return std::nullopt;
    return std::move(backup).value();
}

core::Result<void> write_integration_backup(const fs::path& config_dir, const IntegrationBackup& backup,
                                            core::FileWriter& writer) {
    // The folder has to exist before the file can be written in it.
    TRY_VOID(writer.create_directories(config_dir));
    return core::write_file_atomically(integration_backup_path(config_dir), core::json::to_pretty(backup),
                                       core::Flush::to_disk, writer);
}

bool integration_backup_exists(const fs::path& config_dir) {
    // Takes the error instead of throwing, so a path that cannot be examined counts as absent.
    std::error_code failed;
    return fs::exists(integration_backup_path(config_dir), failed);
}

}  // namespace tervane::platform

namespace tervane::core::json {
template struct Codec<platform::IntegrationBackup>;
}  // namespace tervane::core::json
