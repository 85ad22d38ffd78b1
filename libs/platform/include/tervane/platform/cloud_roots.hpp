#pragma once
// The sync folders of cloud storage clients as root records: their ids, the clean-up of a
// detected list, the merge with the user's hidden and custom roots, the root that holds a path,
// the state of an item inside one, and the actions offered for a selection.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/platform/platform_records.hpp"
#include "tervane/platform/shell_verbs.hpp"

namespace tervane::platform {

struct CloudRoot {
    std::string id;
    std::string provider;  // onedrive, onedrive-business, dropbox, icloud, google-drive, nextcloud, owncloud, generic
    std::string label;
    std::string path;
    std::string kind;  // personal, business, icloud or custom
    std::string icon;
    bool exists = false;
    bool hidden = false;
    std::optional<std::string> web_url;
    std::optional<std::string> detail;
    std::string source;  // env, registry, known-folder, config or custom

    bool operator==(const CloudRoot&) const = default;
};

// A sync folder the user added by hand.
struct CustomCloudRoot {
    std::string id;
    std::string label;
    std::string path;

    bool operator==(const CustomCloudRoot&) const = default;
};

struct CloudAction {
    std::string id;
    std::string label;
    std::string kind;  // shell, open-folder or open-web
    std::optional<std::uint32_t> command_id;
    std::optional<std::string> target;
    std::optional<std::string> detail;

    bool operator==(const CloudAction&) const = default;
};

// Which file a folder is: two paths of one folder are one root.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};
// The identity of an existing folder (links followed); none for anything else.
using FolderProbe = std::function<std::optional<FolderIdentity>(const std::string& path)>;

// This machine's folders: stat(2), links followed.
FolderProbe host_folder_probe();

// What the roots' rules need of the system: the folder probe, and the dialect of path keys.
struct CloudPaths {
    FolderProbe probe;
    core::PathDialect dialect = core::kHostPathDialect;
};

// provider + ":" + FNV-1a 64 of the path's compare key, as 16 lower-case hex digits.
std::string cloud_root_id(std::string_view provider, std::string_view path,
                          core::PathDialect dialect = core::kHostPathDialect);

// Appends the built-in provider's root at `path` unless the path is blank. `provider` names
// the table's row; "dropbox-work" is Dropbox's business row.
void push_cloud_root(std::vector<CloudRoot>& roots, std::string_view provider, std::string_view path,
                     std::string_view source, const CloudPaths& paths);

// Drops blank and repeated folders (an existing one replaces a missing earlier twin), then the
// missing roots of a provider and kind that has an existing one; custom roots stay.
std::vector<CloudRoot> finalize_cloud_roots(std::vector<CloudRoot> roots, const CloudPaths& paths);

// The detected roots with their hidden flags, and the custom roots that are not also detected.
std::vector<CloudRoot> merge_cloud_roots(std::vector<CloudRoot> detected, std::span<const std::string> hidden_ids,
                                         std::span<const CustomCloudRoot> custom, const CloudPaths& paths);

// The deepest root that holds the path (hidden and missing ones too); the first on a tie.
const CloudRoot* find_cloud_root_for_path(const std::vector<CloudRoot>& roots, std::string_view path,
                                          core::PathDialect dialect = core::kHostPathDialect);

// Windows' placeholder attribute bits.
inline constexpr std::uint32_t kAttributePinned = 0x80000;
inline constexpr std::uint32_t kAttributeUnpinned = 0x100000;
inline constexpr std::uint32_t kAttributeRecallOnOpen = 0x40000;
inline constexpr std::uint32_t kAttributeRecallOnDataAccess = 0x400000;
inline constexpr std::uint32_t kAttributeOffline = 0x1000;

// The state of an item from its containing root and its own attribute bits (0 where the file
// system keeps no placeholder state).
CloudFileStatus cloud_file_state(const std::vector<CloudRoot>& roots, std::string_view path, std::uint32_t attributes,
                                 core::PathDialect dialect = core::kHostPathDialect);

inline constexpr std::size_t kMaxCloudActions = 12;

// The provider commands among a native menu's verbs, in order, each command id once. A
// submenu is walked, never taken itself: its id (0) could not be run.
void collect_cloud_actions(const std::vector<ShellVerb>& verbs, std::vector<CloudAction>& actions,
                           std::set<std::uint32_t>& taken);

// For the first path inside a root: open its folder, and its web page when it has one.
std::vector<CloudAction> fallback_cloud_actions(const std::vector<CloudRoot>& roots, std::span<const std::string> paths,
                                                core::PathDialect dialect = core::kHostPathDialect);

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::CloudRoot> {
    using T = platform::CloudRoot;
    static constexpr std::string_view name = "CloudRoot";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("provider", &T::provider),
        field("label", &T::label),
        field("path", &T::path),
        field("kind", &T::kind),
        field("icon", &T::icon),
        field("exists", &T::exists),
        field("hidden", &T::hidden),
        field("webUrl", &T::web_url, omit_empty),
        field("detail", &T::detail, omit_empty),
        field("source", &T::source),
    };
};

template <>
struct Fields<platform::CustomCloudRoot> {
    using T = platform::CustomCloudRoot;
    static constexpr std::string_view name = "CustomCloudRoot";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("label", &T::label, required),
        field("path", &T::path, required),
    };
};

template <>
struct Fields<platform::CloudAction> {
    using T = platform::CloudAction;
    static constexpr std::string_view name = "CloudAction";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("label", &T::label),
        field("kind", &T::kind),
        field("commandId", &T::command_id, omit_empty),
        field("target", &T::target, omit_empty),
        field("detail", &T::detail, omit_empty),
    };
};

extern template struct Codec<platform::CloudRoot>;
extern template struct Codec<platform::CustomCloudRoot>;
extern template struct Codec<platform::CloudAction>;

}  // namespace tervane::core::json
