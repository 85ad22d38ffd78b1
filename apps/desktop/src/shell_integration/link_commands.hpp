#pragma once
// The link commands: browse for a target, read a link, create one, retarget it, open it.

#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/link_info.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CreateLinkRequest {
    std::string directory;
    std::string target;
    std::optional<std::string> mode;  // "default" when absent
    std::optional<std::string> name;  // blank means automatic
};

struct LinkTargetEntry {
    std::string name;
    std::string path;
    std::string kind;  // "folder" or "file"

    bool operator==(const LinkTargetEntry&) const = default;
};

// At most 500 items, folders first, then by lower-cased name.
core::Result<std::vector<LinkTargetEntry>> list_link_targets(const std::string& directory);
core::Result<core::LinkInfo> resolve_link(const std::string& path);
// A path becomes a symbolic link ("<stem> - Shortcut<ext>" unless named), an http(s) address a
// desktop-entry link; an existing item is never replaced.
core::Result<core::LinkInfo> create_link(const CreateLinkRequest& request);
core::Result<core::LinkInfo> update_link_target(const std::string& path, const std::string& target);
core::Result<core::LinkInfo> open_link_target(platform::PlatformBridge& platform, const std::string& path);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::CreateLinkRequest> {
    using T = desktop::CreateLinkRequest;
    static constexpr std::string_view name = "CreateLinkRequest";
    static constexpr auto list = std::tuple{
        field("directory", &T::directory, required),
        field("target", &T::target, required),
        field("mode", &T::mode),
        field("name", &T::name),
    };
};
extern template struct Codec<desktop::CreateLinkRequest>;

template <>
struct Fields<desktop::LinkTargetEntry> {
    using T = desktop::LinkTargetEntry;
    static constexpr std::string_view name = "LinkTargetEntry";
    static constexpr auto list = std::tuple{
        field("name", &T::name),
        field("path", &T::path),
        field("kind", &T::kind),
    };
};
extern template struct Codec<desktop::LinkTargetEntry>;

}  // namespace tervane::core::json
