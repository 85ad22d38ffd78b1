/*
 * Keeps PNG thumbnails on disk under one root, in a folder per bucket, with file names derived
 * from the subject's URI. The PNG handed to write should already carry the texts from
 * thumbnail_texts; read parses the text chunks back out of the stored file and returns the bytes
 * only if they match the subject. Entries are replaced by renaming a finished temporary file over
 * them. An empty root turns the store off: reads and writes fail, and the folder list is empty.
 */
#include "tervane/preview/thumbnail_store.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "tervane/preview/preview_cache.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
// Thumbnails are small; a larger file in the cache is not read.
constexpr std::size_t kEntryReadLimit = 16 * 1024 * 1024;

// The caller must make sure that four bytes are left at the offset. 00 00 01 02 gives 258; the
// cast to unsigned char keeps a byte such as 0x89 from being sign-extended over the higher bits.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool make_private_folder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    fs::create_directories(folder.parent_path(), error);
    // Another process may create the folder after the check above, so EEXIST counts as success.
    // Only this last folder gets mode 0700; missing parents are made with default permissions.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

media::PngTexts thumbnail_texts(const ThumbnailSubject& subject) {
    media::PngTexts texts{{std::string(core::kThumbUriKey), subject.uri},
                          {std::string(core::kThumbMTimeKey), std::to_string(subject.mtime_seconds)},
                          {std::string(core::kThumbSizeKey), std::to_string(subject.size)}};
    if (!subject.mime.empty()) texts.emplace_back(std::string(core::kThumbMimeKey), subject.mime);
    return texts;
}

std::map<std::string, std::string> png_text_chunks(std::string_view png) {
    std::map<std::string, std::string> texts;
    if (!png.starts_with(kPngSignature)) return texts;
    std::size_t at = kPngSignature.size();
    while (at + 8 <= png.size()) {
        const std::uint32_t length = big_endian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        // The loop condition keeps this subtraction from wrapping, and no sum with an untested
        // length is formed.
        if (length > png.size() - at - 8) break;
        const std::string_view data = png.substr(at + 8, length);
        const auto keyword_end = data.find('\0');
        if (type == "tEXt" && keyword_end != std::string_view::npos) {
            // emplace keeps the first value if a keyword occurs twice.
            texts.emplace(data.substr(0, keyword_end), data.substr(keyword_end + 1));
        } else if (type == "iTXt" && keyword_end != std::string_view::npos && keyword_end + 2 < data.size() &&
                   data[keyword_end + 1] == 0) {
            // keyword, compression flag (0: none), method, language tag, translated keyword, text.
            const auto language_end = data.find('\0', keyword_end + 3);
            const auto translated_end = language_end == std::string_view::npos ? language_end
                                                                               : data.find('\0', language_end + 1);
            if (translated_end != std::string_view::npos)
                texts.emplace(data.substr(0, keyword_end), data.substr(translated_end + 1));
        } else if (type == "IEND") {
            break;
        }
        at += 12 + std::size_t{length};  // length, type, data and CRC
    }
    return texts;
}

std::vector<fs::path> ThumbnailStore::folders() const {
    std::vector<fs::path> out;
    if (root_.empty()) return out;
    for (const auto& bucket : kThumbnailBuckets) out.push_back(root_ / bucket.folder);
    return out;
}

bool ThumbnailStore::holds(const fs::path& path) const {
    if (root_.empty()) return false;
    // Compares path text only, without asking the file system: with root /c, /c/x becomes x and is
    // held, while /d becomes ../d and is not.
    const auto relative = path.lexically_normal().lexically_relative(root_.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

std::optional<std::string> ThumbnailStore::read(const ThumbnailSubject& subject, const ThumbnailBucket& bucket) const {
    if (root_.empty()) return std::nullopt;
    auto png = read_file_prefix((root_ / bucket.folder / thumbnail_file_name(subject.uri)).string(), kEntryReadLimit);
    if (!png || png->truncated || !thumbnail_entry_matches(png_text_chunks(png->bytes), subject)) return std::nullopt;
    return std::move(png->bytes);
}

bool ThumbnailStore::write(const ThumbnailSubject& subject, const ThumbnailBucket& bucket, std::string_view png) const {
    if (root_.empty()) return false;
    const fs::path folder = root_ / bucket.folder;
    if (!make_private_folder(root_) || !make_private_folder(folder)) return false;
    // Made in the target's own folder, so that the rename stays within one file system and readers
    // find either the old entry or the whole new one.
    std::string temporary = (folder / ".tervane-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());  // 0600
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < png.size()) {
        const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // close stands first in the condition so that the descriptor is released after a short write
    // too.
    const bool whole = ::close(fd) == 0 && written == png.size();
    if (whole && ::rename(temporary.c_str(), (folder / thumbnail_file_name(subject.uri)).c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

void ThumbnailStore::prune(std::uint64_t limit) const { evict_cache_folders(folders(), limit); }

}  // namespace tervane::preview
