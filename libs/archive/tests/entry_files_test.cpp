// Entries as files of the session folder: nested archives read through their extracted copies,
// opened entries reused while unchanged, written once when asked twice at once, never through a
// planted link, and nothing left behind when an archive understates its sizes.
#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <thread>

#include "gzip_fixture.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/archive/entry_files.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::build_tar;
using test_support::TarFixtureEntry;
using testing::gzip_bytes;

// `size` zero bytes gzip-compressed at the best level, streamed so the test holds no big buffer;
// the trailer's ISIZE then replaced by `forged_isize`.
std::string gzip_of_zeros(std::uint64_t size, std::uint32_t forged_isize) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // One 1 MiB buffer of zeros is fed again and again, so 256 MiB of input takes 256 rounds of
    // the loop below.
    const std::string zeros(1 << 20, '\0');
    std::string out;
    std::string chunk(1 << 16, '\0');
    // `size` must be above zero: with nothing to compress the loop never runs, and `out` would
    // have no trailer to overwrite.
    for (std::uint64_t left = size; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = static_cast<uInt>(take);
            left -= take;
        }
        // Output space left over means deflate has taken all the input and has nothing more to
        // hand out, so only a full chunk calls for another turn.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            // `left` was already lowered by the piece being fed, so zero here marks the last
            // piece, and that one ends the stream and writes the trailer.
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (left == 0) break;
    }
    deflateEnd(&stream);
    // ISIZE is the last four bytes of a gzip file, low byte first: 100 becomes 64 00 00 00 in hex.
    // The CRC before it stays true to the data.
    for (int i = 0; i < 4; ++i) out[out.size() - 4 + i] = static_cast<char>((forged_isize >> (8 * i)) & 0xFF);
    return out;
}

class EntryFiles : public ::testing::Test {
protected:
    // Files land beside the `cache` folder, outside the session folder, so `session_files` never
    // counts a test's own archives.
    fs::path write(std::string_view name, const std::string& bytes) {
        test_support::write_file(dir_ / name, bytes);
        return dir_ / name;
    }
    // The first link of the chain is an archive's path on disk; each later one names an entry
    // inside the archive before it.
    ArchiveLocation at(std::vector<std::string> chain) { return ArchiveLocation{std::move(chain), ""}; }
    // Every file of the session folder, at any depth, by name.
    std::vector<std::string> session_files() {
        // Folders and the session's lock file are left out, so an empty result means that no entry
        // data or part file remains.
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(service_->temp_root()))
            if (!item.is_directory() && item.path().filename() != kSessionLockName)
                names.push_back(item.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare the whole list.
        std::ranges::sort(names);
        return names;
    }

    test_support::TempDir dir_;
    // The initializer reads `dir_`, which must therefore stay declared first. Members are
    // destroyed in reverse order, so the fixture lets go of the service before the folder.
    std::shared_ptr<ArchiveService> service_ = new_archive_service(dir_ / "cache" / "session");
};

TEST_F(EntryFiles, NestedArchivesTwoLevelsDeep) {
    // Built from the inside out: a TAR.GZ inside `mid.tar` inside `outer.tar`. The chain below
    // walks the same levels from the outside in.
    const std::string inner = gzip_bytes(build_tar({{.name = "deep/file.txt", .data = "found it"}}));
    const std::string mid = build_tar({{.name = "sub/inner.tar.gz", .data = inner}});
    const auto outer = write("outer.tar", build_tar({{.name = "mid.tar", .data = mid}}));
    const auto location = at({outer.string(), "mid.tar", "sub/inner.tar.gz"});
    auto opened = open_archive_index(*service_, location, std::nullopt);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(opened->index->format, ArchiveFormat::tar_gz);
    ASSERT_TRUE(find_archive_entry(*opened->index, "deep/file.txt"));
    // Each level is one file named by its format; no part file is left.
    const auto files = session_files();
    // Two files for three archives: `mid.tar` and the inner TAR.GZ are extracted, while the outer
    // one is already on disk and listing the innermost writes no entry.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(
        std::ranges::count_if(files, [](const auto& n) { return n.starts_with("nested-") && n.ends_with(".tar"); }), 1);
    EXPECT_EQ(
        std::ranges::count_if(files, [](const auto& n) { return n.starts_with("nested-") && n.ends_with(".tar.gz"); }),
        1);
    // Only the last ending gives way to `.part`, so `.tar.gz` turns into `.tar.part`.
    EXPECT_EQ(nested_part_path("/s/nested-0123456789abcdef.tar.gz"), fs::path("/s/nested-0123456789abcdef.tar.part"));

    auto file = open_entry_as_file(*service_, location, "deep/file.txt", std::nullopt);
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(test_support::read_file(*file), "found it");

    EXPECT_EQ(open_archive_index(*service_, at({outer.string(), "absent.tar"}), std::nullopt).error().message,
              "The nested archive could not be found inside its parent archive.");
}

TEST_F(EntryFiles, NestedEntryWithoutAnEndingTakesItsFormatFromItsBytes) {
    const auto outer = write("outer.tar", build_tar({{.name = "blob", .data = build_tar({{.name = "x", .data = "1"}})},
                                                     {.name = "notes", .data = "plain text, no archive"}}));
    auto opened = open_archive_index(*service_, at({outer.string(), "blob"}), std::nullopt);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(opened->index->format, ArchiveFormat::tar);
    const auto refused = open_archive_index(*service_, at({outer.string(), "notes"}), std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "This file is not a supported archive.");
    // Checked after both opens, so neither the accepted entry nor the refused one may leave a
    // working file.
    for (const auto& name : session_files()) EXPECT_FALSE(name.ends_with(".part") || name.ends_with(".sniffed"));
}

