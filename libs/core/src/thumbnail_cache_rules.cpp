/*
 * Computes where a thumbnail is stored and whether a stored one still fits its file. The path
 * becomes a file URI, the MD5 of that URI names the PNG, and the texts stored with the image are
 * compared with the subject.
 */
#include "tervane/core/thumbnail_cache_rules.hpp"

#include <openssl/evp.h>

#include <array>
#include <iterator>

namespace tervane::core {
namespace {

bool kept_in_uri(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// Takes the first bucket in table order that covers the size, which is the smallest fitting one
// while the table ascends. A size above every edge gets the last bucket.
const ThumbnailBucket& thumbnail_bucket(std::uint32_t size) {
    for (const auto& bucket : kThumbnailBuckets)
        if (bucket.edge >= size) return bucket;
    return kThumbnailBuckets[std::size(kThumbnailBuckets) - 1];
}

std::string thumbnail_uri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        // Unsigned, as a negative char would index outside kHex. A space becomes %20, and the
        // bytes C3 A9 become %C3%A9.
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

// The hash covers the exact URI bytes, so one differing escape gives another name.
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

bool thumbnail_entry_matches(const std::map<std::string, std::string>& texts, const ThumbnailSubject& subject) {
    const auto text = [&](std::string_view key) -> const std::string* {
        const auto found = texts.find(std::string(key));
        return found == texts.end() ? nullptr : &found->second;
    };
    const std::string* uri = text(kThumbUriKey);
    const std::string* mtime = text(kThumbMTimeKey);
    if (!uri || !mtime || *uri != subject.uri || *mtime != std::to_string(subject.mtime_seconds)) return false;
    const std::string* size = text(kThumbSizeKey);
    // The size is optional: a missing one is accepted, a differing one is not.
    return !size || *size == std::to_string(subject.size);
}

}  // namespace tervane::core
