#include "tervane/archive/gzip_stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <set>
#include <tuple>

#include "gzip_fixture.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using testing::gzip_bytes;

// Text that compresses like real files do: words in a random order.
std::string wordy(std::size_t size, unsigned seed) {
    static const char* const words[] = {"archive ", "folder ", "entry ", "lorem ", "0123 ", "delta\n", "zeta "};
    std::mt19937 random(seed);
    std::string out;
    out.reserve(size + 8);
    while (out.size() < size) out += words[random() % std::size(words)];
    out.resize(size);
    return out;
}

core::UniqueFd opened(const fs::path& path) { return core::open_regular_file(path, O_RDONLY).value(); }

// Everything the source gives, read in odd-sized pieces; the error if one came.
core::Result<std::string> read_all(ByteSource& source) {
    std::string out;
    char piece[7777];
    for (;;) {
        TRY(const std::size_t got, source.read(piece, sizeof piece));
        if (got == 0) return out;
        out.append(piece, got);
    }
}

// zlib's own decode of a whole gzip file: the bytes it gives, and its words where it stops short.
std::pair<std::string, std::string> zlib_decoded(const std::string& packed) {
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char piece[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(piece, sizeof piece - stream.avail_out);
    }
    std::string words = status == Z_STREAM_END ? "" : (stream.msg ? stream.msg : "stopped");
    inflateEnd(&stream);
    return {out, words};
}

class GzipStream : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = wordy(3 << 20, 7);
        test_support::write_file(path_, packed());
    }
    std::string packed() const { return gzip_bytes(data_, 1); }
    // The points noted while the whole file was read once.
    std::shared_ptr<const GzipAccessMap> noted(std::uint64_t spacing) {
        GzipSource source(opened(path_), spacing);
        EXPECT_EQ(read_all(source).value(), data_);
        return source.access_map();
    }

    test_support::TempDir dir_{"tervane-gzip-stream"};
    fs::path path_ = dir_ / "data.gz";
    std::string data_;
};

TEST_F(GzipStream, SpansDecodedInParallelGiveTheSerialStream) {
    // 16 KiB apart over 3 MiB would be 192 points: thinned to at most 128, twice as far apart.
    const auto map = noted(16 * 1024);
    ASSERT_NE(map, nullptr);
    EXPECT_GE(map->points.size(), 64U);
    EXPECT_LE(map->points.size(), kMaxGzipAccessPoints);
    EXPECT_EQ(map->points.front().decoded_offset, 0U);
    EXPECT_EQ(map->decoded_size, data_.size());
    auto parallel = parallel_gzip_source(opened(path_), map);
    EXPECT_EQ(read_all(*parallel).value(), data_);
    // Entered part-way: at a point, just past one, inside the last span, at the very end.
    const std::uint64_t second = map->points[1].decoded_offset;
    for (const std::uint64_t from : {second, second + 7, map->points.back().decoded_offset + 5, map->decoded_size}) {
        auto part = parallel_gzip_source(opened(path_), map, from);
        EXPECT_EQ(read_all(*part).value(), data_.substr(from)) << "from " << from;
        EXPECT_LE(gzip_restart_offset(*map, from), from);
    }
}

TEST_F(GzipStream, ADamagedSpanFailsTheReadInsteadOfGivingOtherBytes) {
    const auto map = noted(256 * 1024);
    ASSERT_NE(map, nullptr);
    const std::string packed = this->packed();
    // In the first span, in the middle, and in the last span before the trailer.
    for (const std::size_t at : {std::size_t{200}, packed.size() / 2, packed.size() - 200}) {
        std::string damaged = packed;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        const fs::path copy = dir_ / "damaged.gz";
        test_support::write_file(copy, damaged);
        auto parallel = parallel_gzip_source(opened(copy), map);
        const auto read = read_all(*parallel);
        ASSERT_FALSE(read.has_value()) << "byte " << at;
        // Where zlib names the fault in the data, the spans name it alike.
        const std::string words = zlib_decoded(damaged).second;
        if (!words.starts_with("incorrect")) {
            EXPECT_EQ(read.error().detail.value_or(read.error().message), words) << "byte " << at;
        }
    }
    // Entered at the last point, a damaged last span gives none of its bytes either.
    std::string damaged = packed;
    damaged[packed.size() - 200] = static_cast<char>(damaged[packed.size() - 200] ^ 0x20);
    test_support::write_file(dir_ / "damaged.gz", damaged);
    auto last = parallel_gzip_source(opened(dir_ / "damaged.gz"), map, map->points.back().decoded_offset);
    char piece[4096];
    EXPECT_FALSE(last->read(piece, sizeof piece).has_value());
}

