// Archives written from selections the tests make, checked by the real 7-Zip and bsdtar and
// read back by our own readers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tervane/archive/archive_creation.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/archive/zip_time.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

// Makes repeatable data whose 256-byte cycle shifts by one every 1000 bytes. Byte 1000 is (7000 +
// 1) & 0xFF = 89, where the plain cycle would give 88, so swapped or repeated chunks are likely to
// show up in a comparison.
std::string patterned(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
    return out;
}

// Lists the entry names, one per line, using a fixed PATH. The result says whether the tool could
// be run, and succeeded() whether it accepted the archive, so callers check both.
core::Result<core::ProcessOutcome> bsdtar_list(const fs::path& archive) {
    core::ProcessSpec spec;
    spec.arguments = {"bsdtar", "-tf", archive.string()};
    spec.environment = {"PATH=/usr/bin:/bin"};
    return core::run_process(spec);
}

// Builds a fresh tree for each test: an empty folder, an empty file, a one-byte file, a large
// file, a long name and a symlink. The expected counts and sizes in the tests below follow from
// this tree, so a change here has to be carried over to them.
class ArchiveCreation : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "sel" / "folder" / "empty-folder");
        test_support::write_file(dir_ / "sel" / "folder" / "empty.txt", "");
        test_support::write_file(dir_ / "sel" / "folder" / "one.bin", "1");
        test_support::write_file(dir_ / "sel" / "folder" / "big.bin", big_);
        // The name has 124 characters. A classic tar header has 100 bytes for it, and its prefix
        // field can only take over whole parent folders, so this name needs an extension record.
        test_support::write_file(dir_ / "sel" / "folder" / (std::string(120, 'n') + ".txt"), "long name");
        // The target is relative and is stored as text: reading the entry back must give
        // "one.bin", not the contents of that file.
        fs::create_symlink("one.bin", dir_ / "sel" / "folder" / "link");
    }
    std::vector<fs::path> selection() const { return {dir_ / "sel" / "folder"}; }

    test_support::TempDir dir_;
    // 3 MiB, so that the data does not fit in a single small buffer.
    std::string big_ = patterned(3 << 20);
};

TEST_F(ArchiveCreation, TarAndTarGzAtEveryLevelPassTheToolsAndReadBack) {
    // Without 7-Zip just its own checks are left out; bsdtar and the read-back still run.
    const bool seven_zip = test_support::seven_zip_installed(dir_.path());
    for (const auto format : {CompressFormat::tar, CompressFormat::tar_gz}) {
        for (const auto level :
             {CompressionLevel::store, CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::maximum}) {
            // The level and the suffix go into the name, so each combination writes its own file.
            const fs::path archive = dir_ / ("out-" + std::to_string(static_cast<int>(level)) +
                                             (format == CompressFormat::tar ? ".tar" : ".tar.gz"));
            // A password is ignored by these formats.
            auto summary = create_archive(selection(), archive, {.password = "pw", .format = format, .level = level},
                                          {});
            ASSERT_TRUE(summary) << summary.error().message;
            // The symlink counts as a file: big.bin, one.bin, empty.txt, the long name and the
            // link. The two folders are the selected one and the empty one inside it.
            EXPECT_EQ(summary->files, 5u);
            EXPECT_EQ(summary->folders, 2u);
            // One byte for one.bin and nine for "long name"; the empty file and the link target
            // add nothing.
            EXPECT_EQ(summary->input_bytes, big_.size() + 1 + 9);
            EXPECT_EQ(summary->archive_bytes, fs::file_size(archive));
            if (seven_zip) {
                const auto tested = test_support::seven_zip({"t", archive.string()}, dir_.path());
                EXPECT_TRUE(tested && tested->succeeded()) << archive;
            }
            const auto listed = bsdtar_list(archive);
            ASSERT_TRUE(listed && listed->succeeded()) << archive;
            const std::string names = listed->standard_output;
            for (const auto* name : {"folder/\n", "folder/empty-folder/\n", "folder/link\n", "folder/big.bin\n"})
                EXPECT_NE(names.find(name), std::string::npos) << archive << " " << name;
            // Looks for the whole name, so one cut to 100 characters would fail.
            EXPECT_NE(names.find("folder/" + std::string(120, 'n') + ".txt"), std::string::npos);

            auto index = build_archive_index(archive,
                                             format == CompressFormat::tar ? ArchiveFormat::tar : ArchiveFormat::tar_gz,
                                             std::nullopt, kMaxArchiveEntries);
            ASSERT_TRUE(index) << archive;
            const std::pair<std::string, std::string> expected[] = {{"folder/big.bin", big_},
                                                                    {"folder/one.bin", "1"},
                                                                    {"folder/empty.txt", ""},
                                                                    {"folder/link", "one.bin"}};
            for (const auto& [path, data] : expected) {
                // The 8 MiB limit leaves ample room for the largest entry, which has 3 MiB.
                BoundedWriter sink(8 << 20);
                ASSERT_TRUE(extract_archive_entry(*index, {.entry_path = path, .sink = sink})) << path;
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary
                // data.
                EXPECT_TRUE(sink.bytes() == data) << archive << " " << path;
            }
        }
    }
}

