/*
 * Reads the block devices and drives that UDisks2 reports over the system bus, and sends it single
 * method calls. read_udisks_objects fetches the managed objects in one call and hands the reply to
 * decode_udisks_objects, which walks object, interface and property in nested loops and copies
 * what it needs into plain records. Properties are read through Props, which replaces a missing or
 * wrongly typed one by a default, so one odd property does not spoil the rest.
 */
#include "udisks_service.hpp"

#include <sys/sysmacros.h>

#include <cstring>

namespace tervane::platform {
namespace {

constexpr const char* kManagerPath = "/org/freedesktop/UDisks2";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kPartition = "org.freedesktop.UDisks2.Partition";

// Typed reads from one interface's property dictionary. The dictionary is borrowed, so a Props
// must not outlive the variant it was made from.
struct Props {
    GVariant* dict;

    // The lookup gives null both for a missing key and for a value of another type, so the getters
    // below treat the two alike. A found value comes as a new reference, which VariantPtr
    // releases.
    VariantPtr value(const char* key, const GVariantType* type) const {
        return VariantPtr(g_variant_lookup_value(dict, key, type));
    }
    bool flag(const char* key, bool fallback = false) const {
        const VariantPtr found = value(key, G_VARIANT_TYPE_BOOLEAN);
        return found ? g_variant_get_boolean(found.get()) != FALSE : fallback;
    }
    std::string text(const char* key) const {
        const VariantPtr found = value(key, G_VARIANT_TYPE_STRING);
        return found ? g_variant_get_string(found.get(), nullptr) : "";
    }
    // A missing path reads as "/", itself a valid object path, and not as empty text.
    std::string object(const char* key) const {
        const VariantPtr found = value(key, G_VARIANT_TYPE_OBJECT_PATH);
        return found ? g_variant_get_string(found.get(), nullptr) : "/";
    }
    // A byte string the service ends with a NUL ("ay").
    std::string bytes(const char* key) const { return bytes_of(value(key, G_VARIANT_TYPE_BYTESTRING).get()); }
    std::vector<std::string> byte_strings(const char* key) const {
        std::vector<std::string> out;
        const VariantPtr found = value(key, G_VARIANT_TYPE_BYTESTRING_ARRAY);
        if (!found) return out;
        const gsize count = g_variant_n_children(found.get());
        for (gsize i = 0; i < count; ++i) {
            const VariantPtr item(g_variant_get_child_value(found.get(), i));
            out.push_back(bytes_of(item.get()));
        }
        return out;
    }
    std::vector<std::string> texts(const char* key) const {
        std::vector<std::string> out;
        const VariantPtr found = value(key, G_VARIANT_TYPE_STRING_ARRAY);
        if (!found) return out;
        gsize count = 0;
        // Only the array is newly allocated; the strings still belong to the variant. They are
        // therefore copied while `found` is alive, and g_free releases the array alone.
        const gchar** items = g_variant_get_strv(found.get(), &count);
        for (gsize i = 0; i < count; ++i) out.emplace_back(items[i]);
        g_free(static_cast<gpointer>(items));
        return out;
    }

    static std::string bytes_of(GVariant* value) {
        if (!value) return "";
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_variant_get_fixed_array(value, &size, 1));
        if (!data) return "";
        // The text ends at the first NUL or at the end of the data, whichever comes first. Ten
        // bytes holding "/dev/sda1" and its NUL give nine characters, and an array without a NUL
        // is never read past its size.
        return std::string(data, strnlen(data, size));
    }
};

void read_block(const Props& props, UdisksBlock& block) {
    block.device = props.bytes("Device");
    const VariantPtr number = props.value("DeviceNumber", G_VARIANT_TYPE_UINT64);
    if (number) {
        // The service packs both numbers into one value: 2049 (0x801) splits into major 8 and
        // minor 1. Without the property, the block keeps its initial numbers.
        const auto device = static_cast<dev_t>(g_variant_get_uint64(number.get()));
        block.major = major(device);
        block.minor = minor(device);
    }
    block.drive = props.object("Drive");
    block.id_label = props.text("IdLabel");
    block.id_type = props.text("IdType");
    block.id_usage = props.text("IdUsage");
    block.read_only = props.flag("ReadOnly");
    block.hint_ignore = props.flag("HintIgnore");
}

void read_drive(const Props& props, UdisksDrive& drive) {
    drive.removable = props.flag("Removable");
    drive.media_removable = props.flag("MediaRemovable");
    // Unlike the other flags, this one defaults to true, so a drive that does not state it is not
    // taken for empty.
    drive.media_available = props.flag("MediaAvailable", true);
    drive.optical = props.flag("Optical");
    drive.ejectable = props.flag("Ejectable");
    drive.can_power_off = props.flag("CanPowerOff");
    if (const VariantPtr rate = props.value("RotationRate", G_VARIANT_TYPE_INT32))
        drive.rotation_rate = g_variant_get_int32(rate.get());
    drive.media_compatibility = props.texts("MediaCompatibility");
    drive.connection_bus = props.text("ConnectionBus");
}

}  // namespace

