#include "tervane/power/folder_compare.hpp"

#include <map>
#include <set>
#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/scan_rules.hpp"

namespace tervane::core::json {
template struct Codec<power::FolderCompareRequest>;
template struct Codec<power::FolderCompareEntry>;
template struct Codec<power::FolderCompareReport>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

struct Item {
    std::uint64_t size = 0;
    std::int64_t modified_ms = 0;
    bool folder = false;
};

struct Side {
    std::map<std::string, Item> items;
    bool truncated = false;
};

core::Result<Side> scan_side(ops::FileSystem& file_system, const std::string& root, bool include_hidden,
                             std::uint64_t limit, std::vector<std::string>& warnings) {
    auto info = file_system.metadata(root);
    if (!info) return core::fail(std::move(info).error().error);
    if (info->type != ops::ItemType::folder)
        return core::fail(ErrorCode::InvalidInput, "Both compare locations must be folders.");
    Side side;
    std::vector<std::pair<fs::path, std::string>> stack{{fs::path(root), ""}};
    while (!stack.empty()) {
        const auto [folder, relative] = std::move(stack.back());
        stack.pop_back();
        auto entries = file_system.read_folder(folder);
        if (!entries) {
            warnings.push_back(scan_warning(core::utf8_lossy(folder.native()), entries.error().error));
            continue;
        }
        for (const auto& entry : *entries) {
            if (side.items.size() >= limit) {
                side.truncated = true;
                break;
            }
            if (!include_hidden && is_hidden_name(entry.name)) continue;
            const std::string path = relative.empty() ? core::utf8_lossy(entry.name)
                                                      : relative + "/" + core::utf8_lossy(entry.name);
            if (counts_as_link(entry.info, info->device)) {
                warnings.push_back("Skipped symbolic link " + path);
                continue;
            }
            const bool is_folder = entry.info.type == ops::ItemType::folder;
            side.items[path] = Item{is_folder ? 0 : entry.info.size, modified_ms(entry.info), is_folder};
            if (is_folder) stack.emplace_back(folder / entry.name, path);
        }
    }
    return side;
}

std::string by_times(std::int64_t left, std::int64_t right) {
    if (left > right) return "copyLeftToRight";
    if (right > left) return "copyRightToLeft";
    return "review";
}

}  // namespace

core::Result<FolderCompareReport> compare_folders(ops::FileSystem& file_system, const FolderCompareRequest& request) {
    const std::string left(core::trim_blanks(request.left));
    const std::string right(core::trim_blanks(request.right));
    if (left.empty() || right.empty())
        return core::fail(ErrorCode::InvalidInput, "Choose a left and a right folder to compare.");
    if (fs::path(left).lexically_normal() / "" == fs::path(right).lexically_normal() / "")
        return core::fail(ErrorCode::InvalidInput, "Choose two different folders to compare.");
    const std::uint64_t limit = request.max_entries == 0 || request.max_entries >= 200000 ? 200000
                                                                                          : request.max_entries;
    FolderCompareReport report{.left = request.left, .right = request.right};
    TRY(const Side left_side, scan_side(file_system, left, request.include_hidden, limit, report.warnings));
    TRY(const Side right_side, scan_side(file_system, right, request.include_hidden, limit, report.warnings));
    std::set<std::string> paths;
    for (const auto& [path, item] : left_side.items) paths.insert(path);
    for (const auto& [path, item] : right_side.items) paths.insert(path);
    for (const auto& path : paths) {
        const auto l = left_side.items.find(path);
        const auto r = right_side.items.find(path);
        FolderCompareEntry row{.relative_path = path, .kind = "file"};
        if (r == right_side.items.end()) {
            const Item& item = l->second;
            row.kind = item.folder ? "folder" : "file";
            row.state = "leftOnly";
            row.suggested_action = "copyLeftToRight";
            if (!item.folder) row.left_size = item.size;
            row.left_modified_ms = item.modified_ms;
            ++report.left_only;
        } else if (l == left_side.items.end()) {
            const Item& item = r->second;
            row.kind = item.folder ? "folder" : "file";
            row.state = "rightOnly";
            row.suggested_action = "copyRightToLeft";
            if (!item.folder) row.right_size = item.size;
            row.right_modified_ms = item.modified_ms;
            ++report.right_only;
        } else {
            const Item& a = l->second;
            const Item& b = r->second;
            row.left_modified_ms = a.modified_ms;
            row.right_modified_ms = b.modified_ms;
            if (a.folder && b.folder) {
                row.kind = "folder";
                row.state = "same";
                row.suggested_action = "none";
                ++report.same;
            } else if (a.folder != b.folder) {
                row.state = "typeMismatch";
                row.suggested_action = "review";
                if (!a.folder) row.left_size = a.size;
                if (!b.folder) row.right_size = b.size;
                row.detail = "A file on one side matches a folder on the other.";
                ++report.type_mismatch;
            } else {
                row.left_size = a.size;
                row.right_size = b.size;
                bool same = false;
                if (a.size == b.size && !request.compare_content && a.modified_ms == b.modified_ms) {
                    same = true;
                } else if (a.size == b.size) {
                    auto lh = sha256_file_hex(file_system, fs::path(left) / path);
                    auto rh = lh ? sha256_file_hex(file_system, fs::path(right) / path) : lh;
                    if (lh && rh) {
                        same = *lh == *rh;
                        row.left_hash = std::move(*lh);
                        row.right_hash = std::move(*rh);
                    } else {
                        row.detail = (!lh ? lh : rh).error().message;
                    }
                }
                row.state = same ? "same" : "different";
                row.suggested_action = same ? "none" : by_times(a.modified_ms, b.modified_ms);
                ++(same ? report.same : report.different);
            }
        }
        report.entries.push_back(std::move(row));
    }
    report.truncated = left_side.truncated || right_side.truncated;
    return report;
}

}  // namespace tervane::power
