/*
 * Builds the list of cloud folders and answers questions about files inside them. Detected hints
 * become roots in `push_cloud_root`, `finalize_cloud_roots` removes duplicates and outdated
 * entries, and `merge_cloud_roots` adds the user's own folders and hidden marks before finalizing
 * again. The finished list then serves `find_cloud_root_for_path`, on which the file status and
 * the fallback actions rest. Paths are compared through `typed_root_key` throughout, so ids,
 * duplicates and lookups treat spelling alike. Nothing is kept between calls.
 */
#include "tervane/platform/cloud_roots.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "tervane/core/fnv_hash.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

// Cloud roots come from settings the user typed: blanks around a path are not part of it.
std::string typed_root_key(std::string_view path, core::PathDialect dialect) {
    return core::path_compare_key(core::trim_blanks(path), dialect);
}

using namespace std::string_view_literals;

constexpr std::string_view kOneDriveDetail = "Managed by the OneDrive sync client.";
constexpr std::string_view kClientFolderDetail = "Sync folder configured in the desktop client.";
constexpr std::string_view kCustomExists = "Custom sync folder";
constexpr std::string_view kCustomMissing = "Folder not found";

// One constant per provider's web page.
constexpr std::string_view kOneDriveWeb = "https://onedrive.live.com/";
constexpr std::string_view kDropboxWeb = "https://www.dropbox.com/home";
constexpr std::string_view kICloudWeb = "https://www.icloud.com/iclouddrive/";
constexpr std::string_view kGoogleDriveWeb = "https://drive.google.com/";

// One kind of account. `row` is the unique name that detection passes in, while `id` is what the
// root carries: "dropbox-work" has the id "dropbox" and differs from the personal account by its
// `kind`.
struct Provider {
    std::string_view row;
    std::string_view id;
    std::string_view label;
    std::string_view kind;
    std::string_view icon;
    std::string_view web_url;  // empty for none
    std::string_view detail;
};

constexpr std::array kProviders = {
    Provider{"onedrive", "onedrive", "OneDrive", "personal", "onedrive", kOneDriveWeb, kOneDriveDetail},
    Provider{"onedrive-business", "onedrive-business", "OneDrive for Business", "business", "onedrive", kOneDriveWeb,
             kOneDriveDetail},
    Provider{"dropbox", "dropbox", "Dropbox", "personal", "dropbox", kDropboxWeb,
             "Managed by the Dropbox desktop client."},
    Provider{"dropbox-work", "dropbox", "Dropbox (Work)", "business", "dropbox", kDropboxWeb,
             "Managed by the Dropbox desktop client."},
    Provider{"icloud", "icloud", "iCloud Drive", "icloud", "icloud", kICloudWeb,
             "Requires Apple's iCloud for Windows client and an Apple account. Tervane only accesses the local sync "
             "folder and never asks for Apple credentials."},
    Provider{"google-drive", "google-drive", "Google Drive", "personal", "google-drive", kGoogleDriveWeb,
             "Managed by the Google Drive desktop client."},
    Provider{"nextcloud", "nextcloud", "Nextcloud", "personal", "nextcloud", "", kClientFolderDetail},
    Provider{"owncloud", "owncloud", "ownCloud", "personal", "owncloud", "", kClientFolderDetail},
};

