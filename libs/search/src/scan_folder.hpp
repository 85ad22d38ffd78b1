#pragma once
// Reading one folder of an indexed tree, and the tests the scan makes of its entries before it
// asks for their details: the scan and the walk that reads names ahead of it share both.

#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry_info.hpp"
#include "tervane/search/live_search.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::search::detail {

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity&) const = default;
};

// An entry as the listing and its own information give it, with the texts the scan compares.
struct ListedEntry {
    std::string native;  // as the file system names it
    std::optional<EntryInfo> info;
    std::string path;  // the texts are made only for an entry that is not a link
    std::string name;
    std::string key;
};

// A folder read apart from the scan, so several are read at once while the scan takes them in
// its own order.
struct ListedFolder {
    bool opened = false;  // opened and listed as a folder
    std::optional<FolderIdentity> identity;
    bool is_virtual = false;
    bool read_error = false;  // the listing ended early
    std::vector<ListedEntry> entries;
};

std::string child_path(const std::string& folder, std::string_view name);

// The root may be reached through a link; every folder below it was found as a folder without
// following links, and is opened the same way so a swap for a link is refused.
ListedFolder list_folder(const std::string& path, bool is_root);

class EntryRules {
public:
    explicit EntryRules(const RootScanOptions& options);
    // Read, no link, neither excluded nor inside a folder the scan skips.
    bool passes(const ListedEntry& entry) const;
    // And admitted by its name, as details that know nothing more of it admit it.
    bool admits_by_name(const ListedEntry& entry) const;

private:
    ExclusionPatterns excluded_;
    std::vector<std::string> skip_keys_;
    bool admit_hidden_;
};

}  // namespace tervane::search::detail
