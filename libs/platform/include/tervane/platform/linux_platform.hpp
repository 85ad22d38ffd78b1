#pragma once
// The Linux body of the platform operations. Appearance comes from the freedesktop settings
// portal with the GTK theme behind it, notifications go to org.freedesktop.Notifications and a
// window asks for attention through its urgency hint. Items go to their types' desktop
// entries through GIO, programs start through the launcher with argument vectors, never a
// shell. An operation without a Linux body answers as a platform without the feature: an
// empty answer or PROVIDER_UNSUPPORTED.

#include <memory>

#include "tervane/core/environment.hpp"
#include "tervane/platform/bare_platform.hpp"
#include "tervane/platform/external_opener.hpp"
#include "tervane/platform/gio_program_launcher.hpp"

namespace tervane::platform {

class LinuxPlatform final : public BarePlatform {
public:
    // Items and links leave through the opener, programs through the launcher; GTK_THEME and
    // PATH are read from the environment.
    explicit LinuxPlatform(std::shared_ptr<ExternalOpener> opener,
                           const core::Environment& environment = core::process_environment(),
                           std::shared_ptr<ProgramLauncher> launcher = std::make_shared<GioProgramLauncher>());

    std::string platform_name() override;
    PlatformCapabilities capabilities() override;
    // The item's GIO icon from GTK's icon theme (the desktop's, then hicolor) at the size clamped
    // to 16..512; NOT_FOUND for a missing path. No display is needed.
    core::Result<ShellIcon> extract_icon(const Path& path, std::uint32_t size) override;
    // At the size clamped to 32..512: the desktop's cached thumbnail while it is current, else
    // the thumbnailer of the file's type (never for a type the image layer decodes), killed
    // after 10 s, its PNG at most size × size; else the item's icon at the size as asked.
    // NOT_FOUND for a missing path.
    core::Result<ShellIcon> shell_thumbnail(const Path& path, std::uint32_t size) override;
    // None for a missing path; else a symbolic link's shortcut badge or the first of the
    // desktop's emblems that has one, then read-only when no write bit is set.
    std::vector<IconOverlay> icon_overlays(const Path& path) override;
    // The Properties of the file manager that holds org.freedesktop.FileManager1, when another
    // program does; blocks for at most the bus's time limit. The page name has no counterpart.
    core::Result<void> open_native_properties(const Path& path, const std::optional<std::string>& page,
                                              WindowHandle owner) override;
    // No verbs on Linux: NOT_FOUND for a missing item, else PROVIDER_UNSUPPORTED.
    core::Result<void> open_windows_shell_verb(const Path& path, std::string_view verb, WindowHandle owner) override;
    // The item selected in its folder: by the file manager that holds FileManager1 when another
    // program does and answers, else the system file manager on the folder. The caller passes a
    // shortcut's target.
    core::Result<void> open_shortcut_location(const Path& target) override;
    // The items, each checked first, as read-only attachments of the desktop portal's email
    // composer: the first 16, as many descriptors as the message bus takes in one message (the
    // answer's detail says so when there were more). PROVIDER_UNSUPPORTED without the portal's
    // email interface.
    core::Result<ShareResult> share_items(const Paths& paths, WindowHandle owner) override;
    core::Result<void> open_item(const Path& path) override;
    core::Result<void> open_url(std::string_view url) override;
    // Blocks for at most the portal's time limit. Reads GTK's settings, so it runs on the GTK
    // thread (the command runs on the event loop).
    SystemAppearance get_system_appearance() override;
    // Sets the dark preference of the window's screen, which GTK applies to every native part
    // of the program; on the GTK thread. Never fails here.
    core::Result<void> sync_window_theme(WindowHandle window, bool dark) override;
    // The urgency hint, unless the window is the active one; the shell takes the hint away when
    // the window becomes active. On the GTK thread.
    bool flash_window(WindowHandle window) override;
    // Through org.freedesktop.Notifications on the session bus; false when no server answers.
    bool show_notification(std::string_view title, std::string_view body) override;

