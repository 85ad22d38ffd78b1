#pragma once
// A folder's contents as an indented text tree drawn with box-drawing characters, bounded in
// depth and lines; tool and dependency folders are shown but not entered, links never followed.

#include <cstdint>
#include <string>

#include "browsing/folder_source.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::uint32_t kTreeMaxDepth = 5;
inline constexpr std::uint32_t kTreeMaxEntries = 500;

struct FolderStructure {
    std::string root_name;
    std::string text;
    std::uint32_t entries = 0;  // child lines written
    bool truncated = false;
    std::uint32_t max_depth = kTreeMaxDepth;
    std::uint32_t max_entries = kTreeMaxEntries;

    bool operator==(const FolderStructure&) const = default;
};

// `path` as typed (file URIs, "~" and %NAME% references are understood).
core::Result<FolderStructure> folder_structure(FolderSource& source, const std::string& path,
                                               const core::Environment& environment = core::process_environment());

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::FolderStructure> {
    using T = desktop::FolderStructure;
    static constexpr std::string_view name = "FolderStructure";
    static constexpr auto list = std::tuple{
        field("rootName", &T::root_name, required), field("text", &T::text, required),
        field("entries", &T::entries, required),    field("truncated", &T::truncated, required),
        field("maxDepth", &T::max_depth, required), field("maxEntries", &T::max_entries, required),
    };
};

extern template struct Codec<desktop::FolderStructure>;

}  // namespace tervane::core::json
