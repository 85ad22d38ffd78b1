/*
 * Builds small archives in memory, writes them to a temporary folder and checks the index or the
 * error that build_archive_index gives back. The fixture's helpers stack: zip() calls index(),
 * which calls write(); a test that needs its own entry limit or environment calls
 * build_archive_index itself. Expected values are written out by hand, so a change in row order,
 * warning text or error detail shows up as a failure. The last two tests touch no file: they hand
 * made-up rows to check_index_limits and plain values to the time and name functions, which lets
 * them probe exact edges.
 */
#include <gtest/gtest.h>

#include "gzip_fixture.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::build_tar;
using test_support::build_zip;
using test_support::TarFixtureEntry;
using test_support::ZipFixtureEntry;

constexpr std::uint64_t kMiB = 1ULL << 20;
constexpr std::uint64_t kGiB = 1ULL << 30;

class ArchiveIndexTest : public ::testing::Test {
protected:
    // Returns the full path so that the call can stand as the first argument of
    // build_archive_index. The name matters beyond the location: error locations carry the path,
    // and a GZ row takes its name from it.
    fs::path write(std::string_view name, const std::string& bytes) {
        test_support::write_file(dir_ / name, bytes);
        return dir_ / name;
    }
    // The format comes from the caller and is not worked out from the name or the bytes, so a test
    // can pair a file name with the reader it wants. The entry limit is fixed at
    // kMaxArchiveEntries here; TarDamagedHeaders goes round this helper to set a limit of 5.
    core::Result<ArchiveIndex> index(std::string_view name, const std::string& bytes, ArchiveFormat format) {
        return build_archive_index(write(name, bytes), format, std::nullopt, kMaxArchiveEntries);
    }
    // For archives that must open. EXPECT_TRUE records a failure but cannot end the calling test,
    // so a failed build hands back an empty index and the test goes on; asserting the row count
    // first keeps a later rows[i] in range.
    ArchiveIndex zip(const std::vector<ZipFixtureEntry>& entries) {
        auto built = index("a.zip", build_zip(entries), ArchiveFormat::zip);
        EXPECT_TRUE(built) << (built ? "" : built.error().message + " " + built.error().detail.value_or(""));
        return built ? std::move(built).value() : ArchiveIndex{};
    }

    // gtest makes a new fixture object for each TEST_F, so files written by one test are not seen
    // by the next. Within a test, names such as "bad.zip" are reused from case to case.
    test_support::TempDir dir_;
};

// Keeps row order and repeated paths, so comparing with a literal list checks count, order and
// duplicates at once.
std::vector<std::string> paths(const ArchiveIndex& index) {
    std::vector<std::string> out;
    out.reserve(index.rows.size());
    for (const auto& row : index.rows) out.push_back(row.path);
    return out;
}

// Both leading ".." parts are dropped, and the row records through path_changed that its path is
// not the one stored in the archive. The warning shows the old and the new path.
TEST_F(ArchiveIndexTest, ZipUnsafePathsAreNormalizedWithCappedWarnings) {
    auto single = zip({{.name = "../../evil.txt", .data = "x"}});
    ASSERT_EQ(single.rows.size(), 1u);
    EXPECT_EQ(single.rows[0].path, "evil.txt");
    EXPECT_TRUE(single.rows[0].path_changed);
    EXPECT_EQ(single.warnings,
              std::vector<std::string>{
                  "Unsafe archive path normalized to stay inside the destination: ../../evil.txt -> evil.txt"});

    std::vector<ZipFixtureEntry> many;
    many.reserve(40);
    for (int i = 0; i < 40; ++i) many.push_back({.name = "../" + std::to_string(i) + ".txt"});
    auto capped = zip(many);
    // The cap applies to warnings and not to rows: 40 renamed entries give 40 rows but 32
    // warnings, so path_changed is what still marks the last eight.
    EXPECT_EQ(capped.rows.size(), 40u);
    EXPECT_EQ(capped.warnings.size(), 32u);  // the 33rd and later are not added
}

