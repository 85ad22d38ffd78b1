/*
 * Defines plain value records that PlatformBridge operations take or return, then describes most
 * of them to the JSON codec. Each Fields specialization pairs a JSON key with a pointer to a
 * member, and the extern declarations at the end leave the Codec instantiations to one source
 * file. Equality is memberwise and picks up a new member by itself, but the key lists do not: a
 * member added to a record stays out of its JSON until a field is added too. WindowHandle and
 * ResolvedNetworkFolder have no key list here.
 */
#pragma once
// The records that platform operations take and give. The ones whose layout belongs to the
// modules that give them a body (drives, WSL, network, cloud) travel as their
// JSON record until that module declares its own type under the same name, so the
// operation signatures stay as they are.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/drive_records.hpp"
#include "tervane/platform/drive_tools.hpp"
#include "tervane/platform/launch_records.hpp"
#include "tervane/platform/portable_devices.hpp"
#include "tervane/platform/wsl.hpp"

namespace tervane::platform {

// A native top-level window as the window system knows it (a GtkWindow on Linux); null when
// the caller has none.
struct WindowHandle {
    // Borrowed: the handle has no destructor, so copies share the pointer and the window must
    // outlive them.
    void* native = nullptr;
    // Explicit, so a handle can be tested in a condition but does not turn silently into a number
    // or compare as one.
    explicit operator bool() const { return native != nullptr; }
};

// An image from the desktop: RGBA pixels, 8 bits a channel, rows top to bottom, unpadded.
struct ShellIcon {
    // Holds width * height * 4 bytes; pixel (x, y) starts at (y * width + x) * 4, so a 32 by 32
    // icon takes 4096 bytes and pixel (1, 2) starts at 260. Widen to 64 bits before multiplying:
    // in 32 bits, 32768 * 32768 * 4 wraps to 0.
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string source;

    // Compares the whole pixel buffer when the sizes match, so its cost grows with the image.
    bool operator==(const ShellIcon&) const = default;
};

struct RecentDocument {
    std::string path;
    std::string name;
    std::string mime;
    // Milliseconds need the 64-bit type, as 32 signed bits run out after about 24 days. Empty
    // means no time is known, which differs from a time of 0.
    std::optional<std::int64_t> modified_ms;
    std::optional<std::string> app_name;

    bool operator==(const RecentDocument&) const = default;
};

// Both the status query and the install and uninstall operations answer with this record, so a
// caller can replace the state it holds with the answer. A default record reads as not installed.
struct DesktopEntryStatus {
    bool installed = false;
    std::optional<std::string> path;
    std::optional<std::string> name;
    std::optional<std::string> icon_path;

    bool operator==(const DesktopEntryStatus&) const = default;
};

struct ShellExtensionStatus {
    bool installed = false;
    bool supported = false;
    std::string kind;
    // Order counts in the comparison: the same verbs in another order make two statuses unequal.
    std::vector<std::string> verbs;
    bool backup_available = false;
    std::optional<std::string> detail;

    bool operator==(const ShellExtensionStatus&) const = default;
};

// The status query returns this without a Result around it, so whatever kept it from finding an
// answer can only be told through the fields.
struct DefaultFileManagerStatus {
    bool supported = false;
    bool active = false;
    std::optional<std::string> current_handler;
    bool backup_available = false;
    std::string explanation;
    std::string method;

    bool operator==(const DefaultFileManagerStatus&) const = default;
};

struct CloudFileStatus {
    std::string path;
    bool cloud = false;
    std::optional<std::string> provider;
    std::optional<std::string> root_id;
    bool online_only = false;
    bool always_keep = false;
    // The one text here that does not start empty: a default record describes a file outside any
    // cloud folder that is available.
    std::string availability = "available";
    std::vector<std::string> attributes;
    std::optional<std::string> label;
    std::optional<std::string> detail;

    bool operator==(const CloudFileStatus&) const = default;
};

// One badge of an item: a shell overlay (with its index, 1 and up) or the read-only badge.
struct IconOverlay {
    std::string kind;
    std::string label;
    // Optional rather than 0 for none, so a badge without an overlay stays distinct from any
    // index.
    std::optional<std::uint32_t> overlay_index;

    bool operator==(const IconOverlay&) const = default;
};

// How the desktop was asked to share a selection.
struct ShareResult {
    // Separate from the error of share_items: the call can succeed and still carry false here.
    bool shared = false;
    std::string method;
    std::optional<std::string> detail;

