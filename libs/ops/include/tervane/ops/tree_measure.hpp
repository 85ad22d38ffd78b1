#pragma once
// The size of a tree before work on it starts: files, folders and links counted, bytes summed.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {

// Walks stop this many levels below their top item; a folder deeper than that ends the walk.
inline constexpr std::uint32_t kMaxTreeDepth = 512;

struct TreeMeasure {
    std::uint64_t bytes = 0;  // saturates instead of wrapping
    std::uint64_t files = 0;
    std::uint64_t folders = 0;  // the measured folder included
    std::uint64_t links = 0;    // counted, never entered

    bool operator==(const TreeMeasure&) const = default;
};

// Asked once per folder, before it is listed; true ends the walk with CANCELLED.
using StopTest = std::function<bool()>;

// Depth-first over its own stack, so a deep tree costs no call depth; each entry's type and size
// come with the folder's reading. Fails with the I/O error of the path or folder concerned, with
// CANCELLED, or with INVALID_INPUT when a folder lies deeper than kMaxTreeDepth.
core::Result<TreeMeasure> measure_tree(FileSystem& file_system, const std::filesystem::path& path,
                                       const StopTest& stop);

}  // namespace tervane::ops