// Turns the table's empty text into an absent value, so callers need to test for one form.
std::optional<std::string> optional_text(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Without a probe each folder counts as missing.
bool exists(const CloudPaths& paths, const std::string& path) { return paths.probe && paths.probe(path).has_value(); }

// The last name of a path, in either dialect's separators; empty for a root.
std::string last_component(std::string_view path) {
    std::string_view text = path;
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.remove_suffix(1);
    // With the trailing separators gone, "C:\Sync\" gives "Sync", while "C:\" is down to "C:" and
    // is refused below as a bare drive.
    const std::size_t cut = text.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? text : text.substr(cut + 1);
    if (name.size() == 2 && name[1] == ':') return {};  // a bare drive
    return std::string(name);
}

// `pattern` needs one {} for the label. It is chosen at run time, so fmt cannot check it while
// compiling and throws on a malformed one.
std::string contained_text(std::string_view pattern, std::string_view label) {
    return fmt::format(fmt::runtime(pattern), label);
}

// A verb's label as the provider verbs are matched: ASCII lower case.
bool names_cloud_action(const ShellVerb& verb) {
    constexpr std::array kLabels = {
        "always keep on this device"sv,
        "free up space"sv,
        "keep on this device"sv,
        "keep on device"sv,
        "available offline"sv,
        "make available offline"sv,
        "copy link"sv,
        "share"sv,
        "version history"sv,
        "open online"sv,
        "view online"sv,
        "sync"sv,
        "onedrive"sv,
        "icloud"sv,
        "dropbox"sv,
        "google drive"sv,
        "nextcloud"sv,
        "owncloud"sv,
        "restore previous versions"sv,
    };
    constexpr std::array kCanonical = {"keepondevice"sv, "freeupspace"sv,    "alwayskeep"sv, "sharelink"sv,
                                       "copylink"sv,     "versionhistory"sv, "openonline"sv};
    // Words match anywhere in the label: "Share with OneDrive" is taken because of "share". A
    // short word added to the list can therefore catch unrelated verbs.
    const std::string label = core::ascii_lower(verb.label);
    if (std::ranges::any_of(kLabels, [&](std::string_view word) { return label.find(word) != std::string::npos; }))
        return true;
    // The canonical name gives a second chance to a verb whose label is in another language.
    if (!verb.canonical) return false;
    const std::string name = core::ascii_lower(*verb.canonical);
    return std::ranges::any_of(kCanonical, [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

}  // namespace

// Gives the provider, a colon and 16 hex digits of the path key's hash. Hidden roots are
// remembered by this id, so a change to the key, the hash or the format would make them show
// again.
std::string cloud_root_id(std::string_view provider, std::string_view path, core::PathDialect dialect) {
    return fmt::format("{}:{:016x}", provider, core::fnv1a_64(typed_root_key(path, dialect)));
}

// Adds a root even if its folder is missing and does not look for duplicates; both are left to
// `finalize_cloud_roots`. A blank path or a provider without a row adds nothing.
void push_cloud_root(std::vector<CloudRoot>& roots, std::string_view provider, std::string_view path,
                     std::string_view source, const CloudPaths& paths) {
    const std::string trimmed(core::trim_blanks(path));
    if (trimmed.empty()) return;
    // Looked up by `row`, not `id`: both Dropbox rows share an id, so a search by it would stop at
    // the personal one.
    const auto row = std::ranges::find(kProviders, provider, &Provider::row);
    if (row == kProviders.end()) return;
    roots.push_back(CloudRoot{
        .id = cloud_root_id(row->id, trimmed, paths.dialect),
        .provider = std::string(row->id),
        .label = std::string(row->label),
        .path = trimmed,
        .kind = std::string(row->kind),
        .icon = std::string(row->icon),
        .exists = exists(paths, trimmed),
        .hidden = false,
        .web_url = optional_text(row->web_url),
        .detail = optional_text(row->detail),
        .source = std::string(source),
    });
}

// Works in passes: first one root per folder, then the missing ones that a found root makes
// obsolete. The order of the remaining roots is that of their first mention.
std::vector<CloudRoot> finalize_cloud_roots(std::vector<CloudRoot> roots, const CloudPaths& paths) {
    // A root with the two things it is compared by: its path key and, for an existing folder, the
    // identity the probe gave.
    struct Kept {
        CloudRoot root;
        std::string key;
        std::optional<FolderIdentity> identity;
    };
    std::vector<Kept> kept;
    for (CloudRoot& root : roots) {
        std::string key = typed_root_key(root.path, paths.dialect);
        if (key.empty()) continue;
        // The identity catches one folder reached by two different paths, which the keys alone
        // would take for two. A missing folder has none and is compared by key.
        std::optional<FolderIdentity> identity = root.exists && paths.probe ? paths.probe(root.path)
                                                                            : std::optional<FolderIdentity>();
        const auto twin = std::ranges::find_if(kept, [&](const Kept& earlier) {
            return earlier.key == key || (identity && earlier.identity && *identity == *earlier.identity);
        });
        // The first mention wins, except that an existing folder replaces a missing twin. It does
        // so in the twin's place, so the order holds.
        if (twin == kept.end()) {
            kept.push_back({std::move(root), std::move(key), identity});
        } else if (root.exists && !twin->root.exists) {
            *twin = {std::move(root), std::move(key), identity};
        }
    }
    // Collected in full before anything is dropped, because a missing root may stand before the
    // found one that replaces it. The kind is part of the pair, so a found personal Dropbox does
    // not remove a missing work one.
    std::set<std::pair<std::string, std::string>> found;
    for (const Kept& k : kept)
        if (k.root.exists && k.root.source != "custom") found.insert({k.root.provider, k.root.kind});
    std::vector<CloudRoot> out;
    for (Kept& k : kept) {
        // Say a settings file names a Dropbox folder that is gone while the personal one was found
        // in the home folder: the old entry is dropped. With none found, the missing root stays.
        // The user's own folders stay even when missing.
        const bool stale = k.root.source != "custom" && !k.root.exists &&
                           found.contains({k.root.provider, k.root.kind});
        if (!stale) out.push_back(std::move(k.root));
    }
    return out;
}

// Detected roots come first, so a custom entry for the same folder does not push aside the
// provider's name and icon.
std::vector<CloudRoot> merge_cloud_roots(std::vector<CloudRoot> detected, std::span<const std::string> hidden_ids,
                                         std::span<const CustomCloudRoot> custom, const CloudPaths& paths) {
    const std::unordered_set<std::string> hidden(hidden_ids.begin(), hidden_ids.end());
    std::unordered_set<std::string> detected_keys;
    for (CloudRoot& root : detected) {
        // The id must be there before the next line looks it up among the hidden ones.
        if (root.id.empty()) root.id = cloud_root_id(root.provider, root.path, paths.dialect);
        root.hidden = hidden.contains(root.id);
        detected_keys.insert(typed_root_key(root.path, paths.dialect));
    }
    for (const CustomCloudRoot& entry : custom) {
        const std::string key = typed_root_key(entry.path, paths.dialect);
        // Checks against detected roots alone. Two custom entries for one folder both pass here,
        // and the finalizing at the end joins them.
        if (key.empty() || detected_keys.contains(key)) continue;
        CloudRoot root;
        // An id stored with the entry is kept, so a hidden mark made under it still applies.
        root.id = entry.id.empty() ? cloud_root_id("generic", entry.path, paths.dialect) : entry.id;
        root.label = std::string(core::trim_blanks(entry.label));
        // The label falls back to the folder's name, and then to the whole path when there is no
        // name, as for "/".
        if (root.label.empty()) root.label = last_component(entry.path);
        if (root.label.empty()) root.label = entry.path;
        root.path = entry.path;
        root.provider = "generic";
        root.kind = "custom";
        root.icon = "cloud";
        root.source = "custom";
        root.exists = exists(paths, entry.path);
        root.detail = std::string(root.exists ? kCustomExists : kCustomMissing);
        root.hidden = hidden.contains(root.id);
        detected.push_back(std::move(root));
    }
    // Finalizing again also finds a custom folder that leads to a detected one by another path,
    // which the key check above cannot see.
    return finalize_cloud_roots(std::move(detected), paths);
}

// The result points into `roots` and is valid until that vector changes; null means that no root
// contains the path.
const CloudRoot* find_cloud_root_for_path(const std::vector<CloudRoot>& roots, std::string_view path,
                                          core::PathDialect dialect) {
    const CloudRoot* best = nullptr;
    std::size_t best_length = 0;
    for (const CloudRoot& root : roots) {
        if (!core::path_is_within(path, root.path, dialect)) continue;
        const std::size_t length = typed_root_key(root.path, dialect).size();
        // The innermost root wins: for "/home/u/Sync/Work/a.txt", a root at "/home/u/Sync/Work"
        // beats one at "/home/u/Sync". All candidates contain the path, so the longer key is the
        // deeper folder. On a tie the earlier root stays.
        if (!best || length > best_length) {
            best = &root;
            best_length = length;
        }
    }
    return best;
}

// Combines two sources: the attribute bits and the root that holds the path. Either one makes the
// file a cloud file. With neither, the availability and label keep their defaults.
CloudFileStatus cloud_file_state(const std::vector<CloudRoot>& roots, std::string_view path, std::uint32_t attributes,
                                 core::PathDialect dialect) {
    constexpr std::array<std::pair<std::uint32_t, std::string_view>, 5> kNames = {{
        {kAttributePinned, "pinned"},
        {kAttributeUnpinned, "unpinned"},
        {kAttributeRecallOnOpen, "recall-on-open"},
        {kAttributeRecallOnDataAccess, "recall-on-data-access"},
        {kAttributeOffline, "offline"},
    }};
    CloudFileStatus out;
    out.path = std::string(path);
    const CloudRoot* root = find_cloud_root_for_path(roots, path, dialect);
    for (const auto& [bit, name] : kNames)
        if ((attributes & bit) != 0) out.attributes.emplace_back(name);
    const bool pinned = (attributes & kAttributePinned) != 0;
    out.always_keep = pinned;
    // Pinned outweighs the offline and recall bits: a file with both pinned and offline set is
    // reported as always available, not as online only, though both names are listed in
    // `attributes`.
    out.online_only = !pinned &&
                      (attributes & (kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess)) != 0;
    out.cloud = !out.attributes.empty() || root != nullptr;
    if (root) {
        out.provider = root->provider;
        out.root_id = root->id;
    }
    const auto state = [&](std::string_view availability, std::string_view label, std::string_view detail) {
        out.availability = std::string(availability);
        out.label = std::string(label);
        // The detail names the root, so a file known by its bits alone gets a label without one.
        if (root) out.detail = contained_text(detail, root->label);
    };
    if (pinned)
        state("always-available", "Always available", "Kept on this device by {}.");
    else if (out.online_only)
        state("online-only", "Online only", "Stored online by {}. Opening the file downloads it to this device.");
    else if (out.cloud)
        state("available", "Available on this device", "Synced with {}.");
    return out;
}

// Walks the menu depth first and appends the matching verbs. `taken` is shared with the nested
// calls and the caller, so a command already offered is not added twice.
void collect_cloud_actions(const std::vector<ShellVerb>& verbs, std::vector<CloudAction>& actions,
                           std::set<std::uint32_t>& taken) {
    for (const ShellVerb& verb : verbs) {
        // Zero is not treated as an identifying id, so verbs with it are not taken for repeats of
        // each other. A disabled submenu is skipped along with its children.
        if (verb.disabled || (verb.id > 0 && taken.contains(verb.id))) continue;
        // The submenu's own label is not tested; its children are judged one by one.
        if (verb.is_submenu) {
            collect_cloud_actions(verb.children, actions, taken);
            continue;
        }
        if (verb.is_separator || !names_cloud_action(verb)) continue;
        // Marked after the match, so a verb that was passed over does not block a later one with
        // the same id.
        taken.insert(verb.id);
        actions.push_back(CloudAction{
            .id = "shell:" + std::to_string(verb.id),
            .label = verb.label,
            .kind = "shell",
            .command_id = verb.id,
            .target = std::nullopt,
            .detail = verb.canonical,
        });
    }
}

// Offers what can be done without the shell's menu: open the sync folder and, if the provider has
// one, its web page.
std::vector<CloudAction> fallback_cloud_actions(const std::vector<CloudRoot>& roots, std::span<const std::string> paths,
                                                core::PathDialect dialect) {
    std::vector<CloudAction> out;
    for (const std::string& path : paths) {
        const CloudRoot* root = find_cloud_root_for_path(roots, path, dialect);
        if (!root) continue;
        out.push_back({"open-folder", "Open provider folder", "open-folder", std::nullopt, root->path,
                       contained_text("Open the local {} sync folder.", root->label)});
        // Roots the user added have no web address, and neither do Nextcloud and ownCloud, whose
        // rows leave it empty.
        if (root->web_url && !core::trim_blanks(*root->web_url).empty())
            out.push_back({"open-web", "Open web", "open-web", std::nullopt, root->web_url,
                           contained_text("Open {} in your browser.", root->label)});
        // The first path inside a root decides for the whole selection; later paths are not looked
        // at, which keeps the actions from being listed twice.
        break;
    }
    return out;
}

}  // namespace tervane::platform

// The codecs of the records declared in cloud_roots.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::CloudRoot>;
template struct Codec<platform::CustomCloudRoot>;
template struct Codec<platform::CloudAction>;
}  // namespace tervane::core::json
