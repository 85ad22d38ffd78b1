// The gzip layer's decoders over damaged bytes: one stream, its access points noted once while
// whole, the input laid over it (its first four bytes say where), then read serially and through
// its spans, from the start and from part-way.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/gzip_fixture.hpp"
#include "tervane/archive/gzip_stream.hpp"
#include "tervane/core/regular_file.hpp"

namespace {

namespace fs = std::filesystem;
using tervane::archive::ByteSource;
using tervane::archive::GzipAccessMap;

// Text in many small dynamic blocks, so that the points lie a few blocks apart.
std::string packed_text() {
    std::string text;
    std::uint32_t seed = 1;
    static const char* const words[] = {"archive ", "folder ", "entry ", "0123 ", "delta\n", "zeta "};
    while (text.size() < (256U << 10)) {
        seed = seed * 1'103'515'245U + 12'345U;
        text += words[(seed >> 16) % std::size(words)];
    }
    return tervane::archive::testing::gzip_bytes(text, 5);
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

tervane::core::UniqueFd opened(const fs::path& file) {
    return tervane::core::open_regular_file(file, O_RDONLY).value();
}

void read_through(ByteSource& source) {
    char piece[65536];
    for (auto got = source.read_view(piece); got && !got->empty(); got = source.read_view(piece)) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file = fs::temp_directory_path() /
                                 ("tervane-fuzz-" + std::to_string(::getpid()) + "-spans.gz");
    static const std::string whole = packed_text();
    static const std::shared_ptr<const GzipAccessMap> map = [] {
        write(file, whole);
        tervane::archive::GzipSource source(opened(file), 16 * 1024);
        read_through(source);
        return source.access_map();
    }();
    if (!map || size < 4) return 0;
    std::uint32_t at = 0;
    std::memcpy(&at, data, sizeof at);
    std::string damaged = whole;
    const std::size_t from = at % damaged.size();
    for (std::size_t i = 4; i < size && from + i - 4 < damaged.size(); ++i)
        damaged[from + i - 4] = static_cast<char>(damaged[from + i - 4] ^ static_cast<char>(data[i]));
    write(file, damaged);
    tervane::archive::GzipSource serial(opened(file));
    read_through(serial);
    auto spans = tervane::archive::parallel_gzip_source(opened(file), map);
    read_through(*spans);
    auto part_way = tervane::archive::parallel_gzip_source(opened(file), map, at % (map->decoded_size + 1));
    read_through(*part_way);
    return 0;
}