TEST_F(ArchiveCreation, ACancelDuringAFileLeavesNothing) {
    int chunks = 0;
    const CompressJob job{.progress = [](std::uint64_t) {},
                          .check = [&]() -> core::Result<void> {
                              // The first five calls pass and the sixth and later ones fail, so
                              // the cancel arrives partway through the job and not at its very
                              // start.
                              if (++chunks > 5)
                                  return core::fail(core::ErrorCode::Cancelled, "The operation was cancelled.");
                              return {};
                          }};
    const fs::path archive = dir_ / "cancelled.tar.gz";
    const auto cancelled = create_archive(selection(), archive, {.format = CompressFormat::tar_gz}, job);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, core::ErrorCode::Cancelled);
    // The error alone is not enough: a partly written archive must not remain under the requested
    // name.
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(ArchiveCreation, TarRefusesWhatItCannotStoreTruly) {
    // Collecting and writing are called separately here, because create_archive would leave no
    // point between them at which to change a file.
    auto selection_now = collect_compress_items(selection());
    ASSERT_TRUE(selection_now);
    // The file grew after it was collected: its header already holds the old size.
    test_support::write_file(dir_ / "sel" / "folder" / "one.bin", "12");
    // The recorded size is 1 and the file now has 2 bytes. Stopping at the recorded size without
    // an error would archive a truncated file, so the writer has to refuse.
    const auto grown = write_tar_archive(selection_now->items, dir_ / "grown.tar", false, CompressionLevel::normal, {});
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.error().detail.value_or("").find("changed size") != std::string::npos, true);

    // One character more than the 100 bytes a tar header has for a link target.
    const std::string target(101, 't');
    fs::create_symlink(target, dir_ / "long-link");
    const auto long_link = create_archive({dir_ / "long-link", dir_ / "sel" / "folder" / "one.bin"}, dir_ / "l.tar",
                                          {.format = CompressFormat::tar}, {});
    ASSERT_FALSE(long_link);
    // The error names the link's target, not the path of the link or of the archive.
    EXPECT_EQ(long_link.error().location, std::optional<std::string>(target));
    EXPECT_FALSE(fs::exists(dir_ / "l.tar"));
}

// Returns 7-Zip's technical listing, made of "Key = value" lines. Any failure gives an empty
// string, so a search that expects a match then fails in the calling test. The password is passed
// on the command line so that the tool does not stop to ask for one.
std::string slt_of(const fs::path& archive, const fs::path& folder, std::string_view password) {
    const auto listed = test_support::seven_zip({"l", "-slt", "-p" + std::string(password), archive.string()}, folder);
    return listed && listed->succeeded() ? listed->standard_output : std::string();
}

