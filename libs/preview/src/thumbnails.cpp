/*
 * Answers batches of thumbnail requests with PNG data URLs, keyed by request id. Each request goes
 * through the memory cache first, then for files the shared store on disk, and only then through
 * Builder, which tries embedded cover art, the desktop's thumbnail, its own decoding and a plain
 * icon. Freshly built file pictures are written to the store unless they are icons, and every
 * finished URL goes into the memory cache. A request that fails is simply absent from the answers.
 */
#include "tervane/preview/thumbnails.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tervane/core/fnv_hash.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/media/image_layer.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/metadata/metadata_files.hpp"
#include "tervane/preview/cover_art.hpp"
#include "tervane/preview/native_icons.hpp"
#include "tervane/preview/preview_document.hpp"
#include "tervane/preview/preview_kind.hpp"

namespace tervane::core::json {
// Emits the codec's code in this translation unit. The instantiation has to stand in the
// template's own namespace, hence the separate block above the rest.
template struct Codec<preview::ThumbnailRequest>;
}  // namespace tervane::core::json

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

struct FileFacts {
    bool folder = false;
    std::int64_t modified_ms = 0;  // 0 before 1970
    std::int64_t modified_seconds = 0;
    std::uint64_t length = 0;
};

std::optional<FileFacts> file_facts(const std::string& path) {
    struct stat info{};
    // Only files and folders: a FIFO or a device is never opened.
    if (::stat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) return std::nullopt;
    FileFacts facts;
    facts.folder = S_ISDIR(info.st_mode);
    // 10 s and 250,000,000 ns give 10250 ms. A time of -5 s becomes 0 in modified_ms but stays -5
    // in modified_seconds, which is the value the shared cache compares.
    const std::int64_t ms = std::int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    facts.modified_ms = std::max<std::int64_t>(ms, 0);
    facts.modified_seconds = info.st_mtim.tv_sec;
    facts.length = static_cast<std::uint64_t>(info.st_size);
    return facts;
}

// A case-sensitive substring test on the source label, so "file-icon" counts as an icon and "Icon"
// does not.
bool contains_icon(std::string_view source) { return source.find("icon") != std::string_view::npos; }

// Reads at most kCoverArtReadLimit bytes from the start of the file; a picture that can't be found
// or decoded there gives nullopt, and file_image goes on to the desktop's thumbnail.
std::optional<media::RgbaImage> cover_art(const std::string& path, std::uint32_t edge) {
    const auto head = metadata::host_metadata_files()->read_file_head(path, kCoverArtReadLimit);
    if (!head) return std::nullopt;
    const auto picture = embedded_cover_art(*head);
    if (!picture) return std::nullopt;
    auto image = media::decode_image_bytes(*picture, edge);
    if (!image) return std::nullopt;
    return std::move(*image);
}

// A built picture, and whether it is a mere icon of the file's type (never written to the
// shared cache, where other programs would take it for the file's thumbnail).
struct Built {
    media::RgbaImage image;
    bool icon = false;
};

class Builder {
public:
    // Holds only a reference, so the sources must outlive the builder.
    explicit Builder(const ThumbnailSources& sources) : sources_(sources) {}

    // A file's picture at edge × edge or smaller (the desktop's may be larger).
    std::optional<Built> file_image(const std::string& path, std::uint32_t edge) const {
        const std::string extension = lowercase_extension(path);
        if (extension == "mp3" || extension == "flac")
            if (auto art = cover_art(path, edge)) return Built{std::move(*art), false};
        const bool image_file = is_thumbnail_image_path(path);
        auto shell = sources_.shell_thumbnail(path, edge);
        if (shell) {
            // For an image file the desktop's icon is a last resort: decoding the file is tried
            // first, and the icon is returned only if that fails. For other types the icon is the
            // answer, marked so that it stays out of the shared cache.
            const bool icon = contains_icon(shell->source);
            if (icon && image_file)
                if (auto decoded = media::decode_image_file(path, edge)) return Built{std::move(*decoded), false};
            return Built{std::move(shell->image), icon};
        }
        if (!image_file) return std::nullopt;
        if (auto decoded = media::decode_image_file(path, edge)) return Built{std::move(*decoded), false};
        auto icon = sources_.shell_icon(path, edge);
        if (!icon) return std::nullopt;
        return Built{std::move(*icon), true};
    }

    // A desktop icon says nothing about the folder's contents, so it is passed over for the
    // composite. If no composite can be made either, the folder gets no picture.
    std::optional<media::RgbaImage> folder_image(const std::string& path, std::uint32_t edge) const {
        if (auto shell = sources_.shell_thumbnail(path, edge); shell && !contains_icon(shell->source))
            return std::move(shell->image);
        return composite(path, edge);
    }

private:
    // Up to four images among the folder's first entries, each in its quarter; a cell whose
    // image fails stays transparent and the others keep their places.
    std::optional<media::RgbaImage> composite(const std::string& folder, std::uint32_t edge) const {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) return std::nullopt;
        std::vector<std::string> images;
        std::size_t examined = 0;
        // Two limits end the scan: four images found, or kCompositeEntriesExamined entries looked
        // at, so a huge folder without images costs no more than that.
        for (const fs::directory_iterator end; it != end && examined < kCompositeEntriesExamined && images.size() < 4;
             it.increment(error)) {
            if (error) break;
            ++examined;
            const std::string child = it->path().string();
            std::error_code kind_error;
            if (!fs::is_directory(it->path(), kind_error) && !kind_error && fs::exists(it->path(), kind_error) &&
                is_thumbnail_image_path(child))
                images.push_back(child);
        }
        if (images.empty()) return std::nullopt;
        const std::uint32_t cell = std::max(edge / 2, kMinCompositeCell);
        media::RgbaImage canvas{std::vector<std::uint8_t>(std::size_t{edge} * edge * 4, 0), edge, edge};
        bool drawn = false;
        for (std::size_t i = 0; i < images.size(); ++i) {
            auto built = file_image(images[i], cell);
            if (!built || !media::is_complete_image(built->image)) continue;
            auto tile = media::resize_exact(built->image, cell, cell);
            if (!tile) continue;
            // The index counts candidates, not drawn tiles, which is why a failed image leaves its
            // quarter empty. With a cell of 128, indexes 0 to 3 land at (0,0), (128,0), (0,128)
            // and (128,128).
            media::blend_over(canvas, *tile, i % 2 == 1 ? cell : 0, cell * static_cast<std::uint32_t>(i / 2));
            drawn = true;
        }
        if (!drawn) return std::nullopt;
        return canvas;
    }

    const ThumbnailSources& sources_;
};

