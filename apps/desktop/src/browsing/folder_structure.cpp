/*
 * Draws a folder as a text tree, one line per entry. folder_structure resolves and checks the
 * typed path, then TreeWalk::render lists a folder, writes a line for each child and calls itself
 * for subfolders. The lines, the entry count and the truncated flag are shared by the whole
 * recursion, so the entry limit holds for the tree and not per folder.
 */
#include "browsing/folder_structure.hpp"

#include "tervane/core/json_record_codec.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "browsing/directory_entry.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Shown, never entered: their contents are tools' state or dependencies, not the project.
constexpr std::array<std::string_view, 12> kSkippedFolders = {
    ".git",  ".hg",  ".svn",  "node_modules", "target", "__pycache__",
    ".venv", "venv", ".next", ".nuxt",        ".turbo", ".cache",
};

constexpr std::string_view kTee = "├── ", kElbow = "└── ", kPipe = "│   ", kBlank = "    ";

struct TreeChild {
    std::string name;
    std::string path;
    bool is_dir = false;
    bool is_symlink = false;
};

std::vector<TreeChild> list_tree_children(FolderSource& source, const std::string& folder) {
    std::vector<TreeChild> children;
    auto enumeration = source.open(folder);
    if (!enumeration) return children;
    while (auto next = (*enumeration)->next()) {
        if (!*next) continue;
        const FsEntryType type = (*next)->metadata.type;
        children.push_back({(*next)->name, child_path(folder, (*next)->name), type == FsEntryType::folder,
                            type == FsEntryType::symlink});
    }
    // Folders come before the rest; a link to a folder has is_dir false and sorts among the files.
    std::ranges::sort(children, [](const TreeChild& a, const TreeChild& b) {
        if (a.is_dir != b.is_dir) return a.is_dir;
        return compare_names(a.name, b.name);
    });
    return children;
}

// Tells an empty folder at the depth limit from one with contents left out, stopping at the first
// readable entry.
bool folder_has_entries(FolderSource& source, const std::string& folder) {
    auto enumeration = source.open(folder);
    if (!enumeration) return false;
    while (auto next = (*enumeration)->next())
        if (*next) return true;
    return false;
}

struct TreeWalk {
    FolderSource& source;
    std::vector<std::string> lines;
    std::uint32_t entries = 0;
    bool truncated = false;

    void render(const std::string& folder, const std::string& prefix, std::uint32_t depth) {
        // The root is depth 0 and a folder at depth 5 is not listed, so names appear at most five
        // levels deep; leaving out an empty folder does not count as truncation.
        if (depth >= kTreeMaxDepth) {
            if (folder_has_entries(source, folder)) truncated = true;
            return;
        }
        const auto children = list_tree_children(source, folder);
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Tested before the child is counted, so exactly 500 entries leave truncated false and
            // the 501st sets it. The calling loops stop here too if they have children left.
            if (entries >= kTreeMaxEntries) {
                truncated = true;
                return;
            }
            ++entries;
            const TreeChild& child = children[i];
            const bool last = i + 1 == children.size();
            const std::string head = prefix + std::string(last ? kElbow : kTee) + child.name;
            if (!child.is_dir) {
                lines.push_back(child.is_symlink ? head + " (symlink)" : head);
            } else if (std::ranges::find(kSkippedFolders, child.name) != kSkippedFolders.end()) {
                lines.push_back(head + "/ (skipped)");
            } else {
                lines.push_back(head + "/");
                // Below a last child the column stays blank, otherwise the pipe runs on: under a
                // last folder src, its one file a.cpp is drawn as four spaces, the elbow and the
                // name.
                render(child.path, prefix + std::string(last ? kBlank : kPipe), depth + 1);
            }
        }
    }
};

}  // namespace

core::Result<FolderStructure> folder_structure(FolderSource& source, const std::string& path,
                                               const core::Environment& environment) {
    if (core::trim_blanks(path).empty()) return core::fail(core::ErrorCode::InvalidInput, "The folder path is empty.");
    TRY(auto folder, core::parse_folder_path_input(path, environment));
    // Links are followed for the root alone, so a link to a folder can be given as the starting
    // point.
    auto metadata = source.metadata(folder, true);
    if (!metadata) return core::fail(core::error_from_io(metadata.error(), folder));
    if (metadata->type != FsEntryType::folder) return core::fail(core::ErrorCode::NotADirectory, kNotAFolderMessage);

    FolderStructure out;
    out.root_name = core::path_leaf_name(folder);
    if (out.root_name.empty()) out.root_name = folder;
    // Keeps a root such as "/" from becoming "//". This first line is not counted in entries.
    const bool ends_in_separator = out.root_name.ends_with('/') || out.root_name.ends_with('\\');
    TreeWalk walk{source, {ends_in_separator ? out.root_name : out.root_name + "/"}};
    walk.render(folder, "", 0);
    if (walk.truncated) walk.lines.emplace_back("… (truncated)");
    for (std::size_t i = 0; i < walk.lines.size(); ++i) {
        if (i > 0) out.text += '\n';
        out.text += walk.lines[i];
    }
    out.entries = walk.entries;
    out.truncated = walk.truncated;
    return out;
}

}  // namespace tervane::desktop

// The codecs of the records declared in folder_structure.hpp, compiled here once.
namespace tervane::core::json {
// Pairs with the extern template in the header; without it, users of the codec would not link.
template struct Codec<desktop::FolderStructure>;
}  // namespace tervane::core::json
