// Portable devices on Linux: what GVfs's volume monitors offer at MTP and PTP addresses, opened
// in the desktop's file manager.

#include <gio/gio.h>

#include <algorithm>
#include <memory>

#include "gio_launch.hpp"
#include "linux_file_manager.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kDeviceNotOpened = "Could not open the device in the system file manager.";

struct GListObjectsFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, GListObjectsFree>;

struct GFreeText {
    void operator()(char* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<char, GFreeText>;

std::string text_of(char* owned) { return owned ? std::string(OwnedText(owned).get()) : std::string(); }

// Takes over the location's reference and releases it once the address is read. An address that
// portable_device_at does not accept is dropped, and an id already in the list is not added again,
// so the first name met for a device stays.
void add_device(std::vector<PortableDevice>& devices, const std::string& name, GFile* location) {
    if (!location) return;
    const std::string uri = text_of(g_file_get_uri(location));
    g_object_unref(location);
    auto device = portable_device_at(name, uri);
    if (device && std::ranges::find(devices, device->id, &PortableDevice::id) == devices.end())
        devices.push_back(std::move(*device));
}

// The monitor belongs to the context it was made in; a private one keeps the worker's calls away
// from the main loop's.
class PrivateContext {
public:
    PrivateContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    // The pop has to run on the thread that pushed the context and before the reference goes.
    // Copying is ruled out because two copies would pop and release one context twice.
    ~PrivateContext() {
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    PrivateContext(const PrivateContext&) = delete;
    PrivateContext& operator=(const PrivateContext&) = delete;

private:
    GMainContext* context_;
};

}  // namespace

core::Result<std::vector<PortableDevice>> LinuxPlatform::list_portable_devices() {
    // Declared before the monitor so that it is destroyed after it; the monitor is then released
    // while its context is still the thread's default.
    const PrivateContext context;
    GObjectPtr<GVolumeMonitor> monitor(g_volume_monitor_get());
    std::vector<PortableDevice> devices;
    if (!monitor) return devices;
    const ObjectList mounts(g_volume_monitor_get_mounts(monitor.get()));
    for (GList* node = mounts.get(); node != nullptr; node = node->next) {
        GMount* mount = G_MOUNT(node->data);
        add_device(devices, text_of(g_mount_get_name(mount)), g_mount_get_root(mount));
    }
    // Mounts went in first, so a device whose mount and volume share an id keeps its mount name. A
    // volume may have no activation root; add_device skips the null.
    const ObjectList volumes(g_volume_monitor_get_volumes(monitor.get()));
    for (GList* node = volumes.get(); node != nullptr; node = node->next) {
        GVolume* volume = G_VOLUME(node->data);
        add_device(devices, text_of(g_volume_get_name(volume)), g_volume_get_activation_root(volume));
    }
    return devices;
}

core::Result<void> LinuxPlatform::open_portable_device(std::string_view path) {
    auto target = portable_target(path);
    if (!target) return core::fail(std::move(target).error());
    // A target of kind address goes through unchanged; other kinds hold a path that must be turned
    // into a URI first.
    const std::string uri = target->kind == PortableTargetKind::address ? target->path : item_launch_uri(target->path);
    return show_address_in_file_manager(uri, kDeviceNotOpened);
}

}  // namespace tervane::platform