// Ten entries give eight rows. "/" leaves neither a row nor a warning, "." leaves a warning, and
// the backslash in the fourth name becomes a slash, which makes it a second "docs/a.txt".
TEST_F(ArchiveIndexTest, ZipEmptyNamesDuplicatesAndKinds) {
    auto index = zip({
        {.name = "/", .external_attributes = 040755u << 16},
        {.name = "."},
        {.name = "docs/a.txt", .data = "first"},
        {.name = "docs\\a.txt", .data = "second"},
        {.name = "pack.TAR.GZ"},
        {.name = "Link.LNK"},
        {.name = "site.url"},
        {.name = "app.desktop"},
        {.name = "README"},
        {.name = "docs/", .external_attributes = 040755u << 16},
    });
    EXPECT_EQ(index.warnings, std::vector<std::string>{"Skipped archive entry with an empty name: ."});
    EXPECT_EQ(paths(index), (std::vector<std::string>{"docs/a.txt", "docs/a.txt", "pack.TAR.GZ", "Link.LNK", "site.url",
                                                      "app.desktop", "README", "docs"}));
    // Both copies keep their rows, but the lookup by path leads to the first one, row 0. Code that
    // looks an entry up by path therefore does not see the later copy.
    EXPECT_EQ(index.path_to_row.at("docs/a.txt"), 0u);
    std::vector<std::string> kinds;
    kinds.reserve(index.rows.size());
    for (const auto& row : index.rows) kinds.push_back(row.kind);
    // "Link.LNK" is still a shortcut, so the extension is matched without regard to case. The
    // final "docs/" loses its slash in the path and is told as a folder by its kind.
    EXPECT_EQ(kinds, (std::vector<std::string>{"File", "File", "TAR.GZ archive", "Shortcut", "Internet Shortcut",
                                               "Link", "File", "Folder"}));
    EXPECT_EQ(index.rows[0].name, "a.txt");
    // "first" has 5 bytes and "second" has 6; the duplicate path counts twice because both rows
    // exist.
    EXPECT_EQ(index.total_uncompressed, 11u);
}

// The checks below go by row number, so the order of this list matters: a new entry belongs at the
// end, or the indexes have to move with it. A DOS date holds the years since 1980, the month and
// the day from the high bits down; a DOS time holds hours, minutes and seconds halved. For
// "dated", 44 gives 2024 and 29 gives 58 seconds.
TEST_F(ArchiveIndexTest, ZipNamesTimesAndModes) {
    auto index = zip({
        {.name = "\x80\x81\xE1.txt"},                              // code page 437
        {.name = "month0", .dos_date = (45 << 9) | (0 << 5) | 1},  // month 0: no time
        {.name = "dated", .dos_date = (44 << 9) | (2 << 5) | 29, .dos_time = (23 << 11) | (59 << 5) | 29},
        {.name = "dos-dir/", .host = 0, .external_attributes = 0x10},
        {.name = "dos-ro", .host = 0, .external_attributes = 0x21},
        {.name = "unix", .external_attributes = 0100755u << 16},
        {.name = "link", .external_attributes = 0120777u << 16},
        {.name = "none", .external_attributes = 0},
        {.name = "other-host-low", .host = 10, .external_attributes = 0x20},
        {.name = "other-host-high", .host = 10, .external_attributes = 0100600u << 16},
        {.name = "secret", .flags = 1},
    });
    ASSERT_EQ(index.rows.size(), 11u);
    // In code page 437 the bytes 80, 81 and E1 are Ç, ü and ß; the index holds them as UTF-8, two
    // bytes each.
    EXPECT_EQ(index.rows[0].name, "\xC3\x87\xC3\xBC\xC3\x9F.txt");
    EXPECT_EQ(index.rows[1].modified_ms, std::nullopt);
    // 2024-02-29 23:59:58 UTC.
    EXPECT_EQ(index.rows[2].modified_ms, std::optional<std::int64_t>(1'709'251'198'000));
    // Host 0 is DOS, where no Unix mode is stored and one is made from the attribute bits: 0x10
    // marks a folder and gives 040775, while 0x21 is archive plus read-only and gives a file
    // without write bits, 0100444.
    EXPECT_EQ(index.rows[3].mode, std::optional<std::uint32_t>(040775));
    EXPECT_TRUE(index.rows[3].is_dir);
    EXPECT_EQ(index.rows[4].mode, std::optional<std::uint32_t>(0100444));
    EXPECT_EQ(index.rows[5].mode, std::optional<std::uint32_t>(0100755));
    EXPECT_TRUE(index.rows[6].is_symlink);
    EXPECT_EQ(index.rows[6].kind, "Symbolic link");
    // Zero attributes mean that the mode is unknown, not that it is 0. The same holds for host 10
    // with just the low byte set; when its high 16 bits are filled, as in row 9, they are taken as
    // a Unix mode.
    EXPECT_EQ(index.rows[7].mode, std::nullopt);
    EXPECT_EQ(index.rows[8].mode, std::nullopt);
    EXPECT_EQ(index.rows[9].mode, std::optional<std::uint32_t>(0100600));
    EXPECT_TRUE(index.rows[10].encrypted);
    EXPECT_TRUE(index.has_encrypted_entries);
    // Bit 0 of the flags marks one entry's data as encrypted. Its name could still be read, so the
    // archive as a whole does not count as having encrypted headers.
    EXPECT_FALSE(index.encrypted_headers);
    EXPECT_EQ(index.rows[5].packed_size, std::optional<std::uint64_t>(0));
}

