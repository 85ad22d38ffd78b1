/*
 * Turns a request path into a table path, finds its entry by binary search and decodes the entry's
 * brotli stream into a new string. load_asset joins the lookup and the decoding, and passes on the
 * error of whichever step fails.
 */
#include "tervane/assets/embedded_assets.hpp"

#include <algorithm>

#include <brotli/decode.h>

namespace tervane::assets {

std::string_view asset_path_for_request(std::string_view request_path) {
    std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
    if (path.empty() || path == "/") return kIndexPage;
    return path;
}

const EmbeddedAsset* find_embedded_asset(std::string_view path) {
    const auto table = embedded_assets();
    // The search needs the table sorted by path in byte order. lower_bound stops at the first path
    // not less than the key, so the equality test below is what rejects an absent one.
    const auto it = std::lower_bound(table.begin(), table.end(), path,
                                     [](const EmbeddedAsset& asset, std::string_view key) { return asset.path < key; });
    return it != table.end() && it->path == path ? &*it : nullptr;
}

core::Result<std::string> decompress_asset(const EmbeddedAsset& asset) {
    std::string bytes(asset.plain_size, '\0');
    std::size_t decoded_size = bytes.size();
    const auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded_size,
                                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    // decoded_size goes in as the buffer's capacity and comes back as the bytes written, so a
    // valid but shorter stream is caught too.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.plain_size) {
        auto error = core::new_tervane_error(core::ErrorCode::Internal,
                                             "An embedded file of the interface is damaged.");
        error.detail = std::string(asset.path);
        return core::fail(std::move(error));
    }
    return bytes;
}

core::Result<LoadedAsset> load_asset(std::string_view path) {
    const EmbeddedAsset* asset = find_embedded_asset(path);
    if (asset == nullptr) {
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotFound, "The interface has no such file."), path));
    }
    TRY(auto bytes, decompress_asset(*asset));
    return LoadedAsset{asset->content_type, std::move(bytes)};
}

}  // namespace tervane::assets
