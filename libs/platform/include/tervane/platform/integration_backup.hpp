#pragma once
// What the desktop integration remembers of the user's own choices before it changed any: the
// folder handler that was the default, and whether the folder verbs are installed. The saved
// defaults are written once and never replaced while the file reads; the file is written whole
// under a temporary name, so a crash never leaves it half written and the default lost.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

inline constexpr std::string_view kIntegrationBackupName = "win-integration-backup.json";

struct IntegrationBackup {
    // The desktop id that opened folders before, none when there was none.
    std::optional<std::string> directory_shell_default;
    // Linux has no separate drive handler: always none.
    std::optional<std::string> drive_shell_default;
    bool shell_extension_installed = false;

    bool operator==(const IntegrationBackup&) const = default;
};

std::filesystem::path integration_backup_path(const std::filesystem::path& config_dir);
// None for a missing, unreadable or invalid file (a key given twice included).
std::optional<IntegrationBackup> read_integration_backup(const std::filesystem::path& config_dir);
// Two-space JSON without a final line feed, the configuration folder made first.
core::Result<void> write_integration_backup(const std::filesystem::path& config_dir, const IntegrationBackup& backup,
                                            core::FileWriter& writer = core::local_file_writer());
bool integration_backup_exists(const std::filesystem::path& config_dir);

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::IntegrationBackup> {
    using T = platform::IntegrationBackup;
    static constexpr std::string_view name = "IntegrationBackup";
    static constexpr auto list = std::tuple{
        field("directoryShellDefault", &T::directory_shell_default),
        field("driveShellDefault", &T::drive_shell_default),
        field("shellExtensionInstalled", &T::shell_extension_installed),
    };
};

extern template struct Codec<platform::IntegrationBackup>;

}  // namespace tervane::core::json