TEST_F(ArchiveCreation, ZipAtEveryLevelWithAndWithoutAPassword) {
    const bool seven_zip = test_support::seven_zip_installed(dir_.path());
    for (const std::optional<std::string>& password :
         {std::optional<std::string>(), std::optional<std::string>("pw")}) {
        for (const auto level :
             {CompressionLevel::store, CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::maximum}) {
            const fs::path archive = dir_ / ("out-" + std::to_string(static_cast<int>(level)) +
                                             (password ? "-pw" : "") + ".zip");
            auto summary = create_archive(selection(), archive,
                                          {.password = password, .format = CompressFormat::zip, .level = level}, {});
            ASSERT_TRUE(summary) << summary.error().message << " " << summary.error().detail.value_or("");
            if (seven_zip) {
                // Without a password a dummy "x" is passed; an unencrypted archive has no use for
                // it.
                const auto tested = test_support::seven_zip({"t", "-p" + password.value_or("x"), archive.string()},
                                                            dir_.path());
                EXPECT_TRUE(tested && tested->succeeded()) << archive << (tested ? tested->standard_output : "");
                const std::string slt = slt_of(archive, dir_.path(), password.value_or("x"));
                // Folders are never encrypted; files are with a password.
                const auto block = [&](std::string_view path) {
                    // Cuts out the lines of one entry, from its Path line to the next blank line.
                    // The newline after the path keeps a longer name with the same beginning from
                    // matching, and an unknown path gives an empty block.
                    const auto at = slt.find("Path = " + std::string(path) + "\n");
                    return at == std::string::npos ? std::string() : slt.substr(at, slt.find("\n\n", at) - at);
                };
                EXPECT_NE(block("folder/empty-folder").find("Encrypted = -"), std::string::npos) << slt;
                EXPECT_NE(block("folder/big.bin").find(password ? "Encrypted = +" : "Encrypted = -"), std::string::npos)
                    << slt;
            }
            const auto listed = bsdtar_list(archive);
            ASSERT_TRUE(listed && listed->succeeded()) << archive;
            // bsdtar gets no password even for the encrypted archives, since ZIP encryption covers
            // the file data and leaves the names readable.
            EXPECT_NE(listed->standard_output.find("folder/empty-folder/\n"), std::string::npos);
            // The index is built without the password for the same reason; just the extraction
            // below needs it.
            auto index = build_archive_index(archive, ArchiveFormat::zip, std::nullopt, kMaxArchiveEntries);
            ASSERT_TRUE(index) << archive;
            const std::pair<std::string, std::string> expected[] = {{"folder/big.bin", big_},
                                                                    {"folder/one.bin", "1"},
                                                                    {"folder/empty.txt", ""},
                                                                    {"folder/link", "one.bin"}};
            for (const auto& [path, data] : expected) {
                BoundedWriter sink(8 << 20);
                const auto copied = extract_archive_entry(*index,
                                                          {.entry_path = path, .password = password, .sink = sink});
                ASSERT_TRUE(copied) << archive << " " << path << ": " << copied.error().message;
                EXPECT_TRUE(sink.bytes() == data) << archive << " " << path;
            }
            const auto* link = find_archive_entry(*index, "folder/link");
            ASSERT_NE(link, nullptr);
            // ZipBuilder marks a link by the Unix mode in the external attributes and in no other
            // way, so this covers the mode as well as the entry.
            EXPECT_TRUE(link->is_symlink);
        }
    }
}