// One unreadable entry does not cost the others: "c", which comes after the broken one, still gets
// its row. The number in the warning counts from zero, so #1 is the second entry, "b".
TEST_F(ArchiveIndexTest, ZipBrokenLocalHeaderIsAWarning) {
    auto index = zip(
        {{.name = "a", .data = "1"}, {.name = "b", .data = "2", .break_local_header = true}, {.name = "c"}});
    EXPECT_EQ(paths(index), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(index.warnings, std::vector<std::string>{"Could not read ZIP entry #1"});
}

// The sizes are just declared: the index is built without unpacking, so a few kilobytes of filler
// can stand for 100 MiB.
TEST_F(ArchiveIndexTest, ZipSafetyLimits) {
    struct Case {
        std::string label;
        std::vector<ZipFixtureEntry> entries;
        std::string detail;  // empty: the archive passes
    };
    const std::string packed_99k(99 * 1024, 'z');
    // 60% of the 99 KiB, 60825 bytes. Against 60 MiB that is a ratio of about 1034, the same as
    // 100 MiB against 99 KiB, so the two cases differ in size alone. The smaller one passes
    // because the ratio rule does not apply up to 64 MiB.
    const std::string packed_60(60 * 99 * 1024 / 100, 'z');
    const std::vector<Case> cases = {
        {"bomb", {{.name = "bomb", .data = packed_99k, .size = 100 * kMiB}}, "compression-ratio"},
        {"same ratio, 60 MiB", {{.name = "small", .data = packed_60, .size = 60 * kMiB}}, ""},
        {"64 GiB through ZIP64", {{.name = "big", .size = 64 * kGiB, .packed_size = 0}}, ""},
        {"a byte more", {{.name = "big", .size = 64 * kGiB + 1, .packed_size = 0}}, "size-limit"},
        {"total",
         {{.name = "1", .size = 64 * kGiB, .packed_size = 0},
          {.name = "2", .size = 64 * kGiB, .packed_size = 0},
          {.name = "3", .size = 64 * kGiB, .packed_size = 0},
          {.name = "4", .size = 64 * kGiB, .packed_size = 0},
          {.name = "5", .size = 1, .packed_size = 0}},
         "total-size-limit"},
    };
    // The accepted cases sit right on the limits: 64 GiB passes and one byte more does not. In the
    // "total" case the first four entries add up to 256 GiB, which is still allowed, and the fifth
    // adds the one byte that is refused.
    for (const auto& c : cases) {
        const auto built = index("limits.zip", build_zip(c.entries), ArchiveFormat::zip);
        if (c.detail.empty()) {
            EXPECT_TRUE(built) << c.label << ": " << (built ? "" : built.error().message);
            continue;
        }
        ASSERT_FALSE(built) << c.label;
        EXPECT_EQ(built.error().code, core::ErrorCode::ArchiveUnsafe) << c.label;
        EXPECT_EQ(built.error().detail, std::optional<std::string>(c.detail)) << c.label;
        EXPECT_EQ(built.error().location, std::nullopt) << c.label;
    }
    // Relies on the bomb staying first in the list. The loop has already asserted that these same
    // bytes are refused, so error() can be read here without another check.
    const auto bomb = index("bomb.zip", build_zip(cases[0].entries), ArchiveFormat::zip);
    EXPECT_EQ(bomb.error().message, "The archive entry 'bomb' expands suspiciously (possible archive bomb).");
}

TEST_F(ArchiveIndexTest, ZipDeclaredCountIsRefusedBeforeAnyRecord) {
    // Nothing but an end record that declares more entries than the limit allows.
    const auto built = index("huge.zip",
                             test_support::zip64_end_records(200'001, 200'001 * 46, 0, 0) +
                                 test_support::zip_end_record(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF),
                             ArchiveFormat::zip);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().code, core::ErrorCode::ArchiveUnsafe);
    EXPECT_EQ(built.error().message, "The archive contains too many entries to open safely.");
    // The count in the detail is the declared one, since the file holds no central records to
    // count. The 0xFFFF and 0xFFFFFFFF values in the older end record send the reader to the ZIP64
    // record for the real numbers; 46 is the length of a central record without its name.
    EXPECT_EQ(built.error().detail, std::optional<std::string>("entries=200001"));

    const std::string zip64_bytes = build_zip({{.name = "a", .data = "abc"}, {.name = "b/"}}, true);
    auto zip64 = index("z64.zip", zip64_bytes, ArchiveFormat::zip);
    // gtest evaluates the streamed message just when the assertion fails, so error() is not called
    // on a result that holds a value.
    ASSERT_TRUE(zip64) << zip64.error().message << zip64.error().detail.value_or("");
    EXPECT_EQ(paths(*zip64), (std::vector<std::string>{"a", "b"}));

    // A sound ZIP64 record holds the values: the older end record's damaged disk fields are not read.
    std::string damaged = zip64_bytes;
    // The older end record is the last structure in the file, hence the search from the back.
    // After its 4-byte signature come two 16-bit fields, the number of this disk at offset 4 and
    // the disk where the directory starts at offset 6; they now claim disks 7 and 3.
    const std::size_t end = damaged.rfind("PK\x05\x06");
    damaged[end + 4] = '\x07';
    damaged[end + 6] = '\x03';
    auto read = index("z64-damaged.zip", damaged, ArchiveFormat::zip);
    ASSERT_TRUE(read) << read.error().message << read.error().detail.value_or("");
    EXPECT_EQ(paths(*read), (std::vector<std::string>{"a", "b"}));
}

