// Every truncated and bit-flipped copy of each fixture gives an index or an error record; a
// crash or an unbounded allocation here (and under the sanitizers) is a fault.
#include <gtest/gtest.h>

#include "gzip_fixture.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::archive {
namespace {

struct Fixture {
    std::string name;
    std::string bytes;
    ArchiveFormat format;
};

std::vector<Fixture> fixtures() {
    using namespace testing;
    using test_support::build_tar;
    using test_support::build_zip;
    const std::string zip = build_zip({{.name = "docs/", .external_attributes = 040755u << 16},
                                       {.name = "docs/a.txt", .data = "hello"},
                                       {.name = "big", .size = 5ULL << 32, .packed_size = 0}});
    const std::string zip64 = build_zip({{.name = "a", .data = "x"}}, true);
    const std::string tar = build_tar(
        {{.name = "a/", .type = '5'}, {.name = "a/b", .data = "bytes"}, {.name = "l", .type = '2', .link = "a/b"}});
    return {
        {"a.zip", zip, ArchiveFormat::zip},
        {"b.zip", zip64, ArchiveFormat::zip},
        {"a.tar", tar, ArchiveFormat::tar},
        {"a.tar.gz", gzip_bytes(tar), ArchiveFormat::tar_gz},
        {"a.gz", gzip_bytes("payload"), ArchiveFormat::gz},
    };
}

// Every byte of the headers at the start and the directory at the end, and a sample between
// (TAR data blocks hold nothing the reader parses).
std::vector<std::size_t> damage_points(std::size_t size) {
    constexpr std::size_t kHead = 600;
    constexpr std::size_t kTail = 120;
    constexpr std::size_t kStride = 37;
    std::vector<std::size_t> points;
    for (std::size_t at = 0; at < size; at += (at < kHead || at + kTail >= size) ? 1 : kStride) points.push_back(at);
    return points;
}

TEST(ArchiveHostileInput, TruncatedAndBitFlippedCopiesNeverCrash) {
    test_support::TempDir dir;
    for (const auto& fixture : fixtures()) {
        const auto path = dir / fixture.name;
        const auto check = [&](const std::string& bytes) {
            test_support::write_file(path, bytes);
            const auto built = build_archive_index(path, fixture.format, std::nullopt, kMaxArchiveEntries);
            if (!built) {
                EXPECT_FALSE(built.error().message.empty()) << fixture.name;
            }
        };
        for (const std::size_t at : damage_points(fixture.bytes.size())) {
            check(fixture.bytes.substr(0, at));
            std::string flipped = fixture.bytes;
            flipped[at] = static_cast<char>(~flipped[at]);
            check(flipped);
        }
    }
}

}  // namespace
}  // namespace tervane::archive
