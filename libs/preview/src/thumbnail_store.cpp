#include "tervane/preview/thumbnail_store.hpp"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "tervane/preview/preview_cache.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kUriKey = "Thumb::URI";
constexpr std::string_view kMTimeKey = "Thumb::MTime";
constexpr std::string_view kSizeKey = "Thumb::Size";
constexpr std::string_view kMimeKey = "Thumb::Mimetype";
// Thumbnails are small; a larger file in the cache is not read.
constexpr std::size_t kEntryReadLimit = 16 * 1024 * 1024;

bool kept_in_uri(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool make_private_folder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    fs::create_directories(folder.parent_path(), error);
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

const ThumbnailBucket& thumbnail_bucket(std::uint32_t size) {
    for (const auto& bucket : kThumbnailBuckets)
        if (bucket.edge >= size) return bucket;
    return kThumbnailBuckets[std::size(kThumbnailBuckets) - 1];
}

std::string thumbnail_uri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (kept_in_uri(byte)) {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[byte >> 4]);
            uri.push_back(kHex[byte & 0xf]);
        }
    }
    return uri;
}

std::string thumbnail_file_name(std::string_view uri) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(uri.data(), uri.size(), digest.data(), &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned int i = 0; i < length; ++i) {
        name.push_back(kHex[digest[i] >> 4]);
        name.push_back(kHex[digest[i] & 0xf]);
    }
    return name + ".png";
}

media::PngTexts thumbnail_texts(const ThumbnailSubject& subject) {
    media::PngTexts texts{{std::string(kUriKey), subject.uri},
                          {std::string(kMTimeKey), std::to_string(subject.mtime_seconds)},
                          {std::string(kSizeKey), std::to_string(subject.size)}};
    if (!subject.mime.empty()) texts.emplace_back(std::string(kMimeKey), subject.mime);
    return texts;
}

std::map<std::string, std::string> png_text_chunks(std::string_view png) {
    std::map<std::string, std::string> texts;
    if (!png.starts_with(kPngSignature)) return texts;
    std::size_t at = kPngSignature.size();
    while (at + 8 <= png.size()) {
        const std::uint32_t length = big_endian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (length > png.size() - at - 8) break;
        const std::string_view data = png.substr(at + 8, length);
        const auto keyword_end = data.find('\0');
        if (type == "tEXt" && keyword_end != std::string_view::npos) {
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

bool thumbnail_entry_matches(const std::map<std::string, std::string>& texts, const ThumbnailSubject& subject) {
    const auto text = [&](std::string_view key) -> const std::string* {
        const auto found = texts.find(std::string(key));
        return found == texts.end() ? nullptr : &found->second;
    };
    const std::string* uri = text(kUriKey);
    const std::string* mtime = text(kMTimeKey);
    if (!uri || !mtime || *uri != subject.uri || *mtime != std::to_string(subject.mtime_seconds)) return false;
    const std::string* size = text(kSizeKey);
    return !size || *size == std::to_string(subject.size);
}

std::vector<fs::path> ThumbnailStore::folders() const {
    std::vector<fs::path> out;
    if (root_.empty()) return out;
    for (const auto& bucket : kThumbnailBuckets) out.push_back(root_ / bucket.folder);
    return out;
}

bool ThumbnailStore::holds(const fs::path& path) const {
    if (root_.empty()) return false;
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
    std::string temporary = (folder / ".tervane-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());  // 0600
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < png.size()) {
        const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool whole = ::close(fd) == 0 && written == png.size();
    if (whole && ::rename(temporary.c_str(), (folder / thumbnail_file_name(subject.uri)).c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

void ThumbnailStore::prune(std::uint64_t limit) const { evict_cache_folders(folders(), limit); }

}  // namespace tervane::preview
