// Entries of every format streamed through the one copy loop: chunk sizes, checks, folders,
// passwords, damage and archives that understate their sizes.
#include <gtest/gtest.h>

#include <fstream>

#include "gzip_fixture.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::build_tar;
using test_support::TarFixtureEntry;
using testing::gzip_bytes;

constexpr std::size_t kEntrySize = 300 * 1024;

// Records every write, so the chunks can be checked.
class RecordingSink final : public ByteSink {
public:
    core::Expected<void, core::IoError> write_all(std::string_view bytes) override {
        writes.push_back(bytes.size());
        data += bytes;
        return {};
    }
    core::Expected<void, core::IoError> flush() override {
        ++flushes;
        return {};
    }
    std::vector<std::size_t> writes;
    std::string data;
    int flushes = 0;
};

std::string patterned(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return out;
}

class EntryExtraction : public ::testing::Test {
protected:
    void SetUp() override {
        seven_zip_ = test_support::seven_zip_installed(dir_.path());
        test_support::write_file(dir_ / "src" / "big.bin", content_);
        test_support::write_file(dir_ / "src" / "docs" / "a.txt", "alpha");
        fs::create_directories(dir_ / "src" / "empty-folder");
    }

    core::Result<ArchiveIndex> index(const fs::path& archive, ArchiveFormat format,
                                     const std::optional<std::string>& password = std::nullopt) {
        return build_archive_index(archive, format, password, kMaxArchiveEntries);
    }
    fs::path write(std::string_view name, const std::string& bytes) {
        test_support::write_file(dir_ / name, bytes);
        return dir_ / name;
    }
    fs::path made_by_7zip(std::string_view name, const std::vector<std::string>& switches,
                          const std::vector<std::string>& names = {"big.bin", "docs", "empty-folder"}) {
        EXPECT_TRUE(test_support::seven_zip_add(dir_ / name, dir_ / "src", switches, names)) << name;
        return dir_ / name;
    }
    // One archive of each format holding big.bin (and, where the format has folders, docs/a.txt).
    std::vector<std::pair<fs::path, ArchiveFormat>> every_format() {
        std::vector<std::pair<fs::path, ArchiveFormat>> out;
        const std::string tar = build_tar({{.name = "docs/", .type = '5'},
                                           {.name = "docs/a.txt", .data = "alpha"},
                                           {.name = "big.bin", .data = content_}});
        out.emplace_back(write("a.tar", tar), ArchiveFormat::tar);
        out.emplace_back(write("a.tar.gz", gzip_bytes(tar)), ArchiveFormat::tar_gz);
        out.emplace_back(write("big.bin.gz", gzip_bytes(content_)), ArchiveFormat::gz);
        if (seven_zip_) {
            out.emplace_back(made_by_7zip("a.zip", {"-tzip"}), ArchiveFormat::zip);
            out.emplace_back(made_by_7zip("stored.zip", {"-tzip", "-mx0"}), ArchiveFormat::zip);
            out.emplace_back(made_by_7zip("a.7z", {}), ArchiveFormat::seven_z);
            out.emplace_back(made_by_7zip("copy.7z", {"-m0=Copy"}), ArchiveFormat::seven_z);
            out.emplace_back(made_by_7zip("bcj.7z", {"-m0=BCJ", "-m1=LZMA"}), ArchiveFormat::seven_z);
        }
        return out;
    }

    test_support::TempDir dir_;
    std::string content_ = patterned(kEntrySize);
    bool seven_zip_ = false;
};