    bool operator==(const ShareResult&) const = default;
};

// A typed network address as a folder local file access can list.
struct ResolvedNetworkFolder {
    std::string path;

    bool operator==(const ResolvedNetworkFolder&) const = default;
};

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::RecentDocument> {
    using T = platform::RecentDocument;
    static constexpr std::string_view name = "RecentDocument";
    // Keys are literals apart from the member names, so renaming a member leaves the JSON as it
    // is, while changing a key breaks whoever reads it.
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("name", &T::name),
        field("mime", &T::mime),
        field("modifiedMs", &T::modified_ms, omit_empty),
        field("appName", &T::app_name, omit_empty),
    };
};

template <>
struct Fields<platform::DesktopEntryStatus> {
    using T = platform::DesktopEntryStatus;
    static constexpr std::string_view name = "DesktopEntryStatus";
    static constexpr auto list = std::tuple{
        field("installed", &T::installed),
        field("path", &T::path, omit_empty),
        field("name", &T::name, omit_empty),
        field("iconPath", &T::icon_path, omit_empty),
    };
};

template <>
struct Fields<platform::ShellExtensionStatus> {
    using T = platform::ShellExtensionStatus;
    static constexpr std::string_view name = "ShellExtensionStatus";
    static constexpr auto list = std::tuple{
        field("installed", &T::installed),
        field("supported", &T::supported),
        field("kind", &T::kind),
        field("verbs", &T::verbs),
        field("backupAvailable", &T::backup_available),
        field("detail", &T::detail, omit_empty),
    };
};

template <>
struct Fields<platform::DefaultFileManagerStatus> {
    using T = platform::DefaultFileManagerStatus;
    static constexpr std::string_view name = "DefaultFileManagerStatus";
    static constexpr auto list = std::tuple{
        field("supported", &T::supported),
        field("active", &T::active),
        field("currentHandler", &T::current_handler, omit_empty),
        field("backupAvailable", &T::backup_available),
        field("explanation", &T::explanation),
        field("method", &T::method),
    };
};

template <>
struct Fields<platform::CloudFileStatus> {
    using T = platform::CloudFileStatus;
    static constexpr std::string_view name = "CloudFileStatus";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("cloud", &T::cloud),
        field("provider", &T::provider, omit_empty),
        field("rootId", &T::root_id, omit_empty),
        field("onlineOnly", &T::online_only),
        field("alwaysKeep", &T::always_keep),
        field("availability", &T::availability),
        field("attributes", &T::attributes),
        field("label", &T::label, omit_empty),
        field("detail", &T::detail, omit_empty),
    };
};

template <>
struct Fields<platform::ShellIcon> {
    using T = platform::ShellIcon;
    static constexpr std::string_view name = "ShellIcon";
    // The key order differs from the member order without harm, since each entry names its member
    // by pointer.
    static constexpr auto list = std::tuple{
        field("width", &T::width),
        field("height", &T::height),
        field("rgba", &T::rgba),
        field("source", &T::source),
    };
};

template <>
struct Fields<platform::IconOverlay> {
    using T = platform::IconOverlay;
    static constexpr std::string_view name = "IconOverlay";
    static constexpr auto list = std::tuple{
        field("kind", &T::kind),
        field("label", &T::label),
        field("overlayIndex", &T::overlay_index, omit_empty),
    };
};

template <>
struct Fields<platform::ShareResult> {
    using T = platform::ShareResult;
    static constexpr std::string_view name = "ShareResult";
    static constexpr auto list = std::tuple{
        field("shared", &T::shared),
        field("method", &T::method),
        field("detail", &T::detail, omit_empty),
    };
};

// These must follow the Fields specializations above, which have to be declared before anything
// instantiates a Codec that uses them. Each line needs one matching explicit instantiation in a
// source file, or users of that Codec fail to link.
extern template struct Codec<platform::RecentDocument>;
extern template struct Codec<platform::DesktopEntryStatus>;
extern template struct Codec<platform::ShellExtensionStatus>;
extern template struct Codec<platform::DefaultFileManagerStatus>;
extern template struct Codec<platform::CloudFileStatus>;
extern template struct Codec<platform::ShellIcon>;
extern template struct Codec<platform::IconOverlay>;
extern template struct Codec<platform::ShareResult>;

}  // namespace tervane::core::json
