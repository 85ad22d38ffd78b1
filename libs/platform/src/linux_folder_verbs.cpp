// The desktop integration that changes what other programs do with folders: the folder verbs
// as a service menu, and Tervane as the default handler of folders (xdg-mime, which writes
// mimeapps.list). The handler found before is kept in the backup and put back only while the
// default is still Tervane's.

#include <gio/gio.h>

#include "gio_launch.hpp"
#include "linux_launch_rules.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/desktop_entry.hpp"
#include "tervane/platform/integration_backup.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderType = "inode/directory";
constexpr std::string_view kNoExecutable = "The Tervane executable could not be found.";
constexpr std::string_view kNoDataFolder = "The user's data folder is not known (HOME is not set).";
constexpr std::string_view kHandlerNotSet = "Could not make Tervane the default folder handler.";
constexpr std::string_view kHandlerNotRestored = "Could not restore the previous folder handler.";
constexpr std::string_view kNoOtherManager = "Folders still open with Tervane: no other file manager is installed.";
constexpr std::string_view kExtensionDetail =
    "A per-user service menu for folders in the user's kio/servicemenus folder; file managers that read service "
    "menus offer it. A folder's background has no verb of its own.";
constexpr std::string_view kExplanation =
    "Opt-in per-user integration. Programs that ask the desktop to open a folder (xdg-open, file dialogs, other "
    "apps) hand it to Tervane. Some desktop shells may still open their own file manager in places. A backup of "
    "the previous folder handler is kept; switching off restores it.";
// xdg-mime answers at once; a stuck one must not hold up the page.
constexpr std::chrono::seconds kToolLimit{10};

std::optional<fs::path> folder_menu_path(const core::Environment& environment) {
    const auto data = core::xdg_base_directory(core::XdgBaseDirectory::data, environment);
    if (!data) return std::nullopt;
    return *data / "kio/servicemenus" / kFolderServiceMenuName;
}

bool is_file(const std::optional<fs::path>& path) {
    std::error_code failed;
    return path && fs::is_regular_file(*path, failed);
}

core::Result<core::ProcessOutcome> run_xdg_mime(const std::vector<std::string>& arguments,
                                                const core::Environment& environment) {
    core::ProcessSpec spec;
    spec.arguments = {"xdg-mime"};
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    spec.environment = core::chosen_environment(
        environment, {"PATH", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
                      "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                      "GNOME_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"});
    spec.time_limit = kToolLimit;
    return core::run_process(spec);
}

// The desktop id that opens folders now; none when there is none or it cannot be asked.
std::optional<std::string> folder_handler(const core::Environment& environment) {
    const auto asked = run_xdg_mime({"query", "default", std::string(kFolderType)}, environment);
    if (!asked || !asked->succeeded()) return std::nullopt;
    const std::string_view handler = core::trim_blanks(asked->standard_output);
    if (handler.empty()) return std::nullopt;
    return std::string(handler);
}

core::Result<void> set_folder_handler(const std::string& desktop_id, std::string_view failure,
                                      const core::Environment& environment) {
    auto done = run_xdg_mime({"default", desktop_id, std::string(kFolderType)}, environment);
    if (!done)
        return core::fail(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, failure),
                                          done.error().detail.value_or(done.error().message)));
    if (!done->succeeded())
        return core::fail(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, failure),
                                          std::string(core::trim_blanks(done->standard_error))));
    return {};
}

// Another installed program that takes folders, for a desktop that would fall back to Tervane.
std::optional<std::string> other_folder_program() {
    GList* apps = g_app_info_get_all_for_type(std::string(kFolderType).c_str());
    std::optional<std::string> found;
    for (GList* node = apps; node != nullptr && !found; node = node->next) {
        GAppInfo* app = G_APP_INFO(node->data);
        if (const std::string id = desktop_app_id(app); !id.empty() && !is_own_entry(app)) found = id;
    }
    g_list_free_full(apps, g_object_unref);
    return found;
}