TEST_F(EntryFiles, AnEntryIsExtractedOnceAndAReplacedArchiveGivesANewFile) {
    const auto archive = write(
        "a.tar", build_tar({{.name = "docs/run.sh", .data = "one", .mode = 0755}, {.name = "docs/", .type = '5'}}));
    auto first = open_entry_as_file(*service_, at({archive.string()}), "docs/run.sh", std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filename(), "run.sh");
    struct stat info{};
    ASSERT_EQ(::stat(first->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);  // no execute bits, whatever the entry says
    ASSERT_EQ(::stat(service_->temp_root().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Reused while the archive is unchanged: a mark in the file survives a second open.
    test_support::write_file(*first, "marked");
    // Backslashes and a leading separator must lead to the same entry, or this open would not give
    // the first one's path.
    auto again = open_entry_as_file(*service_, at({archive.string()}), "\\docs\\run.sh", std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(test_support::read_file(*again), "marked");

    write("a.tar", build_tar({{.name = "docs/run.sh", .data = "two"}, {.name = "docs/", .type = '5'}}));
    // "one" and "two" are equally long, so the archive's size need not show the change. Moving the
    // time five seconds on makes it visible even where file times are coarse.
    fs::last_write_time(archive, fs::last_write_time(archive) + std::chrono::seconds(5));
    auto replaced = open_entry_as_file(*service_, at({archive.string()}), "docs/run.sh", std::nullopt);
    ASSERT_TRUE(replaced);
    // The file name stays `run.sh` for both versions; the folder around it is what keeps them
    // apart.
    EXPECT_NE(replaced->parent_path(), first->parent_path());
    EXPECT_EQ(test_support::read_file(*replaced), "two");

    EXPECT_EQ(open_entry_as_file(*service_, at({archive.string()}), "docs", std::nullopt).error().message,
              "Folders inside archives cannot be opened directly.");
}

TEST_F(EntryFiles, TwoOpensAtOnceWriteOneFile) {
    const std::string data(3 << 20, 'q');
    const auto archive = write("big.tar", build_tar({{.name = "big.bin", .data = data}}));
    std::vector<std::thread> threads;
    threads.reserve(4);
    // All four slots exist before any thread starts and each thread writes only its own, so no
    // lock is needed. The starting error makes a slot that was never filled fail the test.
    std::vector<core::Result<fs::path>> results(4, core::fail(core::ErrorCode::Internal, "not run"));
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back(
            [&, i] { results[i] = open_entry_as_file(*service_, at({archive.string()}), "big.bin", std::nullopt); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) {
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, *results[0]);
    }
    // Compared inside EXPECT_TRUE so that a mismatch does not print 3 MiB of text.
    EXPECT_TRUE(test_support::read_file(*results[0]) == data);
    EXPECT_EQ(session_files(), std::vector<std::string>{"big.bin"});
}

TEST_F(EntryFiles, APlantedLinkAtThePartNameIsNeverWrittenThrough) {
    const auto archive = write("a.tar", build_tar({{.name = "x.txt", .data = "entry data"}}));
    auto first = open_entry_as_file(*service_, at({archive.string()}), "x.txt", std::nullopt);
    ASSERT_TRUE(first);
    // With the extracted file gone, the second open has to write it again and so meets the link
    // planted at its part name.
    fs::remove(*first);
    const auto sentinel = write("sentinel", "keep me");
    fs::create_symlink(sentinel, first->parent_path() / ".x.txt.part");
    auto second = open_entry_as_file(*service_, at({archive.string()}), "x.txt", std::nullopt);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(test_support::read_file(sentinel), "keep me");
    EXPECT_EQ(test_support::read_file(*second), "entry data");
    // Also rules out the link itself having been moved into place as the finished file.
    EXPECT_FALSE(fs::is_symlink(*second));
}

TEST_F(EntryFiles, BombsAreStoppedWithNoFileLeft) {
    // 256 MiB of zeros whose trailer claims 100 bytes: the real count meets the expansion limit.
    const auto gz = write("bomb.bin.gz", gzip_of_zeros(256ULL << 20, 100));
    // A plain gzip file holds one entry, opened here by the archive's name without `.gz`.
    const auto stopped = open_entry_as_file(*service_, at({gz.string()}), "bomb.bin", std::nullopt);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, core::ErrorCode::ArchiveUnsafe);
    EXPECT_EQ(stopped.error().detail, std::optional<std::string>("compression-ratio"));
    EXPECT_TRUE(session_files().empty());

    // The skip ends the test here, after the gzip checks, so those run even without 7zz.
    if (!test_support::seven_zip_installed(dir_.path())) GTEST_SKIP() << "7zz is not installed";
    // A ZIP entry whose declared size is less than its data.
    test_support::write_file(dir_ / "src" / "zeros.bin", std::string(1 << 20, '\0'));
    ASSERT_TRUE(test_support::seven_zip_add(dir_ / "under.zip", dir_ / "src", {"-tzip"}, {"zeros.bin"}));
    std::string zip = test_support::read_file(dir_ / "under.zip");
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The archive's only local header starts at byte 0, with its uncompressed size at offset 22.
    // 1000 is stored as E8 03 00 00 in hex, while the entry really unpacks to 1,048,576 bytes.
    put32(22, 1000);                           // the local header's size
    // The central record holds the same field at offset 24. Changing both keeps the two headers in
    // agreement, so only the data itself contradicts the declared size.
    put32(zip.find("PK\x01\x02") + 24, 1000);  // the central record's
    write("under.zip", zip);
    const auto refused = open_entry_as_file(*service_, at({(dir_ / "under.zip").string()}), "zeros.bin", std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::ArchiveCorrupt);
    EXPECT_TRUE(session_files().empty());
}

}  // namespace
}  // namespace tervane::archive
