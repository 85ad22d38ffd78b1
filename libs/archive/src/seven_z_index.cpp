// 7z rows from the directory: anti-items (deletion marks) left out, Windows times and the
// read-only attribute as the row's time and mode.
#include "format_readers.hpp"
#include "tervane/archive/seven_z_reader.hpp"

namespace tervane::archive {
namespace {

// 100-nanosecond ticks from 1601 to 1970.
constexpr std::uint64_t kUnixEpochFiletime = 116'444'736'000'000'000ULL;
constexpr std::uint32_t kReadOnlyAttribute = 0x01;
// 7-Zip keeps a Unix mode in the attributes' upper half when this bit is set.
constexpr std::uint32_t kUnixExtension = 0x8000;
constexpr std::uint32_t kFileTypeBits = 0170000;
constexpr std::uint32_t kSymlinkBits = 0120000;

RawArchiveEntry raw_entry(SevenZFile file) {
    RawArchiveEntry raw;
    raw.raw_name = std::move(file.name);
    raw.is_dir = file.is_dir;
    raw.size = file.size;
    raw.packed_size = file.packed_size;
    if (file.modified_filetime && *file.modified_filetime >= kUnixEpochFiletime)
        raw.modified_ms = static_cast<std::int64_t>((*file.modified_filetime - kUnixEpochFiletime) / 10'000);
    if (file.attributes) raw.mode = (*file.attributes & kReadOnlyAttribute) != 0 ? 0444 : 0644;
    // A link's data is its target text.
    if (file.attributes && (*file.attributes & kUnixExtension) != 0)
        raw.is_symlink = !file.is_dir && ((*file.attributes >> 16) & kFileTypeBits) == kSymlinkBits;
    raw.encrypted = file.encrypted;
    return raw;
}

}  // namespace

core::Result<IndexRows> index_seven_z_archive(const std::filesystem::path& path,
                                              const std::optional<std::string>& password, std::size_t entry_limit) {
    auto files = read_seven_z_directory(path, password, entry_limit);
    if (!files) {
        if (files.error().kind == SevenZError::Kind::too_many_files)
            return core::fail(too_many_entries_error(std::nullopt));
        return core::fail(map_7z_error(files.error(), path, password.has_value()));
    }
    IndexRows out;
    for (auto& file : *files)
        if (!file.is_anti) push_index_entry(out, raw_entry(std::move(file)));
    return out;
}

}  // namespace tervane::archive