// Back to the saved handler only while Tervane's is the default: a choice the user made since
// is left alone. Without a saved one, the user's own association of folders goes; a desktop
// that then falls back to Tervane, whose entry takes folders, is handed another program that
// takes them, when there is one.
core::Result<void> restore_folder_handler(const std::optional<IntegrationBackup>& backup,
                                          const core::Environment& environment) {
    if (folder_handler(environment) != kDesktopEntryName) return {};
    if (backup && backup->directory_shell_default)
        return set_folder_handler(*backup->directory_shell_default, kHandlerNotRestored, environment);
    g_app_info_reset_type_associations(std::string(kFolderType).c_str());
    if (folder_handler(environment) != kDesktopEntryName) return {};
    if (const auto other = other_folder_program()) return set_folder_handler(*other, kHandlerNotRestored, environment);
    return {};
}

IntegrationBackup current_defaults(const core::Environment& environment, bool extension_installed) {
    return IntegrationBackup{folder_handler(environment), std::nullopt, extension_installed};
}

}  // namespace

ShellExtensionStatus LinuxPlatform::get_shell_extension_status(const Path& config_dir) {
    return ShellExtensionStatus{is_file(folder_menu_path(environment_)),
                                true,
                                "service-menu",
                                {"Open in Tervane", "Open in new tab", "Open in new window"},
                                integration_backup_exists(config_dir),
                                std::string(kExtensionDetail)};
}

core::Result<ShellExtensionStatus> LinuxPlatform::install_shell_extension(const Path& executable,
                                                                          const Path& config_dir) {
    if (!item_exists(executable))
        return core::fail(located_error(core::ErrorCode::NotFound, kNoExecutable, executable));
    const auto menu = folder_menu_path(environment_);
    if (!menu) return core::fail(core::ErrorCode::NotFound, kNoDataFolder);
    IntegrationBackup backup = read_integration_backup(config_dir).value_or(current_defaults(environment_, true));
    backup.shell_extension_installed = true;
    TRY_VOID(write_integration_backup(config_dir, backup));
    std::error_code failed;
    fs::create_directories(menu->parent_path(), failed);
    if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), menu->parent_path().string()));
    TRY_VOID(core::write_file_atomically(*menu, folder_service_menu_text(executable.string())));
    return get_shell_extension_status(config_dir);
}

core::Result<ShellExtensionStatus> LinuxPlatform::uninstall_shell_extension(const Path& config_dir) {
    auto backup = read_integration_backup(config_dir);
    if (backup) TRY_VOID(restore_folder_handler(backup, environment_));
    if (const auto menu = folder_menu_path(environment_)) {
        std::error_code ignored;
        fs::remove(*menu, ignored);
    }
    if (backup) {
        backup->shell_extension_installed = false;
        (void)write_integration_backup(config_dir, *backup);
    }
    return get_shell_extension_status(config_dir);
}

DefaultFileManagerStatus LinuxPlatform::get_default_file_manager_status(const Path& config_dir) {
    const auto handler = folder_handler(environment_);
    // Folders would open nowhere while the named entry is missing: that is not active.
    const bool active = handler == kDesktopEntryName && get_desktop_entry_status().installed;
    return DefaultFileManagerStatus{
        true, active, handler, integration_backup_exists(config_dir), std::string(kExplanation), "xdg-mime"};
}

core::Result<DefaultFileManagerStatus> LinuxPlatform::set_default_file_manager(bool enabled, const Path& executable,
                                                                               const Path& config_dir) {
    if (!enabled) {
        TRY_VOID(restore_folder_handler(read_integration_backup(config_dir), environment_));
        // The desktop falls back to the one program that takes folders: nothing was switched.
        if (folder_handler(environment_) == kDesktopEntryName && !other_folder_program())
            return core::fail(core::ErrorCode::NotFound, kNoOtherManager);
        return get_default_file_manager_status(config_dir);
    }
    if (!item_exists(executable))
        return core::fail(located_error(core::ErrorCode::NotFound, kNoExecutable, executable));
    if (!read_integration_backup(config_dir))
        TRY_VOID(write_integration_backup(config_dir, current_defaults(environment_, false)));
    if (!get_desktop_entry_status().installed) TRY_VOID(install_desktop_entry(executable));
    TRY_VOID(set_folder_handler(std::string(kDesktopEntryName), kHandlerNotSet, environment_));
    return get_default_file_manager_status(config_dir);
}

}  // namespace tervane::platform