// The message is the same for all kinds of damage; the detail tells them apart. Unlike a refusal
// for size, damage also reports the file's path as its location.
TEST_F(ArchiveIndexTest, ZipDamageIsCorrupt) {
    const std::string good = build_zip({{.name = "a.txt", .data = "hello"}});
    struct Case {
        std::string label;
        std::string bytes;
        std::string detail;
    };
    std::string bad_signature = good;
    bad_signature[good.find("PK\x01\x02")] = 'Q';
    // An end record without a comment is 22 bytes long, so cutting 22 bytes removes exactly that
    // record. The last case is an end record and nothing else: it claims a 46-byte directory at
    // offset 0 that the file has no room for.
    const std::vector<Case> cases = {
        {"empty", "", "Could not find EOCD"},
        {"no end record", good.substr(0, good.size() - 22), "Could not find EOCD"},
        {"bad central record", bad_signature, "Invalid Central Directory header"},
        {"count beyond the directory", test_support::zip_end_record(3, 46, 0),
         "central directory lies outside the file"},
    };
    for (const auto& c : cases) {
        const auto built = index("bad.zip", c.bytes, ArchiveFormat::zip);
        ASSERT_FALSE(built) << c.label;
        EXPECT_EQ(built.error().code, core::ErrorCode::ArchiveCorrupt) << c.label;
        EXPECT_EQ(built.error().message, "The ZIP archive appears to be damaged.") << c.label;
        EXPECT_EQ(built.error().detail, std::optional<std::string>(c.detail)) << c.label;
        EXPECT_EQ(built.error().location, std::optional<std::string>((dir_ / "bad.zip").native())) << c.label;
    }
}