TEST_F(EntryExtraction, EveryFormatStreamsInChunksOfAtMost128KiB) {
    for (const auto& [archive, format] : every_format()) {
        auto built = index(archive, format);
        ASSERT_TRUE(built) << archive << ": " << built.error().message;
        RecordingSink sink;
        std::uint64_t progressed = 0;
        int checks = 0;
        auto copied = extract_archive_entry(*built, {.entry_path = "big.bin",
                                                     .sink = sink,
                                                     .progress = [&](std::uint64_t n) { progressed += n; },
                                                     .check = [&]() -> core::Result<void> {
                                                         ++checks;
                                                         return {};
                                                     }});
        ASSERT_TRUE(copied) << archive << ": " << copied.error().message << " " << copied.error().detail.value_or("");
        EXPECT_EQ(*copied, kEntrySize) << archive;
        EXPECT_EQ(progressed, 307'200u) << archive;
        EXPECT_TRUE(sink.data == content_) << archive;
        for (const auto size : sink.writes) EXPECT_LE(size, kCopyChunkSize) << archive;
        EXPECT_EQ(sink.flushes, 1) << archive;
        EXPECT_GE(checks, 3) << archive;  // before the first read and after each chunk
    }
}

TEST_F(EntryExtraction, ACheckThatFailsAtOnceWritesNothing) {
    for (const auto& [archive, format] : every_format()) {
        auto built = index(archive, format);
        ASSERT_TRUE(built) << archive;
        RecordingSink sink;
        auto copied = extract_archive_entry(
            *built,
            {.entry_path = "big.bin", .sink = sink, .check = [] {
                 return core::Result<void>(core::fail(core::ErrorCode::Cancelled, "The operation was cancelled."));
             }});
        ASSERT_FALSE(copied) << archive;
        EXPECT_EQ(copied.error().code, core::ErrorCode::Cancelled) << archive;
        EXPECT_TRUE(sink.writes.empty()) << archive;
        EXPECT_EQ(sink.flushes, 0) << archive;
    }
}

TEST_F(EntryExtraction, FoldersGiveNothingAndPathsAreNormalised) {
    for (const auto& [archive, format] : every_format()) {
        if (format == ArchiveFormat::gz) continue;
        auto built = index(archive, format);
        ASSERT_TRUE(built) << archive;
        RecordingSink sink;
        bool called = false;
        auto folder = extract_archive_entry(*built, {.entry_path = "docs",
                                                     .sink = sink,
                                                     .progress = [&](std::uint64_t) { called = true; },
                                                     .check = [&]() -> core::Result<void> {
                                                         called = true;
                                                         return {};
                                                     }});
        ASSERT_TRUE(folder) << archive;
        EXPECT_EQ(*folder, 0u);
        EXPECT_FALSE(called);
        EXPECT_EQ(sink.flushes, 0);

        RecordingSink file;
        const auto copied = extract_archive_entry(*built, {.entry_path = "\\docs\\a.txt", .sink = file});
        ASSERT_TRUE(copied) << archive << ": " << copied.error().message;
        EXPECT_EQ(file.data, "alpha") << archive;
        RecordingSink none;
        EXPECT_EQ(extract_archive_entry(*built, {.entry_path = "docs/missing.txt", .sink = none}).error().message,
                  "The archive entry could not be found.");
    }
}

TEST_F(EntryExtraction, BoundedWriterTakesItsLimitAndRefusesOneByteMore) {
    const std::string tar = build_tar(
        {{.name = "4096", .data = std::string(4096, 'a')}, {.name = "4097", .data = std::string(4097, 'b')}});
    auto built = index(write("bounded.tar", tar), ArchiveFormat::tar);
    ASSERT_TRUE(built);
    BoundedWriter exact(4096);
    EXPECT_EQ(*extract_archive_entry(*built, {.entry_path = "4096", .sink = exact}), 4096u);
    EXPECT_EQ(exact.bytes().size(), 4096u);
    BoundedWriter over(4096);
    const auto refused = extract_archive_entry(*built, {.entry_path = "4097", .sink = over});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().detail, std::optional<std::string>("entry exceeds in-memory limit"));
    EXPECT_TRUE(over.bytes().empty());  // a write is taken whole or not at all
}

TEST_F(EntryExtraction, TarLinksGiveTheirTargets) {
    const std::string tar = build_tar({{.name = "target.txt", .data = "the target's data"},
                                       {.name = "soft", .type = '2', .link = "target.txt"},
                                       {.name = "hard", .type = '1', .link = "target.txt"}});
    auto built = index(write("links.tar", tar), ArchiveFormat::tar);
    ASSERT_TRUE(built);
    RecordingSink soft;
    EXPECT_EQ(*extract_archive_entry(*built, {.entry_path = "soft", .sink = soft}), 10u);
    EXPECT_EQ(soft.data, "target.txt");
    // A hard link has no data of its own: it gives its target member's.
    RecordingSink hard;
    EXPECT_EQ(*extract_archive_entry(*built, {.entry_path = "hard", .sink = hard}), 17u);
    EXPECT_EQ(hard.data, "the target's data");
}

