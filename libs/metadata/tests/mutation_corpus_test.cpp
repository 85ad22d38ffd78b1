// Hostile bytes: every fixture cut short at each length, each byte flipped, and each 32-bit
// word set to 0 and to 2^32 - 1, through every reader of untrusted bytes. No reader may crash,
// read outside its bytes (run under the sanitizers to see it) or allocate without bound.

#include <gtest/gtest.h>

#include "tervane/metadata/exif.hpp"
#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/image_size.hpp"
#include "tervane/metadata/sniffing.hpp"
#include "tervane/metadata/svg_size.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

struct Seed {
    std::string name;
    std::string bytes;
};

std::vector<Seed> seeds() {
    return {
        {"exif.jpg", jpeg_file(16, 8, camera_exif(true))},
        {"exif-mm.jpg", jpeg_file(8, 16, camera_exif(false))},
        {"a.png", png_file(5, 4)},
        {"a.gif", gif_file(7, 3)},
        {"a.bmp", bmp_file(3, 2)},
        {"a.tif", tiff_file(4, 4, true)},
        {"a.webp", webp_file(6, 2)},
        {"a.svg", R"(<?xml version="1.0"?><!-- c --><svg width="10px" height="20%"><path/></svg>)"},
        {"a.txt", "plain text\n"},
    };
}

// Runs every reader over the bytes, as extraction and directly.
void read_everything(const std::string& name, const std::string& bytes) {
    MemoryFiles files;
    files.files["/m/" + name] = bytes;
    const auto extracted = extract_file_metadata(files, "/m/" + name);
    if (extracted.width) {
        EXPECT_TRUE(extracted.height && extracted.dimensions);
    }
    (void)sniff_content_type(bytes, file_extension(name));
    (void)detect_text_encoding(bytes);
    (void)read_svg_size(bytes);
    (void)image_dimensions(bytes, "");
    (void)read_exif_metadata(bytes);
    if (const auto segment = find_exif_segment(bytes)) (void)read_exif_metadata(*segment);
}

std::vector<std::string> mutations(const std::string& bytes) {
    std::vector<std::string> out;
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 400);
    for (std::size_t keep = 0; keep < bytes.size(); keep += step) out.push_back(bytes.substr(0, keep));
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(~flipped[at]);
        out.push_back(std::move(flipped));
    }
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += step) {
        for (const auto& word : {"\0\0\0\0"s, "\xff\xff\xff\xff"s}) {
            std::string sized = bytes;
            sized.replace(at, 4, word);
            out.push_back(std::move(sized));
        }
    }
    return out;
}

TEST(MutationCorpus, EveryReaderSurvivesHostileBytes) {
    for (const auto& seed : seeds()) {
        read_everything(seed.name, seed.bytes);
        for (const auto& mutated : mutations(seed.bytes)) read_everything(seed.name, mutated);
    }
}

TEST(MutationCorpus, ExifDirectoriesWithHostileCounts) {
    const std::string tiff = camera_exif(true);
    for (std::size_t at = 0; at + 4 <= tiff.size(); ++at) {
        for (const auto& word : {"\0\0\0\0"s, "\xff\xff\xff\xff"s, "\x00\x00\x00\x80"s}) {
            std::string mutated = tiff;
            mutated.replace(at, 4, word);
            (void)read_exif_metadata(mutated);
            (void)read_exif_metadata(mutated.substr(0, at + 2));
        }
    }
}

}  // namespace