TEST_F(ArchiveCreation, SevenZAtEveryLevelWithAndWithoutAPassword) {
    // The block, method and header checks all rest on 7-Zip's output, so without it the whole test
    // is skipped, unlike the tar and ZIP tests.
    if (!test_support::seven_zip_installed(dir_.path())) GTEST_SKIP() << "7zz is not installed";
    // The number after LZMA2 is the dictionary size as a power of two: 20 is 1 MiB, 23 is 8 MiB
    // and 26 is 64 MiB. The levels are told apart by it.
    const std::pair<CompressionLevel, std::string_view> levels[] = {{CompressionLevel::store, "Copy"},
                                                                    {CompressionLevel::fast, "LZMA2:20"},
                                                                    {CompressionLevel::normal, "LZMA2:23"},
                                                                    {CompressionLevel::maximum, "LZMA2:26"}};
    for (const std::optional<std::string>& password :
         {std::optional<std::string>(), std::optional<std::string>("pw")}) {
        for (const auto& [level, method] : levels) {
            const fs::path archive = dir_ / ("out-" + std::to_string(static_cast<int>(level)) +
                                             (password ? "-pw" : "") + ".7z");
            auto summary = create_archive(
                selection(), archive, {.password = password, .format = CompressFormat::seven_z, .level = level}, {});
            ASSERT_TRUE(summary) << summary.error().message << " " << summary.error().detail.value_or("");
            const auto tested = test_support::seven_zip({"t", "-p" + password.value_or("x"), archive.string()},
                                                        dir_.path());
            EXPECT_TRUE(tested && tested->succeeded()) << archive << (tested ? tested->standard_output : "");
            const std::string slt = slt_of(archive, dir_.path(), password.value_or("x"));
            // One block per file with data: big, one, the long name and the link.
            for (int block = 0; block < 4; ++block)
                EXPECT_NE(slt.find("Block = " + std::to_string(block) + "\n"), std::string::npos) << slt;
            // Blocks count from 0, so four blocks end at 3. An empty listing would pass this line,
            // but it fails the loop above.
            EXPECT_EQ(slt.find("Block = 4\n"), std::string::npos) << slt;
            // With a password the encryption method follows the compression method, as in
            // "LZMA2:23 7zAES".
            EXPECT_NE(slt.find("Method = " + std::string(method) + (password ? " 7zAES" : "")), std::string::npos)
                << method << "\n"
                << slt;
            if (password) {
                // Names cannot even be listed without the password.
                const auto blind = test_support::seven_zip({"l", "-p-", archive.string()}, dir_.path());
                // The tool must have started for its failure to mean anything; a missing tool
                // would prove nothing about the encrypted names.
                ASSERT_TRUE(blind);
                EXPECT_FALSE(blind->succeeded());
                EXPECT_EQ(blind->standard_output.find("big.bin"), std::string::npos);
            } else {
                const auto listed = bsdtar_list(archive);
                ASSERT_TRUE(listed && listed->succeeded()) << archive;
                EXPECT_NE(listed->standard_output.find("folder/big.bin"), std::string::npos);
            }
            // Unlike ZIP, the index needs the password here, because the list of names is itself
            // encrypted.
            auto index = build_archive_index(archive, ArchiveFormat::seven_z, password, kMaxArchiveEntries);
            ASSERT_TRUE(index) << archive << ": " << index.error().message;
            const std::pair<std::string, std::string> expected[] = {{"folder/big.bin", big_},
                                                                    {"folder/one.bin", "1"},
                                                                    {"folder/empty.txt", ""},
                                                                    {"folder/link", "one.bin"}};
            for (const auto& [path, data] : expected) {
                BoundedWriter sink(8 << 20);
                const auto copied = extract_archive_entry(*index,
                                                          {.entry_path = path, .password = password, .sink = sink});
                ASSERT_TRUE(copied) << archive << " " << path << ": " << copied.error().message;
                EXPECT_TRUE(sink.bytes() == data) << archive << " " << path;
            }
            EXPECT_TRUE(find_archive_entry(*index, "folder/empty-folder")->is_dir);
        }
    }
}

TEST_F(ArchiveCreation, EqualFilesInEncrypted7zFoldersShowNoEqualBlocks) {
    // Two files with identical contents under the same password: whatever differs between their
    // encrypted data has to come from the encryption itself.
    test_support::write_file(dir_ / "twins" / "a.bin", std::string(64 * 1024, 'z'));
    test_support::write_file(dir_ / "twins" / "b.bin", std::string(64 * 1024, 'z'));
    const fs::path archive = dir_ / "twins.7z";
    ASSERT_TRUE(create_archive({dir_ / "twins"}, archive,
                               {.password = "pw", .format = CompressFormat::seven_z, .level = CompressionLevel::store},
                               {}));
    // Stored, so each folder's packed data is the encrypted file: the same IV would repeat it.
    const std::string bytes = test_support::read_file(archive);
    // A 7z file starts with a 32-byte signature header, and the packed data follows. These 64
    // bytes are therefore the first four AES blocks of the first file. Searching from offset 33
    // passes over this copy, so a hit would be a repeat elsewhere in the archive.
    const std::string first = bytes.substr(32, 64);
    EXPECT_EQ(bytes.find(first, 33), std::string::npos);
}