// The image fitted into edge × edge, or as it is when it already fits exactly.
std::optional<media::RgbaImage> fitted_to(media::RgbaImage image, std::uint32_t edge) {
    // One side must equal the edge and neither may exceed it: for edge 256, 256 × 100 is returned
    // untouched, while 300 × 200 and 100 × 50 go through fitted_size.
    if (image.width <= edge && image.height <= edge && (image.width == edge || image.height == edge)) return image;
    const auto [width, height] = media::fitted_size(image.width, image.height, edge);
    auto resized = media::resize_exact(image, width, height);
    if (!resized) return std::nullopt;
    return std::move(*resized);
}

// Ours go to the shared cache at the bucket's size, with the text chunks that tell other programs
// (and later runs) which version of the file they show.
void write_shared(const ThumbnailStore& store, const ThumbnailSubject& subject, const ThumbnailBucket& bucket,
                  const media::RgbaImage& image, std::uint64_t limit_bytes) {
    const auto at_bucket = fitted_to(image, bucket.edge);
    if (!at_bucket) return;
    const auto png = media::encode_rgba_png(*at_bucket, thumbnail_texts(subject));
    // Pruning follows only a successful write, and a limit of 0 turns it off. Failures are not
    // reported, since the caller already has its picture.
    if (png && store.write(subject, bucket, *png) && limit_bytes != 0) store.prune(limit_bytes);
}

}  // namespace

std::uint32_t clamp_thumbnail_size(std::uint32_t size) {
    return std::clamp(size, kMinThumbnailSize, kMaxThumbnailSize);
}

// Changing the file's time or length changes the key, so an outdated picture is no longer found in
// memory. The hashed text looks like "/p/a.png|128|10250|42".
std::string thumbnail_key(std::string_view path, std::uint32_t clamped_size, std::int64_t modified_ms,
                          std::uint64_t length) {
    const std::string text = std::string(path) + "|" + std::to_string(clamped_size) + "|" +
                             std::to_string(modified_ms) + "|" + std::to_string(length);
    // 16 hex digits, padded with zeros, plus the terminating NUL.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(core::fnv1a_64(text)));
    return hex;
}

bool is_thumbnail_image_path(std::string_view path) { return is_image_extension(lowercase_extension(path)); }

std::map<std::string, std::string> build_thumbnails(DataUrlCache& memory, const ThumbnailStore& store,
                                                    const ThumbnailSources& sources,
                                                    const std::vector<ThumbnailRequest>& requests,
                                                    std::uint64_t limit_bytes) {
    std::map<std::string, std::string> answers;
    const Builder builder(sources);
    // Requests beyond kThumbnailBatch are not looked at and get no answer.
    const std::size_t count = std::min(requests.size(), kThumbnailBatch);
    for (std::size_t i = 0; i < count; ++i) {
        const ThumbnailRequest& request = requests[i];
        if (request.path.empty()) continue;
        const auto facts = file_facts(request.path);
        if (!facts) continue;
        const std::uint32_t size = clamp_thumbnail_size(request.size);
        const std::string key = thumbnail_key(request.path, size, facts->modified_ms, facts->length);
        // A hit needs both an entry and a value inside it; an entry without a value is built
        // again.
        if (auto cached = memory.get(key); cached && *cached) {
            answers[request.request_id] = **cached;
            continue;
        }

        std::optional<media::RgbaImage> image;
        // The shared cache holds files' thumbnails at its buckets' sizes; folders are built each time.
        const bool shared = !facts->folder && !store.holds(request.path);
        const ThumbnailBucket& bucket = thumbnail_bucket(size);
        // The MIME type is left empty, so thumbnail_texts writes no chunk for it.
        const ThumbnailSubject subject{thumbnail_uri(request.path), facts->modified_seconds, facts->length, {}};
        if (shared) {
            // An entry that matches but can't be decoded leaves image empty, and the picture is
            // built anew below.
            if (auto png = store.read(subject, bucket))
                if (auto decoded = media::decode_image_bytes(*png, size)) image = std::move(*decoded);
        }
        if (!image) {
            if (facts->folder) {
                image = builder.folder_image(request.path, size);
            } else if (auto built = builder.file_image(request.path, shared ? bucket.edge : size)) {
                // Must come before the next line, which moves the picture away. With a bucket edge
                // of 256 and a requested size of 200, the store receives the picture at 256 and
                // the answer is fitted to 200.
                if (shared && !built->icon) write_shared(store, subject, bucket, built->image, limit_bytes);
                image = fitted_to(std::move(built->image), size);
            }
        }
        if (!image) continue;
        auto url = encode_png_data_url(*image);
        if (!url) continue;
        answers[request.request_id] = *url;
        memory.put(key, std::move(url));
    }
    return answers;
}

}  // namespace tervane::preview