// TarDamagedHeaders refers to these entries by position and by number, so adding or moving one
// changes its offsets, warnings and counts. The 700 bytes of data fill more than one 512-byte
// block, which makes the reader step over two blocks to reach the header of "last.txt".
std::vector<TarFixtureEntry> tar_entries() {
    return {
        {.name = "docs/", .type = '5', .mode = 0755},
        {.name = "docs/a.txt", .data = "hello", .mode = 0100640},
        {.name = "link", .type = '2', .link = "docs/a.txt"},
        {.name = "hard", .type = '1', .link = "docs/a.txt"},
        {.name = "name-\xFF.bin", .data = std::string(700, 'x')},
        {.name = "last.txt", .data = "end"},
    };
}

TEST_F(ArchiveIndexTest, TarAndTarGzRows) {
    const std::string tar = build_tar(tar_entries());
    for (const auto& [name, bytes, format] :
         {std::tuple{"a.tar", tar, ArchiveFormat::tar},
          std::tuple{"a.tar.gz", testing::gzip_bytes(tar), ArchiveFormat::tar_gz}}) {
        const auto built = index(name, bytes, format);
        ASSERT_TRUE(built) << name << ": " << built.error().message;
        // The byte FF is not valid UTF-8, yet it stays as it is in a TAR path, whereas the ZIP
        // test above sees such bytes converted from code page 437.
        EXPECT_EQ(paths(*built),
                  (std::vector<std::string>{"docs", "docs/a.txt", "link", "hard", "name-\xFF.bin", "last.txt"}));
        const auto& rows = built->rows;
        EXPECT_TRUE(rows[0].is_dir);
        EXPECT_EQ(rows[1].size, 5u);
        // The header states 0100640; the file type bits are taken off and the permissions remain.
        // ZIP rows keep the type bits in their mode.
        EXPECT_EQ(rows[1].mode, std::optional<std::uint32_t>(0640));
        EXPECT_EQ(rows[1].modified_ms, std::optional<std::int64_t>(1'700'000'000'000));
        EXPECT_EQ(rows[1].packed_size, std::nullopt);
        EXPECT_TRUE(rows[2].is_symlink);
        EXPECT_EQ(rows[2].link_target, std::optional<std::string>("docs/a.txt"));
        EXPECT_TRUE(rows[3].is_hardlink);
        EXPECT_EQ(rows[3].link_target, std::optional<std::string>("docs/a.txt"));
        EXPECT_EQ(rows[4].size, 700u);
        // 5 + 700 + 3 bytes; the folder and the two links add nothing.
        EXPECT_EQ(built->total_uncompressed, 708u);
        EXPECT_TRUE(built->warnings.empty());
    }
}

TEST_F(ArchiveIndexTest, TarDamagedHeaders) {
    std::vector<std::size_t> header_at;
    const std::string tar = build_tar(tar_entries(), &header_at);
    // The first header damaged: nothing tells a TAR.
    std::string first = tar;
    first[header_at[0] + 1] ^= 0x5A;  // a name byte: the stated checksum no longer matches
    // A checksum mismatch in the first header is said as such, plain or compressed; a stream
    // that holds no header at all has no entries.
    for (const auto& [name, bytes, format, message] :
         {std::tuple{"first.tar", first, ArchiveFormat::tar, "The TAR archive header checksum is invalid."},
          std::tuple{"first.tar.gz", testing::gzip_bytes(first), ArchiveFormat::tar_gz,
                     "The TAR archive header checksum is invalid."},
          std::tuple{"text.tar", std::string(2048, 'x'), ArchiveFormat::tar,
                     "The TAR archive has no readable entries."}}) {
        const auto none = index(name, bytes, format);
        ASSERT_FALSE(none) << name;
        EXPECT_EQ(none.error().code, core::ErrorCode::ArchiveCorrupt) << name;
        EXPECT_EQ(none.error().message, message) << name;
        EXPECT_EQ(none.error().location, std::optional<std::string>((dir_ / name).native())) << name;
    }

    // A damaged header is passed over, as bsdtar does, with one warning that says where.
    for (const auto& [damaged, warning, kept] : {std::tuple{1u, "The archive is damaged after 'docs'.", 5u},
                                                 std::tuple{4u, "The archive is damaged after 'hard'.", 5u}}) {
        std::string bytes = tar;
        // Byte 150 lies inside the checksum field, bytes 148 to 155, so the entry's name and size
        // stay intact and the stated sum alone is wrong. The warning names the last entry read
        // before the damage: header 1 is "docs/a.txt", which follows "docs".
        bytes[header_at[damaged] + 150] ^= 0x5A;
        const auto read = index("damaged.tar", bytes, ArchiveFormat::tar);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(read->rows.size(), kept);
        EXPECT_EQ(read->warnings, std::vector<std::string>{warning});
    }

    // Counted while reading: one header more than the limit.
    const auto limited = build_archive_index(write("limit.tar", tar), ArchiveFormat::tar, std::nullopt, 5);
    ASSERT_FALSE(limited);
    EXPECT_EQ(limited.error().message, "The archive contains too many entries to open safely.");
    // A TAR does not declare its number of entries, so there is no count to report, unlike the
    // "entries=" detail of a ZIP.
    EXPECT_EQ(limited.error().detail, std::nullopt);
}

