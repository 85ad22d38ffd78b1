#pragma once
// The built web front end, compiled into the executable: every file of the UI build stored as
// one brotli stream, looked up by its path and decompressed whole on every request.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::assets {

struct EmbeddedAsset {
    std::string_view path;          // "/index.html", "/assets/index-<hash>.js", …
    std::string_view content_type;  // the response's Content-Type, from the file's extension
    std::span<const std::uint8_t> compressed;
    std::size_t plain_size;
};

struct LoadedAsset {
    std::string_view content_type;
    std::string bytes;
};

inline constexpr std::string_view kIndexPage = "/index.html";

// The whole table, ordered by path in byte order (generated from the UI build).
std::span<const EmbeddedAsset> embedded_assets();

// The asset path that a request for `request_path` names: query and fragment dropped,
// the root meaning the index page.
std::string_view asset_path_for_request(std::string_view request_path);

// Exact match; nullptr when the table has no such path.
const EmbeddedAsset* find_embedded_asset(std::string_view path);

// NOT_FOUND for an unknown path; INTERNAL when a stored stream does not decompress to its size.
core::Result<std::string> decompress_asset(const EmbeddedAsset& asset);
core::Result<LoadedAsset> load_asset(std::string_view path);

}  // namespace tervane::assets