TEST_F(GzipStream, PointsAreHandedOverOnlyForOneWholeMemberWithSpansToShare) {
    // Two members: the points would not reach into the second.
    test_support::write_file(path_, packed() + gzip_bytes("tail"));
    GzipSource joined(opened(path_), 64 * 1024);
    EXPECT_EQ(read_all(joined).value(), data_ + "tail");
    EXPECT_EQ(joined.access_map(), nullptr);
    // Read only part-way: the stream's check was never seen.
    GzipSource partial(opened(path_), 64 * 1024);
    char piece[4096];
    ASSERT_TRUE(partial.read(piece, sizeof piece).has_value());
    EXPECT_EQ(partial.access_map(), nullptr);
    // A stream shorter than the spacing has one point, nothing to share.
    test_support::write_file(path_, gzip_bytes("short"));
    GzipSource short_one(opened(path_), 64 * 1024);
    EXPECT_EQ(read_all(short_one).value(), "short");
    EXPECT_EQ(short_one.access_map(), nullptr);
}

TEST_F(GzipStream, EachMemberIsCheckedByItsTrailerWhereverTheReadsSplitIt) {
    const std::string packed = this->packed();
    // The data check, the length, the header's own check (FHCRC set, its two bytes wrong).
    std::string header_checked = gzip_bytes("x");
    header_checked[3] = 0x02;
    header_checked.insert(10, "\x00\x00", 2);
    for (const auto& [at, file, what] :
         {std::tuple{packed.size() - 8, packed, "data check"}, std::tuple{packed.size() - 3, packed, "length"},
          std::tuple{std::size_t{10}, header_checked, "header check"}}) {
        std::string damaged = file;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        test_support::write_file(path_, damaged);
        GzipSource source(opened(path_), 64 * 1024);
        EXPECT_FALSE(read_all(source).has_value()) << what;
    }
    // A first member whose trailer lies across the end of the first 64 KiB read, then a second.
    std::mt19937 random(3);
    bool across = false;
    for (std::size_t size = 65'400; size < 65'560; ++size) {
        std::string noise(size, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        const std::string first = gzip_bytes(noise);
        across = across || (first.size() > 65'536 && first.size() - 8 < 65'536);
        test_support::write_file(path_, first + gzip_bytes("tail"));
        GzipSource source(opened(path_));
        EXPECT_EQ(read_all(source).value(), noise + "tail") << size;
    }
    EXPECT_TRUE(across);
}

TEST_F(GzipStream, DamagedDataStopsWhereAndAsZlibStops) {
    const std::string packed = this->packed();
    // A block's codes, its data, a stored length, a lookback before the stream's start.
    std::set<std::string> faults;
    for (const std::size_t at : {std::size_t{12}, std::size_t{14}, std::size_t{40}, std::size_t{300}, std::size_t{5000},
                                 packed.size() / 3, packed.size() / 2}) {
        for (const char flip : {'\x01', '\x40', '\xFF'}) {
            std::string damaged = packed;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            const auto [expected, words] = zlib_decoded(damaged);
            test_support::write_file(path_, damaged);
            GzipSource source(opened(path_), 64 * 1024);
            std::string out;
            char piece[7777];
            core::Result<std::size_t> got = source.read(piece, sizeof piece);
            for (; got && *got > 0; got = source.read(piece, sizeof piece)) out.append(piece, *got);
            ASSERT_FALSE(got.has_value()) << "byte " << at << " flip " << int{flip};
            const core::TervaneError& error = got.error();
            EXPECT_EQ(error.detail.value_or(error.message), words) << "byte " << at;
            EXPECT_EQ(out.size(), expected.size()) << "byte " << at;
            EXPECT_TRUE(out == expected) << "byte " << at;
            if (!words.starts_with("incorrect")) faults.insert(words);
        }
    }
    // The damage met faults of more than one kind in the data itself, not only in its check.
    EXPECT_GE(faults.size(), 2U);
}

// Through the TAR.GZ index: its points serve the reads after it, and a file changed since is
// read as it now is.
TEST_F(GzipStream, TarGzMembersReadThroughTheIndexPointsAndAfterAChange) {
    const auto tar_of = [](unsigned seed) {
        return test_support::build_tar({{.name = "one.txt", .data = wordy(9 << 20, seed)},
                                        {.name = "two.txt", .data = wordy(9 << 20, seed + 1)},
                                        {.name = "three.txt", .data = wordy(1000, seed + 2)}});
    };
    const fs::path archive = dir_ / "a.tar.gz";
    test_support::write_file(archive, gzip_bytes(tar_of(1)));
    auto index = build_archive_index(archive, ArchiveFormat::tar_gz, std::nullopt, kMaxArchiveEntries);
    ASSERT_TRUE(index.has_value()) << index.error().message;
    EXPECT_NE(index->gzip_access, nullptr);
    for (const unsigned seed : {1U, 11U}) {
        if (seed != 1) test_support::write_file(archive, gzip_bytes(tar_of(seed)));
        EntryCursor cursor;
        // Behind the cursor, then ahead of it: each read where the index noted the member.
        for (const auto& [name, offset] :
             {std::pair{"three.txt", 2U}, std::pair{"one.txt", 0U}, std::pair{"two.txt", 1U}}) {
            BoundedWriter sink(16 << 20);
            const auto got = extract_archive_entry(*index, {.entry_path = name, .sink = sink, .cursor = &cursor});
            ASSERT_TRUE(got.has_value()) << name << ": " << got.error().message;
            EXPECT_EQ(sink.bytes(), wordy(offset == 2 ? 1000 : 9 << 20, seed + offset)) << name << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace tervane::archive
