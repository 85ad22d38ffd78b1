#pragma once
// The sub-folders of one folder for the navigation parts of the page: names and paths, in name
// order, at most kMaxChildFolders.

#include <cstddef>
#include <string>
#include <vector>

#include "browsing/folder_source.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMaxChildFolders = 500;

struct ChildFolder {
    std::string name;
    std::string path;

    bool operator==(const ChildFolder&) const = default;
};

// Links count only when they lead to a folder; without `show_hidden`, hidden names are left out.
core::Result<std::vector<ChildFolder>> list_child_folders(FolderSource& source, const std::string& folder,
                                                          bool show_hidden);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::ChildFolder> {
    using T = desktop::ChildFolder;
    static constexpr std::string_view name = "ChildFolder";
    static constexpr auto list = std::tuple{
        field("name", &T::name, required),
        field("path", &T::path, required),
    };
};

extern template struct Codec<desktop::ChildFolder>;

}  // namespace tervane::core::json
