#include "tervane/platform/platform_bridge.hpp"

namespace tervane::platform {

// The answers of a platform without these features; none of them touches the system.

std::vector<MountInfo> PlatformBridge::list_mounts() { return {}; }

core::Result<MountInfo> PlatformBridge::mount_volume(std::string_view) {
    return core::fail(core::mount_volume_unsupported_error());
}

core::Result<void> PlatformBridge::unmount_volume(std::string_view) {
    return core::fail(core::unmount_volume_unsupported_error());
}

core::Result<void> PlatformBridge::eject_volume(std::string_view) {
    return core::fail(core::eject_volume_unsupported_error());
}

std::vector<RecentDocument> PlatformBridge::list_recent_documents() { return {}; }

DesktopEntryStatus PlatformBridge::get_desktop_entry_status() { return {}; }

core::Result<DesktopEntryStatus> PlatformBridge::install_desktop_entry(const Path&) {
    return core::fail(core::desktop_launcher_unsupported_error());
}

core::Result<DesktopEntryStatus> PlatformBridge::uninstall_desktop_entry() {
    return core::fail(core::desktop_launcher_unsupported_error());
}

core::Result<void> PlatformBridge::secret_store(std::string_view, std::string_view) {
    return core::fail(core::secret_service_unsupported_error());
}

core::Result<std::optional<std::string>> PlatformBridge::secret_lookup(std::string_view) {
    return std::optional<std::string>{};
}

core::Result<void> PlatformBridge::secret_delete(std::string_view) {
    return core::fail(core::secret_service_unsupported_error());
}

core::Result<void> PlatformBridge::open_system_uri(std::string_view uri) { return open_url(uri); }

}  // namespace tervane::platform
