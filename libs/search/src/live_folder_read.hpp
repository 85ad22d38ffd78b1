#pragma once
// One folder of a live walk read on its own: its listing, which entries are admitted, the rows of
// the matches and the subfolders to enter, all kept in listing order. It reads only what it is
// handed and changes nothing of the walk, so several folders can be read at once while the walk
// takes their outcomes in its own order.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "live_name_screen.hpp"
#include "tervane/search/live_search.hpp"

namespace tervane::search {

// A folder on the walk's stack.
struct LiveFolder {
    std::string path;  // as the file system names it
    std::size_t depth = 0;
    bool recursive = false;
};

struct LiveFolderRead {
    int open_error = 0;   // why it did not open as a folder; 0 when it did
    bool listed = false;  // opened, known and listed
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::size_t entries = 0;  // entries listed, "." and ".." left out
    struct Admitted {
        std::size_t position;  // among the entries listed
        bool row;
        bool subfolder;
    };
    std::vector<Admitted> admitted;
    std::vector<SearchItem> rows;
    std::vector<std::string> subfolders;  // as the file system names them
};

// What every read of one walk shares; read only, but for the flag that ends them.
struct LiveReadContext {
    const QueryNode* query = nullptr;
    std::int64_t now = 0;
    std::int32_t utc_offset = 0;
    const LiveScanRequest* request = nullptr;
    const ExclusionPatterns* excluded = nullptr;
    const LiveScanHooks* hooks = nullptr;
    const NameScreen* screen = nullptr;
    bool info_first = false;  // the query tests sizes or times: every entry's information is read
    const std::atomic<bool>* abandon = nullptr;
};

// A name the system would call hidden when the caller does not say.
inline bool is_dot_hidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

LiveFolderRead read_live_folder(const LiveReadContext& context, const LiveFolder& folder);

}  // namespace tervane::search