    // "Default app", then the type's default, recommended and fallback entries, each once and
    // never this program's own, as "desktop:<id>". The type comes from the name and, for a
    // regular file, its first bytes.
    std::vector<OpenWithApp> open_with_apps(const Path& path) override;
    // "" and "default" open the item, "openas" the chooser; any other id must be an installed
    // "desktop:" entry, else INVALID_INPUT "The selected application is not available.".
    core::Result<void> open_with_app(const Path& path, std::string_view app_id) override;
    // The desktop portal's chooser (OpenURI with ask); PROVIDER_UNSUPPORTED without a portal.
    core::Result<void> open_with_chooser(const Path& path) override;
    // The program, a regular file, gets the file as its one argument.
    core::Result<void> open_with_program(const Path& program, const Path& file) override;
    // The service menus of kio/servicemenus in the data folders (XDG_DATA_HOME, then
    // XDG_DATA_DIRS) whose types every item is of; a folder's background counts as a folder. The
    // items must exist and share one folder.
    core::Result<std::vector<ShellVerb>> list_context_menu(const Paths& paths, const std::optional<Path>& background,
                                                           WindowHandle owner) override;
    // Reads the menu again and starts the command's programs through the launcher, waiting for
    // none of them.
    core::Result<void> invoke_context_menu(const Paths& paths, const std::optional<Path>& background,
                                           std::uint32_t command_id, WindowHandle owner) override;
    // Every service menu read, as "<desktop id>=<file>", at most 64.
    std::vector<std::string> context_menu_handlers(const Paths& paths, const std::optional<Path>& background) override;
    std::vector<TerminalInfo> list_terminals() override;
    // GTK's recent documents ($XDG_DATA_HOME/recently-used.xbel): local files that still exist,
    // newest change first, each with its type and the application that used it last; at most 100.
    std::vector<RecentDocument> list_recent_documents() override;
    // $XDG_DATA_HOME/applications/tervane.desktop with its icon in the hicolor theme.
    DesktopEntryStatus get_desktop_entry_status() override;
    // Both files written whole; the folder's type cache refreshed when its tool is installed.
    core::Result<DesktopEntryStatus> install_desktop_entry(const Path& executable) override;
    // Removes the entry and its icon, nothing else.
    core::Result<DesktopEntryStatus> uninstall_desktop_entry() override;
    // The folder verbs: kio/servicemenus/tervane-folder.desktop in the user's data folder.
    ShellExtensionStatus get_shell_extension_status(const Path& config_dir) override;
    // The backup made first when there is none (the current folder handler saved in it).
    core::Result<ShellExtensionStatus> install_shell_extension(const Path& executable, const Path& config_dir) override;
    // The saved folder handler put back while Tervane's is the default, then the verbs removed.
    core::Result<ShellExtensionStatus> uninstall_shell_extension(const Path& config_dir) override;
    // Active while xdg-mime names tervane.desktop for folders and that entry exists.
    DefaultFileManagerStatus get_default_file_manager_status(const Path& config_dir) override;
    // On: the backup made first when there is none, the desktop entry installed when missing,
    // then tervane.desktop made the folder handler. Off: the saved handler put back while
    // Tervane's is the default; a choice the user made since is left alone. Off fails (NOT_FOUND)
    // while folders still open with Tervane because no other program takes them.
    core::Result<DefaultFileManagerStatus> set_default_file_manager(bool enabled, const Path& executable,
                                                                    const Path& config_dir) override;
    // Starts in the folder (the item's own when it is not one); an override naming no entry
    // but an executable file starts that program with the folder.
    core::Result<TerminalLaunch> open_in_terminal(const Path& path,
                                                  const std::optional<std::string>& terminal_id) override;
    // org.freedesktop.FileManager1 on the session bus, else the folder handler other than this
    // program given the folder; no path shows "/".
    core::Result<void> open_system_file_manager(const std::optional<Path>& path) override;
    // GIO's mounts and volumes at mtp:// and gphoto2:// addresses, each once; GVfs's monitors
    // add them, so without GVfs the list is empty.
    core::Result<std::vector<PortableDevice>> list_portable_devices() override;
    core::Result<void> open_portable_device(std::string_view path) override;
    // A network address (smb://, sftp://, dav://, davs://, nfs://) through GVfs: mounted when
    // it is not yet, answered as its local FUSE folder. Blocks for at most the probe limit.
    core::Result<ResolvedNetworkFolder> resolve_network_folder(std::string_view input) override;
    // The address (as resolve_network_folder takes it, or a UNC path as its smb:// address)
    // mounted through GVfs within the probe limit, answered as its FUSE folder. A password the
    // server asks for comes from the request, else from the keyring; none refuses the mount.
    // Drive letters are PROVIDER_UNSUPPORTED.
    core::Result<NetworkConnection> connect_network(const NetworkConnectionRequest& request) override;
    // GIO's unmount of the mount holding the address or FUSE folder, never forced.
    core::Result<void> disconnect_network(std::string_view connection_id) override;
    // The neighbourhood from Avahi (one browse shared by the requests made while it runs), a
    // server's shares through GVfs; within the discovery limit, cancelled when it passes.
    NetworkDiscoveryResult discover_network(const std::optional<std::string>& server) override;
    // The Secret Service under this program's schema ("key" attribute). Without a Secret Service
    // on the session bus: the answers of a platform without a keyring.
    core::Result<void> secret_store(std::string_view key, std::string_view secret) override;
    core::Result<std::optional<std::string>> secret_lookup(std::string_view key) override;
    core::Result<void> secret_delete(std::string_view key) override;