TEST_F(EntryExtraction, OneCursorServesEntriesInAnyOrder) {
    // A repeated path gives its first member's data, whether the cursor stands before or after it.
    const std::string tar = build_tar({{.name = "a", .data = "first a"},
                                       {.name = "b", .data = "bee"},
                                       {.name = "hard", .type = '1', .link = "a"},
                                       {.name = "a", .data = "second a"},
                                       {.name = "c", .data = "sea"}});
    std::vector<std::pair<fs::path, ArchiveFormat>> archives = {
        {write("c.tar", tar), ArchiveFormat::tar}, {write("c.tar.gz", gzip_bytes(tar)), ArchiveFormat::tar_gz}};
    if (seven_zip_) archives.emplace_back(made_by_7zip("c.zip", {"-tzip"}), ArchiveFormat::zip);
    for (const auto& [archive, format] : archives) {
        auto built = index(archive, format);
        ASSERT_TRUE(built) << archive;
        EntryCursor cursor;
        const auto read = [&](std::string_view path) {
            RecordingSink sink;
            const auto got = extract_archive_entry(*built, {.entry_path = path, .sink = sink, .cursor = &cursor});
            return got ? sink.data : got.error().message;
        };
        if (format == ArchiveFormat::zip) {
            EXPECT_EQ(read("docs/a.txt"), "alpha");
            EXPECT_EQ(read("big.bin"), content_);
            EXPECT_EQ(read("docs/a.txt"), "alpha");
            // Rows read ahead: one passed over, then taken out of turn, then announced again.
            const auto* big = find_archive_entry(*built, "big.bin");
            const auto* small = find_archive_entry(*built, "docs/a.txt");
            cursor.read_ahead(*built, {big, small});
            EXPECT_EQ(read("docs/a.txt"), "alpha");
            EXPECT_EQ(read("big.bin"), content_);
            cursor.read_ahead(*built, {small, big});
            EXPECT_EQ(read("docs/a.txt"), "alpha");
            EXPECT_EQ(read("big.bin"), content_);
            continue;
        }
        EXPECT_EQ(read("b"), "bee") << archive;
        EXPECT_EQ(read("c"), "sea");
        EXPECT_EQ(read("a"), "first a");
        EXPECT_EQ(read("hard"), "first a");
        EXPECT_EQ(read("b"), "bee");
        EXPECT_EQ(read("missing"), "The archive entry could not be found.");
        EXPECT_EQ(read("c"), "sea");
    }
}

TEST_F(EntryExtraction, DamagedGzipIsCorrupt) {
    std::string gz = gzip_bytes(std::string(100000, 'z') + patterned(5000));
    for (std::size_t i = 20; i < 60; ++i) gz[i] = static_cast<char>(gz[i] ^ 0x5A);
    auto built = index(write("damaged.txt.gz", gz), ArchiveFormat::gz);
    ASSERT_TRUE(built);
    RecordingSink sink;
    const auto failed = extract_archive_entry(*built, {.entry_path = "damaged.txt", .sink = sink});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::ArchiveCorrupt);
    EXPECT_EQ(failed.error().message, "The GZip file appears to be damaged.");
    EXPECT_TRUE(failed.error().detail.has_value());

    // Two members read as one stream, as gunzip reads them.
    auto joined = index(write("joined.gz", gzip_bytes("first ") + gzip_bytes("second")), ArchiveFormat::gz);
    ASSERT_TRUE(joined);
    RecordingSink both;
    ASSERT_TRUE(extract_archive_entry(*joined, {.entry_path = "joined", .sink = both}));
    EXPECT_EQ(both.data, "first second");
}

TEST_F(EntryExtraction, ZipPasswordsAesAndZipCrypto) {
    if (!seven_zip_) GTEST_SKIP() << "7zz is not installed";
    for (const auto* method : {"-mem=AES256", "-mem=ZipCrypto"}) {
        const auto archive = made_by_7zip(std::string("enc") + (method[5] == 'A' ? "-aes" : "-zc") + ".zip",
                                          {"-tzip", "-psecret", method});
        auto built = index(archive, ArchiveFormat::zip);
        ASSERT_TRUE(built) << method;
        for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
            RecordingSink sink;
            const auto refused = extract_archive_entry(*built,
                                                       {.entry_path = "docs/a.txt", .password = none, .sink = sink});
            ASSERT_FALSE(refused) << method;
            EXPECT_EQ(refused.error().code, core::ErrorCode::ArchiveEncrypted);
            EXPECT_EQ(refused.error().message, "'docs/a.txt' is encrypted. Enter a password to continue.");
            EXPECT_EQ(refused.error().detail, std::optional<std::string>("password-required"));
        }
        RecordingSink wrong;
        const auto refused = extract_archive_entry(*built,
                                                   {.entry_path = "big.bin", .password = "nope", .sink = wrong});
        ASSERT_FALSE(refused) << method;
        EXPECT_EQ(refused.error().message, "The archive password is incorrect.") << method;
        EXPECT_EQ(refused.error().detail, std::optional<std::string>("wrong-password")) << method;
        // ZipCrypto's one-byte check lets about one wrong password in 256 through to the data: those
        // are wrong passwords too, not damaged entries.
        for (int attempt = 0; attempt < 1500 && method[5] == 'Z'; ++attempt) {
            RecordingSink sink;
            const auto guessed = extract_archive_entry(
                *built, {.entry_path = "big.bin", .password = "guess" + std::to_string(attempt), .sink = sink});
            ASSERT_FALSE(guessed) << attempt;
            ASSERT_EQ(guessed.error().detail, std::optional<std::string>("wrong-password"))
                << attempt << ": " << guessed.error().message;
        }
        RecordingSink right;
        const auto copied = extract_archive_entry(*built,
                                                  {.entry_path = "big.bin", .password = "secret", .sink = right});
        ASSERT_TRUE(copied) << method << ": " << copied.error().message << " " << copied.error().detail.value_or("");
        EXPECT_TRUE(right.data == content_) << method;
    }
}

