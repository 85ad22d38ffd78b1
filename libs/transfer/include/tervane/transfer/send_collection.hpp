#pragma once
// What the sending device makes of the user's selection: the offer's entries in manifest order
// (each selected item, then a folder's content depth first, children by lower-cased name), the
// source file behind every file entry, and the total size.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/transfer/offer.hpp"

namespace tervane::transfer {

// A folder at this depth below a selected folder (its children at depth 1) is sent without content.
inline constexpr unsigned kMaxSendDepth = 64;
inline constexpr unsigned kMaxTopLevelNumber = 9'999;

// The file a file entry is read from, and which file it was when it was collected: the sender
// refuses to send another one put in its place.
struct SendSource {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

struct SendCollection {
    std::vector<ManifestEntry> entries;
    std::unordered_map<std::string, SendSource> sources;  // by relativePath, file entries only
    std::uint64_t total_bytes = 0;
};

// Reads the file system (without following links; links, FIFOs, sockets and devices are left out);
// runs on a blocking thread.
core::Result<SendCollection> collect_send_items(const std::vector<std::string>& paths);

}  // namespace tervane::transfer
