#pragma once
// What a compress job stores: the selection walked without following links, names that are
// never stored, unique top-level names, a depth limit, and a fixed order (selection order, then
// depth-first, siblings by lower-cased name). The scan of the compress dialog counts the same.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::archive {

enum class CompressFormat : std::uint8_t { zip, seven_z, tar_gz, tar };
enum class CompressionLevel : std::uint8_t { store, fast, normal, maximum };

// Names in any ASCII case; none for anything else.
std::optional<CompressFormat> parse_archive_format(std::string_view text);
std::optional<CompressionLevel> parse_compression_level(std::string_view text);

// Folders below this depth of a selected item are not walked (the item itself is depth 0).
inline constexpr int kMaxCompressDepth = 64;
inline constexpr std::uint32_t kCompressItemMode = 0644;

struct CompressItem {
    std::optional<std::int64_t> modified_ms;  // none before 1970
    std::filesystem::path source;
    std::string entry_name;  // relative, "/"-joined, no trailing "/"
    std::optional<std::string> link_target;
    std::uint32_t mode = kCompressItemMode;
    std::uint64_t size = 0;  // 0 for folders and links
    bool is_folder = false;
    bool is_link = false;
};

struct CompressSelection {
    std::vector<CompressItem> items;
    std::vector<std::string> warnings;
};

bool is_skipped_for_compress(std::string_view name);
core::Result<CompressSelection> collect_compress_items(const std::vector<std::filesystem::path>& sources);

struct CompressScan {
    std::uint64_t files = 0;  // neither folders nor links
    std::uint64_t folders = 0;
    std::uint64_t bytes = 0;  // of the counted files

    bool operator==(const CompressScan&) const = default;
};

core::Result<CompressScan> summarize_compress_selection(const std::vector<std::filesystem::path>& sources);

}  // namespace tervane::archive