    // Drives: the mount table with statvfs, joined with udisks2's objects when the service
    // runs (at most 250 ms for a window's first data), and GVfs's mounts. The actions go
    // through udisks2 (GVfs mounts through GIO), each bus call with its time limit.
    std::vector<BootstrapRoot> bootstrap_drives() override;
    std::vector<DriveInfo> list_drives() override;
    core::Result<DriveInfo> get_drive_info(std::string_view drive_id) override;
    // The six tools of the drive; an empty list for an unknown drive. Format and check disk go to
    // the Disks utility from a system folder, sharing to the file manager's Properties dialog.
    core::Result<std::vector<DriveTool>> get_drive_tools(std::string_view drive_id) override;
    core::Result<void> run_drive_tool(std::string_view drive_id, std::string_view tool_id) override;
    // An unmounted file system of a removable drive, through udisks2.
    core::Result<void> mount_drive(std::string_view drive_id) override;
    // The file system only; the drive stays listed and can be mounted again.
    core::Result<void> unmount_drive(std::string_view drive_id) override;
    // Every mounted file system of the drive, then the medium (eject, else power off).
    core::Result<void> eject_drive(std::string_view drive_id) override;
    // The file systems of removable and optical drives, by block device; without udisks2 the
    // answers of a platform without mounts.
    std::vector<MountInfo> list_mounts() override;
    core::Result<MountInfo> mount_volume(std::string_view id) override;
    core::Result<void> unmount_volume(std::string_view id) override;
    core::Result<void> eject_volume(std::string_view id) override;
    // An ISO, IMG or VHD file attached read-only as a loop device from a descriptor of the file,
    // then mounted.
    core::Result<void> mount_disk_image(const Path& image) override;
    // The sync clients' folders from the environment, their files under $HOME and the config
    // home, and rclone's and GVfs's mounts. Never fails; reads no network.
    std::vector<CloudRoot> get_cloud_roots() override;

private:
    std::shared_ptr<ExternalOpener> opener_;
    std::shared_ptr<ProgramLauncher> launcher_;
    const core::Environment& environment_;
};

}  // namespace tervane::platform
