#include "tervane/archive/compress_selection.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <set>

#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

struct NamedValue {
    std::string_view name;
    std::uint8_t value;
};

constexpr std::array<NamedValue, 8> kFormatNames = {{
    {"zip", static_cast<std::uint8_t>(CompressFormat::zip)},
    {"7z", static_cast<std::uint8_t>(CompressFormat::seven_z)},
    {"sevenzip", static_cast<std::uint8_t>(CompressFormat::seven_z)},
    {"seven-zip", static_cast<std::uint8_t>(CompressFormat::seven_z)},
    {"tar.gz", static_cast<std::uint8_t>(CompressFormat::tar_gz)},
    {"tgz", static_cast<std::uint8_t>(CompressFormat::tar_gz)},
    {"targz", static_cast<std::uint8_t>(CompressFormat::tar_gz)},
    {"tar", static_cast<std::uint8_t>(CompressFormat::tar)},
}};

constexpr std::array<NamedValue, 9> kLevelNames = {{
    {"store", static_cast<std::uint8_t>(CompressionLevel::store)},
    {"none", static_cast<std::uint8_t>(CompressionLevel::store)},
    {"fast", static_cast<std::uint8_t>(CompressionLevel::fast)},
    {"low", static_cast<std::uint8_t>(CompressionLevel::fast)},
    {"normal", static_cast<std::uint8_t>(CompressionLevel::normal)},
    {"default", static_cast<std::uint8_t>(CompressionLevel::normal)},
    {"maximum", static_cast<std::uint8_t>(CompressionLevel::maximum)},
    {"max", static_cast<std::uint8_t>(CompressionLevel::maximum)},
    {"best", static_cast<std::uint8_t>(CompressionLevel::maximum)},
}};

constexpr std::string_view kSkippedExactly[] = {".trash", "thumbs.db", "desktop.ini", "$recycle.bin",
                                                "system volume information"};
// The engine's own temporary names: an archive written into a folder being compressed never
// holds itself.
constexpr std::string_view kSkippedPrefixes[] = {".trash-", ".tervane-part-", ".tervane-old-"};
constexpr std::string_view kSkippedSuffixes[] = {".tervane-part"};

template <std::size_t N>
std::optional<std::uint8_t> lookup(const std::array<NamedValue, N>& table, std::string_view text) {
    const std::string lowered = core::ascii_lower(text);
    for (const auto& entry : table)
        if (entry.name == lowered) return entry.value;
    return std::nullopt;
}

std::optional<std::int64_t> modified_ms_of(const struct stat& info) {
    if (info.st_mtim.tv_sec < 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

std::string link_target_of(const fs::path& path) {
    std::error_code failed;
    const fs::path target = fs::read_symlink(path, failed);
    return failed ? std::string() : target.string();
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Children by full lower-cased name, bytes compared; equal lower-cased names by their own bytes
// so that the order never depends on the listing's.
std::vector<std::string> sorted_children(DIR* dir) {
    std::vector<std::pair<std::string, std::string>> named;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || is_skipped_for_compress(name)) continue;
        named.emplace_back(core::to_lower_full(name), std::string(name));
    }
    std::ranges::sort(named);
    std::vector<std::string> names;
    names.reserve(named.size());
    for (auto& [lowered, name] : named) names.push_back(std::move(name));
    return names;
}

class Walker {
public:
    explicit Walker(CompressSelection& out) : out_(out) {}

    core::Result<void> walk(const fs::path& path, const std::string& entry_name, int depth) {
        if (depth > kMaxCompressDepth) {
            out_.warnings.push_back("Skipped deeply nested folder (depth limit): " + path.string());
            return {};
        }
        struct stat info{};
        if (::lstat(path.c_str(), &info) != 0) return core::fail(core::error_from_errno(errno, path.string()));
        CompressItem item;
        item.source = path;
        item.entry_name = entry_name;
        item.modified_ms = modified_ms_of(info);
        if (S_ISLNK(info.st_mode)) {
            // Never followed, whatever it points at.
            item.is_link = true;
            item.link_target = link_target_of(path);
            out_.items.push_back(std::move(item));
            return {};
        }
        if (S_ISREG(info.st_mode)) {
            item.size = static_cast<std::uint64_t>(info.st_size);
            out_.items.push_back(std::move(item));
            return {};
        }
        if (!S_ISDIR(info.st_mode)) {
            // A FIFO, socket or device is never opened: reading a FIFO would hold the job for good.
            out_.warnings.push_back("Skipped special file: " + path.string());
            return {};
        }
        item.is_folder = true;
        out_.items.push_back(std::move(item));
        const std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
        if (!dir) return core::fail(core::error_from_errno(errno, path.string()));
        const std::string prefix = entry_name + "/";
        for (const auto& child : sorted_children(dir.get())) TRY_VOID(walk(path / child, prefix + child, depth + 1));
        return {};
    }

private:
    CompressSelection& out_;
};

}  // namespace

std::optional<CompressFormat> parse_archive_format(std::string_view text) {
    const auto value = lookup(kFormatNames, text);
    if (!value) return std::nullopt;
    return static_cast<CompressFormat>(*value);
}

std::optional<CompressionLevel> parse_compression_level(std::string_view text) {
    const auto value = lookup(kLevelNames, text);
    if (!value) return std::nullopt;
    return static_cast<CompressionLevel>(*value);
}

bool is_skipped_for_compress(std::string_view name) {
    const std::string lowered = core::ascii_lower(name);
    return std::ranges::any_of(kSkippedExactly, [&](std::string_view s) { return lowered == s; }) ||
           std::ranges::any_of(kSkippedPrefixes, [&](std::string_view s) { return lowered.starts_with(s); }) ||
           std::ranges::any_of(kSkippedSuffixes, [&](std::string_view s) { return lowered.ends_with(s); });
}

core::Result<CompressSelection> collect_compress_items(const std::vector<fs::path>& sources) {
    if (sources.empty())
        return core::fail(core::ErrorCode::InvalidInput, "Select at least one file or folder to compress.");
    CompressSelection out;
    std::set<std::string> taken;
    Walker walker(out);
    for (const auto& source : sources) {
        const std::string name = source.filename().string();
        if (name.empty() || name == "." || name == "..")
            return core::fail(core::with_location(
                core::new_tervane_error(core::ErrorCode::InvalidInput, "A selected item has no usable name."),
                source.string()));
        if (is_skipped_for_compress(name)) {
            out.warnings.push_back("Skipped system/trash item: " + name);
            continue;
        }
        std::string unique = name;
        for (int counter = 2; taken.contains(unique); ++counter) unique = name + " (" + std::to_string(counter) + ")";
        taken.insert(unique);
        struct stat info{};
        if (::lstat(source.c_str(), &info) != 0) return core::fail(core::error_from_errno(errno, source.string()));
        TRY_VOID(walker.walk(source, unique, 0));
    }
    if (out.items.empty())
        return core::fail(core::ErrorCode::InvalidInput, "There is nothing to compress in the selection.");
    if (std::ranges::all_of(out.items, &CompressItem::is_folder))
        return core::fail(core::ErrorCode::InvalidInput,
                          "Folders without files cannot be compressed; select at least one file.");
    return out;
}

core::Result<CompressScan> summarize_compress_selection(const std::vector<fs::path>& sources) {
    TRY(const auto selection, collect_compress_items(sources));
    CompressScan scan;
    for (const auto& item : selection.items) {
        if (item.is_folder) {
            ++scan.folders;
        } else if (!item.is_link) {
            ++scan.files;
            scan.bytes += item.size;
        }
    }
    return scan;
}

}  // namespace tervane::archive
