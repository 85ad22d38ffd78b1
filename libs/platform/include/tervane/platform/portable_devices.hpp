#pragma once
// Portable devices: phones, cameras and media players that the desktop reaches through its own
// protocols rather than as mounted drives. They are listed and handed to the system file
// manager, never browsed inside the program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct PortableDevice {
    std::string id;  // "portable:" + path
    std::string name;
    std::string kind;  // "mtp", "gphoto" or "other"
    std::string detail;
    std::string path;
    bool can_browse = true;
    bool operator==(const PortableDevice&) const = default;
};

// Windows: the kind of a shell type text ("phone", "portable" or "mtp" → mtp, "camera" → gphoto).
std::string classify_portable_type(std::string_view type);

// Windows: the devices of the shell's "name <tab> path <tab> type" lines, a line without a name
// or a path left out.
std::vector<PortableDevice> parse_portable_device_lines(std::string_view text);

// A device the desktop reaches at an mtp:// or gphoto2:// address; none for any other address.
std::optional<PortableDevice> portable_device_at(std::string_view name, std::string_view uri);

// The path, trimmed, when it names a device: an mtp:// or gphoto2:// address, or GVfs's own
// folder of one (".../gvfs/mtp:host=…"). Anything else, or a control character, is
// INVALID_INPUT "Invalid portable device path.".
enum class PortableTargetKind { address, gvfs_folder };
struct PortableTarget {
    PortableTargetKind kind;
    std::string path;
};
core::Result<PortableTarget> portable_target(std::string_view path);

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::PortableDevice> {
    using T = platform::PortableDevice;
    static constexpr std::string_view name = "PortableDevice";
    static constexpr auto list = std::tuple{
        field("id", &T::id),         field("name", &T::name), field("kind", &T::kind),
        field("detail", &T::detail), field("path", &T::path), field("canBrowse", &T::can_browse),
    };
};

extern template struct Codec<platform::PortableDevice>;

}  // namespace tervane::core::json