TEST(ZipTimes, UtcCalendarFieldsClampedToTheDosYears) {
    // 2024-03-05 06:07:09 UTC: seconds in two-second steps, whatever the local zone.
    const auto when = unix_ms_to_dos_datetime(1'709'618'829'500);
    // The date packs the years since 1980 from bit 9, the month from bit 5 and the day in the low
    // five bits.
    EXPECT_EQ(when.date, (2024 - 1980) << 9 | 3 << 5 | 5);
    // Second 9 is stored as 9 / 2 = 4, which reads back as 8; the half second is dropped before
    // that.
    EXPECT_EQ(when.time, 6 << 11 | 7 << 5 | 4);
    // 1975-06-15 gives 1980 with the same month and day; 2150-01-02 gives 2107.
    EXPECT_EQ(unix_ms_to_dos_datetime(172'022'400'000).date, 0 << 9 | 6 << 5 | 15);
    // 127 is the largest value the seven-bit year field can hold.
    EXPECT_EQ(unix_ms_to_dos_datetime(5'680'368'000'000).date, (2107 - 1980) << 9 | 1 << 5 | 2);
    // 0x21 is month 1 and day 1 of 1980. An all-zero date would have month 0 and day 0, which is
    // no calendar date.
    EXPECT_EQ(unix_ms_to_dos_datetime(std::nullopt), (DosDateTime{0x21, 0}));
    EXPECT_EQ(unix_ms_to_filetime(0), 116'444'736'000'000'000ULL);
    // One second is 10,000,000 ticks and one millisecond 10,000, so 1001 ms adds 10,010,000 to the
    // value for 1970.
    EXPECT_EQ(unix_ms_to_filetime(1'001), 116'444'736'010'010'000ULL);
    // One millisecond before 1970 is already refused; it is not clamped to zero.
    EXPECT_EQ(unix_ms_to_filetime(-1), std::nullopt);
}

TEST_F(ArchiveCreation, ZipTimesDoNotFollowTheLocalZone) {
    const fs::path file = dir_ / "timed.txt";
    test_support::write_file(file, "t");
    // The time is set once, before the loop, so both archives describe the same moment and just
    // the zone differs.
    fs::last_write_time(file, std::filesystem::file_time_type::clock::now());
    std::vector<std::optional<std::int64_t>> read_back;
    for (const auto* zone : {"UTC", "America/New_York"}) {
        ::setenv("TZ", zone, 1);  // NOLINT(concurrency-mt-unsafe): the zone is what this one-thread test varies
        ::tzset();
        // The zone name contains a slash and cannot be used in a file name as it is, so a short
        // tag stands for it.
        const fs::path archive = dir_ / (std::string("tz-") + (zone[0] == 'U' ? "utc" : "ny") + ".zip");
        ASSERT_TRUE(create_archive({file}, archive, {.format = CompressFormat::zip}, {}));
        auto index = build_archive_index(archive, ArchiveFormat::zip, std::nullopt, kMaxArchiveEntries);
        ASSERT_TRUE(index);
        // A single file was selected, so row 0 is its entry.
        read_back.push_back(index->rows.at(0).modified_ms);
    }
    ::unsetenv("TZ");  // NOLINT(concurrency-mt-unsafe): as above
    ::tzset();
    // The two results are compared with each other and not with the file's own time, which DOS
    // times can hold just to two seconds.
    EXPECT_EQ(read_back[0], read_back[1]);
}

TEST_F(ArchiveCreation, AZipEntryOf4GiBOrMoreIsRefusedBeforeAnythingIsWritten) {
    const fs::path sparse = dir_ / "sparse.bin";
    test_support::write_file(sparse, "");
    // Extending the file sets its length without writing data, so a file system with sparse files
    // needs hardly any space. 5,000,000,000 bytes is above the limit of 4,294,967,295.
    fs::resize_file(sparse, 5'000'000'000ULL);
    const fs::path archive = dir_ / "too-big.zip";
    const auto refused = create_archive({sparse}, archive, {.format = CompressFormat::zip}, {});
    ASSERT_FALSE(refused);
    // The location is the archive's path, while the entry that is too large is named in the
    // error's text.
    EXPECT_EQ(refused.error().location, std::optional<std::string>(archive.string()));
    // The size check comes before the destination is opened, so not even an empty file may appear.
    EXPECT_FALSE(fs::exists(archive));
}

}  // namespace
}  // namespace tervane::archive