TEST_F(ArchiveIndexTest, TarTimesPastWhatMillisecondsHoldAreNoTime) {
    // A base-256 time field (first byte 0x80) stating the largest 88-bit value, checksum redone.
    std::string tar = build_tar({{.name = "far.txt", .data = "x"}});
    tar.replace(136, 12, std::string(1, '\x80') + std::string(11, '\xFF'));
    // The checksum is defined over the header with its own field read as eight spaces, so the
    // blanks have to go in after the time is changed and before the sum is taken.
    tar.replace(148, 8, "        ");
    unsigned sum = 0;
    // The cast matters: where char is signed, the FF bytes would count as -1 instead of 255 and
    // the sum would be wrong.
    for (std::size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(tar[i]);
    tar.replace(148, 8, test_support::tar_octal(sum, 7) + ' ');
    const auto built = index("far.tar", tar, ArchiveFormat::tar);
    ASSERT_TRUE(built) << built.error().message;
    ASSERT_EQ(built->rows.size(), 1u);
    EXPECT_EQ(built->rows[0].modified_ms, std::nullopt);
}

// The name inside the index comes from the archive's file name: a ".gz" ending is cut off in
// either case of letters, and ".out" is added where there is no such ending or where cutting it
// would leave an empty name.
TEST_F(ArchiveIndexTest, GzNamesAndSizes) {
    const std::string gz = testing::gzip_bytes(std::string(1234, 'q'));
    const auto report = index("Report.GZ", gz, ArchiveFormat::gz);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->rows.size(), 1u);
    EXPECT_EQ(report->rows[0].path, "Report");
    EXPECT_EQ(report->rows[0].size, 1234u);
    EXPECT_EQ(report->rows[0].packed_size, std::optional<std::uint64_t>(gz.size()));
    EXPECT_EQ(report->rows[0].mode, std::optional<std::uint32_t>(0644));
    EXPECT_TRUE(report->rows[0].modified_ms);
    EXPECT_EQ(report->total_uncompressed, 1234u);

    const auto data = index("data", gz, ArchiveFormat::gz);
    EXPECT_EQ(data->rows[0].path, "data.out");
    // A gzip file has at least 18 bytes, 10 of header and 8 of trailer. At 17 there is no room for
    // the stated size, and the entry is still listed, with size 0.
    const auto short_file = index("short.gz", gz.substr(0, 17), ArchiveFormat::gz);
    EXPECT_EQ(short_file->rows[0].size, 0u);
    const auto exact = index(".gz", gz, ArchiveFormat::gz);
    EXPECT_EQ(exact->rows[0].path, ".gz.out");

    const auto bad = index("bad.gz", "PK not gzip at all", ArchiveFormat::gz);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "The GZip file appears to be damaged.");
    EXPECT_EQ(bad.error().code, core::ErrorCode::ArchiveCorrupt);
}