TEST_F(EntryExtraction, SevenZPasswordsAndSolidFolders) {
    if (!seven_zip_) GTEST_SKIP() << "7zz is not installed";
    // One solid folder: the second file is reached by decoding the first and dropping it.
    const auto archive = made_by_7zip("solid.7z", {"-psecret", "-ms=on"});
    auto built = index(archive, ArchiveFormat::seven_z, "secret");
    ASSERT_TRUE(built);
    RecordingSink right;
    ASSERT_TRUE(extract_archive_entry(*built, {.entry_path = "docs/a.txt", .password = "secret", .sink = right}));
    EXPECT_EQ(right.data, "alpha");
    RecordingSink none;
    EXPECT_EQ(extract_archive_entry(*built, {.entry_path = "big.bin", .sink = none}).error().detail,
              std::optional<std::string>("password-required"));
    RecordingSink wrong;
    EXPECT_EQ(
        extract_archive_entry(*built, {.entry_path = "big.bin", .password = "nope", .sink = wrong}).error().detail,
        std::optional<std::string>("wrong-password"));
}

// Flips bytes inside the stored data of `name`, which must appear once in the file.
void damage_after(const fs::path& archive, std::string_view marker) {
    std::string bytes = test_support::read_file(archive);
    const auto at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at + marker.size() + 100] = static_cast<char>(bytes[at + marker.size() + 100] ^ 0xFF);
    test_support::write_file(archive, bytes);
}

TEST_F(EntryExtraction, DamagedDataFailsInEveryCheckedFormat) {
    if (!seven_zip_) GTEST_SKIP() << "7zz is not installed";
    const auto zip = made_by_7zip("crc.zip", {"-tzip", "-mx0"}, {"big.bin", "docs"});
    damage_after(zip, "big.bin");
    const auto seven = made_by_7zip("crc.7z", {"-m0=Copy"}, {"big.bin"});
    damage_after(seven, "7z\xBC\xAF\x27\x1C");
    for (const auto& [archive, format] :
         std::vector<std::pair<fs::path, ArchiveFormat>>{{zip, ArchiveFormat::zip}, {seven, ArchiveFormat::seven_z}}) {
        auto built = index(archive, format);
        ASSERT_TRUE(built) << archive;
        RecordingSink sink;
        const auto failed = extract_archive_entry(*built, {.entry_path = "big.bin", .sink = sink});
        ASSERT_FALSE(failed) << archive;
        if (format == ArchiveFormat::zip) {
            EXPECT_EQ(failed.error().code, core::ErrorCode::ArchiveCorrupt);
            EXPECT_EQ(failed.error().message, "The archive entry 'big.bin' is damaged.");
            EXPECT_EQ(failed.error().location, std::optional<std::string>(zip.native()));
            // Read ahead, the damage fails the entry the same way, and the next is whole.
            EntryCursor cursor;
            cursor.read_ahead(*built,
                              {find_archive_entry(*built, "big.bin"), find_archive_entry(*built, "docs/a.txt")});
            RecordingSink ahead;
            EXPECT_EQ(extract_archive_entry(*built, {.entry_path = "big.bin", .sink = ahead, .cursor = &cursor}),
                      failed);
            RecordingSink next;
            ASSERT_TRUE(extract_archive_entry(*built, {.entry_path = "docs/a.txt", .sink = next, .cursor = &cursor}));
            EXPECT_EQ(next.data, "alpha");
        }
    }
    // A TAR cut short inside an entry: the listing says where, the entry is corrupt by name.
    const std::string tar = build_tar({{.name = "a.txt", .data = "a"}, {.name = "big.bin", .data = content_}});
    const auto cut = write("cut.tar", tar.substr(0, tar.size() / 2));
    auto built = index(cut, ArchiveFormat::tar);
    ASSERT_TRUE(built) << built.error().message;
    EXPECT_EQ(built->warnings, std::vector<std::string>{"The archive is damaged after 'big.bin'."});
    RecordingSink sink;
    const auto failed = extract_archive_entry(*built, {.entry_path = "big.bin", .sink = sink});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::ArchiveCorrupt);
    EXPECT_EQ(failed.error().message, "The archive entry 'big.bin' is damaged.");
}

}  // namespace
}  // namespace tervane::archive
