// Build tool: compresses every file of the UI build with brotli and writes the C++ source of
// the embedded asset table. Usage: tervane_asset_table_generator <dist-dir> <output.cpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <brotli/encode.h>

namespace fs = std::filesystem;

namespace {

struct ContentType {
    std::string_view extension;
    std::string_view type;
    bool text;
};

constexpr ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".mjs", "text/javascript; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".json", "application/json", true},
    {".svg", "image/svg+xml", true},
    {".txt", "text/plain; charset=utf-8", true},
    {".wasm", "application/wasm", false},
    {".png", "image/png", false},
    {".ico", "image/x-icon", false},
    {".webp", "image/webp", false},
    {".woff2", "font/woff2", false},
};
constexpr ContentType kUnknownType{"", "application/octet-stream", false};

// The interface ships once per build; the slowest, densest setting costs seconds, not more.
constexpr int kBrotliQuality = BROTLI_MAX_QUALITY;
constexpr int kBrotliWindowBits = BROTLI_DEFAULT_WINDOW;
constexpr int kBytesPerLine = 20;

struct Asset {
    std::string path;
    ContentType type;
    std::string plain;
    std::vector<std::uint8_t> compressed;
};

const ContentType& content_type_for(const fs::path& file) {
    const std::string extension = file.extension().string();
    for (const auto& entry : kContentTypes) {
        if (entry.extension == extension) return entry;
    }
    return kUnknownType;
}

bool read_file(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool compress(Asset& asset) {
    std::size_t size = BrotliEncoderMaxCompressedSize(asset.plain.size());
    if (size == 0) size = 16;  // an empty input still needs room for the stream header
    asset.compressed.resize(size);
    const auto mode = asset.type.text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC;
    if (!BrotliEncoderCompress(kBrotliQuality, kBrotliWindowBits, mode, asset.plain.size(),
                               reinterpret_cast<const std::uint8_t*>(asset.plain.data()), &size,
                               asset.compressed.data())) {
        return false;
    }
    asset.compressed.resize(size);
    return true;
}

// Paths and types are generated as string literals; they come from our own build, but a
// quote or backslash in a file name must still not break the generated source.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string table_source(const std::vector<Asset>& assets) {
    std::ostringstream out;
    out << "// Generated from the UI build by tervane_asset_table_generator. Do not edit.\n"
        << "#include <array>\n#include <cstdint>\n\n"
        << "#include \"tervane/assets/embedded_assets.hpp\"\n\n"
        << "namespace tervane::assets {\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < assets.size(); ++i) {
        out << "// " << assets[i].path << '\n';
        out << "constexpr std::uint8_t kAsset" << i << "[] = {";
        const auto& bytes = assets[i].compressed;
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            if (b % kBytesPerLine == 0) out << "\n   ";
            out << ' ' << static_cast<unsigned>(bytes[b]) << ',';
        }
        out << "\n};\n\n";
    }
    out << "constexpr std::array<EmbeddedAsset, " << assets.size() << "> kTable{{\n";
    for (std::size_t i = 0; i < assets.size(); ++i) {
        out << "    {" << literal(assets[i].path) << ", " << literal(assets[i].type.type) << ", kAsset" << i << ", "
            << assets[i].plain.size() << "},\n";
    }
    out << "}};\n\n}  // namespace\n\n"
        << "std::span<const EmbeddedAsset> embedded_assets() { return kTable; }\n\n"
        << "}  // namespace tervane::assets\n";
    return out.str();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tervane_asset_table_generator: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: tervane_asset_table_generator <dist-dir> <output.cpp>");
    const fs::path dist = argv[1];
    const fs::path output = argv[2];

    std::error_code error;
    if (!fs::is_regular_file(dist / "index.html", error)) {
        return fail("no index.html in " + dist.string() + "; the UI build has not run");
    }

    std::vector<Asset> assets;
    for (auto it = fs::recursive_directory_iterator(dist, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        Asset asset;
        asset.path = "/" + fs::relative(it->path(), dist).generic_string();
        asset.type = content_type_for(it->path());
        if (!read_file(it->path(), asset.plain)) return fail("cannot read " + it->path().string());
        if (!compress(asset)) return fail("cannot compress " + asset.path);
        assets.push_back(std::move(asset));
    }
    if (error) return fail("cannot list " + dist.string() + ": " + error.message());
    std::sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.path < b.path; });

    fs::create_directories(output.parent_path(), error);
    const fs::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << table_source(assets);
        if (!out) return fail("cannot write " + partial.string());
    }
    fs::rename(partial, output, error);
    if (error) return fail("cannot write " + output.string() + ": " + error.message());
    return 0;
}