TEST_F(ArchiveIndexTest, FormatsWithoutAReader) {
    // RAR is read by 7-Zip only: with none to be found it asks for one.
    write("a.rar", "Rar!\x1A\x07");
    // A search path that leads nowhere makes the result the same on machines with and without
    // 7-Zip.
    core::MapEnvironment no_7zip;
    no_7zip.set("PATH", "/nonexistent");
    const auto rar = build_archive_index(dir_ / "a.rar", ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries, no_7zip);
    ASSERT_FALSE(rar);
    EXPECT_EQ(rar.error().detail, std::optional<std::string>("install-7zip"));
    const auto missing = build_archive_index(dir_ / "gone.zip", ArchiveFormat::zip, std::nullopt, kMaxArchiveEntries);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
}

// Each rule is tried on the last value it accepts and the first it refuses. Rows are built by
// hand, so no archive of such a size is needed.
TEST(ArchiveLimits, EdgesOfEachRule) {
    const auto row = [](std::uint64_t size, std::optional<std::uint64_t> packed) {
        ArchiveIndexEntry entry;
        entry.name = "e";
        entry.size = size;
        entry.packed_size = packed;
        return entry;
    };
    EXPECT_TRUE(check_index_limits({row(kMaxEntrySize, 1 * kGiB)}));
    EXPECT_EQ(check_index_limits({row(kMaxEntrySize + 1, std::nullopt)}).error().detail,
              std::optional<std::string>("size-limit"));
    EXPECT_TRUE(check_index_limits({row(64 * kMiB, 1)}));  // the ratio rule starts above 64 MiB
    EXPECT_EQ(check_index_limits({row(64 * kMiB + 1, 1)}).error().detail,
              std::optional<std::string>("compression-ratio"));
    EXPECT_TRUE(check_index_limits({row(100'000 * kMiB / 1000, 100 * kMiB)}));
    EXPECT_TRUE(check_index_limits({row(100 * kMiB, 0)}));  // no packed size to compare
    // A folder's stated size is ignored, even one above the limit for a file.
    ArchiveIndexEntry folder = row(kMaxEntrySize + 1, std::nullopt);
    folder.is_dir = true;
    EXPECT_TRUE(check_index_limits({folder}));
    std::vector<ArchiveIndexEntry> four(4, row(kMaxEntrySize, std::nullopt));
    EXPECT_TRUE(check_index_limits(four));
    four.push_back(row(1, std::nullopt));
    EXPECT_EQ(check_index_limits(four).error().detail, std::optional<std::string>("total-size-limit"));
    EXPECT_EQ(check_index_limits(std::vector<ArchiveIndexEntry>(kMaxArchiveEntries + 1)).error().detail,
              std::optional<std::string>("entries=200001"));
}

// The month and day checks matter because ZIP dates can hold a zero there. 1 March 2000 shows that
// the leap day of a century year divisible by 400 is counted: 31 + 29 days after 1 January.
TEST(EntryText, CivilTimesAndNames) {
    EXPECT_EQ(civil_to_unix_ms(1970, 1, 1, 0, 0, 0), std::optional<std::int64_t>(0));
    EXPECT_EQ(civil_to_unix_ms(1969, 12, 31, 23, 59, 59), std::optional<std::int64_t>(-1000));
    EXPECT_EQ(civil_to_unix_ms(2000, 3, 1, 0, 0, 0), std::optional<std::int64_t>(951'868'800'000));
    EXPECT_EQ(civil_to_unix_ms(2024, 0, 1, 0, 0, 0), std::nullopt);
    EXPECT_EQ(civil_to_unix_ms(2024, 13, 1, 0, 0, 0), std::nullopt);
    EXPECT_EQ(civil_to_unix_ms(2024, 1, 0, 0, 0, 0), std::nullopt);
    EXPECT_EQ(civil_to_unix_ms(2024, 1, 32, 0, 0, 0), std::nullopt);
    // A year a listing made up, which would overflow the milliseconds.
    EXPECT_EQ(civil_to_unix_ms(20'244'444'444'444, 2, 29, 10, 1, 0), std::nullopt);
    EXPECT_EQ(decode_entry_name("caf\xC3\xA9"), "caf\xC3\xA9");
    // A name that is valid UTF-8 passes through unchanged; otherwise it is read as code page 437,
    // where FF is the no-break space, C2 A0 in UTF-8.
    EXPECT_EQ(decode_entry_name("\xFF"), "\xC2\xA0");
    EXPECT_EQ(decode_entry_name(""), "");
}

}  // namespace
}  // namespace tervane::archive
