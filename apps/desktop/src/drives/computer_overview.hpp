#pragma once
// What the Computer page shows first, in one answer: its title, the user's folders, the drives,
// the visible cloud folders and the portable-devices block.

#include <optional>
#include <string>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/standard_location_json.hpp"
#include "tervane/platform/cloud_roots.hpp"
#include "tervane/platform/platform_records.hpp"

namespace tervane::platform {
class PlatformBridge;
}

namespace tervane::desktop {

struct PortableDeviceItem {
    std::string id;
    std::string name;
    std::string kind;
    std::optional<std::string> detail;

    bool operator==(const PortableDeviceItem&) const = default;
};

struct PortableDevicesBlock {
    bool deferred = true;
    std::string note;
    std::string fallback_label;
    std::vector<PortableDeviceItem> items;

    bool operator==(const PortableDevicesBlock&) const = default;
};

struct ComputerOverview {
    std::string title;
    std::string platform;
    std::vector<core::StandardLocation> folders;
    std::vector<platform::DriveInfo> drives;
    std::vector<platform::CloudRoot> cloud_roots;  // the roots the user has not hidden
    PortableDevicesBlock portable_devices;

    bool operator==(const ComputerOverview&) const = default;
};

// Home from $HOME, the other six from the user's XDG folders (the folder of that name under the
// home folder where none is set).
std::vector<core::StandardLocation> overview_folders(const core::Environment& environment);

// `cloud_roots` is every current root; the hidden ones are left out here.
ComputerOverview build_computer_overview(platform::PlatformBridge& platform, const core::Environment& environment,
                                         const std::vector<platform::CloudRoot>& cloud_roots);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::PortableDeviceItem> {
    using T = desktop::PortableDeviceItem;
    static constexpr std::string_view name = "PortableDeviceItem";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("kind", &T::kind),
        field("detail", &T::detail, omit_empty),
    };
};

template <>
struct Fields<desktop::PortableDevicesBlock> {
    using T = desktop::PortableDevicesBlock;
    static constexpr std::string_view name = "PortableDevicesBlock";
    static constexpr auto list = std::tuple{
        field("deferred", &T::deferred),
        field("note", &T::note),
        field("fallbackLabel", &T::fallback_label),
        field("items", &T::items),
    };
};

template <>
struct Fields<desktop::ComputerOverview> {
    using T = desktop::ComputerOverview;
    static constexpr std::string_view name = "ComputerOverview";
    static constexpr auto list = std::tuple{
        field("title", &T::title),
        field("platform", &T::platform),
        field("folders", &T::folders),
        field("drives", &T::drives),
        field("cloudRoots", &T::cloud_roots),
        field("portableDevices", &T::portable_devices),
    };
};

extern template struct Codec<desktop::PortableDeviceItem>;
extern template struct Codec<desktop::PortableDevicesBlock>;
extern template struct Codec<desktop::ComputerOverview>;

}  // namespace tervane::core::json
