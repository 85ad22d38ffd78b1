#pragma once
// Total sizes of folders for the folder views and the details pane: links are never followed,
// the walk keeps its own stack and goes at most kMaxFolderSizeDepth levels down, and a cancel
// stops it between entries.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "browsing/folder_source.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_shape.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMaxFolderSizePaths = 200;
inline constexpr std::uint32_t kMaxFolderSizeDepth = 64;

// One member per measured path: its bytes, or null when no size could be had. Paths the walk
// did not reach because of a cancel have no member.
struct FolderSizes {
    std::map<std::string, std::optional<std::uint64_t>> sizes;

    bool operator==(const FolderSizes&) const = default;
};

// Measures the first kMaxFolderSizePaths paths in order.
FolderSizes measure_folder_sizes(FolderSource& source, std::span<const std::string> paths,
                                 const std::atomic<bool>& cancelled);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Codec<desktop::FolderSizes> {
    // Bytes per path; null where no size could be had.
    static void describe(TypeVisitor& visitor) { visitor.map(&json::describe<std::optional<std::uint64_t>>); }
    static void write(Writer& writer, const desktop::FolderSizes& value);
};

}  // namespace tervane::core::json
