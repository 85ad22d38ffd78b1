#pragma once
// The records of drives and volumes: one per drive for This PC, one lighter one per root for a
// window's first data, and one per mountable volume.

#include <cstdint>
#include <optional>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct DriveInfo {
    std::string id;           // the mount point, or the block device of a file system not mounted
    std::string label;        // name + " (" + mount label + ")"
    std::string name;         // the volume label, or the kind's fallback name
    std::string mount_point;  // empty when not mounted
    std::string mount_label;  // the mount point, or the device when not mounted
    std::string fs_type;
    std::string kind;        // fixed, removable, network, optical, ramdisk or unknown
    std::string media_type;  // ssd, hdd, removable, network, optical or unknown
    std::string device;      // the block device, or the remote source
    std::optional<std::uint64_t> total_bytes;
    std::optional<std::uint64_t> free_bytes;
    bool read_only = false;
    bool removable = false;
    bool optical = false;
    bool network = false;
    bool ejectable = false;
    bool can_unmount = false;
    bool can_mount = false;
    std::string mount_state = "mounted";
    std::string source;  // "udisks2" or "mountinfo"
    std::optional<std::string> detail;

    bool operator==(const DriveInfo&) const = default;
};

struct BootstrapRoot {
    std::string path;
    std::string label;
    std::string kind;
    std::optional<std::string> detail;
    std::optional<std::uint64_t> free_bytes;
    std::optional<std::uint64_t> total_bytes;

    bool operator==(const BootstrapRoot&) const = default;
};

struct MountInfo {
    std::string id;  // the block device
    std::string label;
    std::string mount_point;  // empty when not mounted
    std::string device;
    std::string fs_type;
    std::optional<std::uint64_t> total_bytes;
    std::optional<std::uint64_t> free_bytes;
    bool removable = false;
    bool optical = false;
    std::string transport;  // the drive's bus (usb, sdio, …), empty when unknown
    std::string source;

    bool operator==(const MountInfo&) const = default;
};

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::DriveInfo> {
    using T = platform::DriveInfo;
    static constexpr std::string_view name = "DriveInfo";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("label", &T::label),
        field("name", &T::name),
        field("mountPoint", &T::mount_point),
        field("mountLabel", &T::mount_label),
        field("fsType", &T::fs_type),
        field("kind", &T::kind),
        field("mediaType", &T::media_type),
        field("device", &T::device),
        field("totalBytes", &T::total_bytes, omit_empty),
        field("freeBytes", &T::free_bytes, omit_empty),
        field("readOnly", &T::read_only),
        field("removable", &T::removable),
        field("optical", &T::optical),
        field("network", &T::network),
        field("ejectable", &T::ejectable),
        field("canUnmount", &T::can_unmount),
        field("canMount", &T::can_mount),
        field("mountState", &T::mount_state),
        field("source", &T::source),
        field("detail", &T::detail, omit_empty),
    };
};

template <>
struct Fields<platform::BootstrapRoot> {
    using T = platform::BootstrapRoot;
    static constexpr std::string_view name = "BootstrapRoot";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("label", &T::label),
        field("kind", &T::kind),
        field("detail", &T::detail, omit_empty),
        field("freeBytes", &T::free_bytes, omit_empty),
        field("totalBytes", &T::total_bytes, omit_empty),
    };
};

template <>
struct Fields<platform::MountInfo> {
    using T = platform::MountInfo;
    static constexpr std::string_view name = "MountInfo";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("label", &T::label),
        field("mountPoint", &T::mount_point),
        field("device", &T::device),
        field("fsType", &T::fs_type),
        field("totalBytes", &T::total_bytes, omit_empty),
        field("freeBytes", &T::free_bytes, omit_empty),
        field("removable", &T::removable),
        field("optical", &T::optical),
        field("transport", &T::transport),
        field("source", &T::source),
    };
};

extern template struct Codec<platform::DriveInfo>;
extern template struct Codec<platform::BootstrapRoot>;
extern template struct Codec<platform::MountInfo>;

}  // namespace tervane::core::json