UdisksObjects decode_udisks_objects(GVariant* managed) {
    UdisksObjects out;
    // The loops below take children and strings without checking types, and rely on this test for
    // it. A null or differently shaped value gives empty lists.
    if (!managed || !g_variant_is_of_type(managed, G_VARIANT_TYPE("(a{oa{sa{sv}}})"))) return out;
    const VariantPtr objects(g_variant_get_child_value(managed, 0));
    const gsize count = g_variant_n_children(objects.get());
    for (gsize i = 0; i < count; ++i) {
        const VariantPtr entry(g_variant_get_child_value(objects.get(), i));
        const VariantPtr path(g_variant_get_child_value(entry.get(), 0));
        const VariantPtr interfaces(g_variant_get_child_value(entry.get(), 1));
        const std::string object_path = g_variant_get_string(path.get(), nullptr);
        // The interfaces of an object may come in any order, so a filesystem or partition can be
        // seen before its block. Their values wait in these locals and are joined after the inner
        // loop.
        std::optional<UdisksBlock> block;
        std::optional<UdisksDrive> drive;
        bool partition = false, filesystem = false;
        std::string table;
        std::vector<std::string> mount_points;
        const gsize interface_count = g_variant_n_children(interfaces.get());
        for (gsize j = 0; j < interface_count; ++j) {
            const VariantPtr pair(g_variant_get_child_value(interfaces.get(), j));
            const VariantPtr name(g_variant_get_child_value(pair.get(), 0));
            const VariantPtr dict(g_variant_get_child_value(pair.get(), 1));
            const Props props{dict.get()};
            const char* interface = g_variant_get_string(name.get(), nullptr);
            if (std::strcmp(interface, kBlock) == 0) {
                block.emplace();
                read_block(props, *block);
            } else if (std::strcmp(interface, kUdisksDrive) == 0) {
                drive.emplace();
                read_drive(props, *drive);
            } else if (std::strcmp(interface, kUdisksFilesystem) == 0) {
                filesystem = true;
                mount_points = props.byte_strings("MountPoints");
            } else if (std::strcmp(interface, kPartition) == 0) {
                partition = true;
                table = props.object("Table");
            }
        }
        // Filesystem and partition details are kept only through a block; an object that has them
        // without the block interface adds nothing.
        if (block) {
            block->object_path = object_path;
            block->partition = partition;
            // The table path is filled only for a partition and is empty for any other block.
            block->partition_table = partition ? table : std::string();
            block->has_filesystem = filesystem;
            block->mount_points = std::move(mount_points);
            out.blocks.push_back(std::move(*block));
        }
        // Tested apart from the block, so an object carrying both interfaces would appear in both
        // lists.
        if (drive) {
            drive->object_path = object_path;
            out.drives.push_back(std::move(*drive));
        }
    }
    return out;
}

std::optional<UdisksObjects> read_udisks_objects(int timeout_ms) {
    const BusReply reply = call_system_bus_with_fds(
        {kUdisksService, kManagerPath, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", timeout_ms}, nullptr,
        nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"));
    // No value means the call failed, while empty lists mean the service answered but had no
    // blocks or drives to report. The decoded records hold copies, so the reply can be released on
    // return.
    if (!reply.value) return std::nullopt;
    return decode_udisks_objects(reply.value.get());
}

bool udisks_service_present(int timeout_ms) {
    return bus_service_present(G_BUS_TYPE_SYSTEM, kUdisksService, timeout_ms);
}

// Fixes the service name and leaves the rest to the caller. The reply is passed back whole, so the
// caller can tell a remote error from a call that reached no service.
BusReply call_udisks(const char* object_path, const char* interface, const char* method, GVariant* arguments,
                     const GVariantType* reply_type, GUnixFDList* fds, int timeout_ms) {
    return call_system_bus_with_fds({kUdisksService, object_path, interface, method, timeout_ms}, arguments, fds,
                                    reply_type);
}

}  // namespace tervane::platform
