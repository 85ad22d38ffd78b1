// The archive preview: the size and format gates, the first 500 entries with the totals, ZIP
// entries refused for a password, code page 437 names, TAR headers, and 7z archives written by
// the real 7-Zip with encrypted headers and data.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/preview/archive_preview.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;
using test_support::build_tar;
using test_support::build_zip;
using test_support::TarFixtureEntry;
using test_support::ZipFixtureEntry;

// Bit 0 of a ZIP entry's general purpose flags marks its data as encrypted.
constexpr std::uint16_t kEncryptedFlag = 1;

// Shared helpers: preview writes the given bytes to a file and runs the archive preview on it, and
// preview_file does the same for a file already on disk. GoogleTest builds a new fixture for each
// test, so file names can be reused between tests.
class ArchivePreview : public ::testing::Test {
protected:
    // The size is taken from the disk and stays unset if that fails, so a base can also be made
    // for a file that doesn't exist.
    PreviewDocument base_for(const fs::path& file, std::optional<std::string> mime = std::nullopt) {
        PreviewDocument base = new_preview_document(PreviewStatus::ready, "archive", file.native(),
                                                    file.filename().native());
        std::error_code error;
        const auto size = fs::file_size(file, error);
        if (!error) base.size = size;
        base.mime = std::move(mime);
        return base;
    }
    PreviewDocument preview(std::string_view name, const std::string& bytes) {
        test_support::write_file(dir_ / name, bytes);
        return preview_file(dir_ / name);
    }
    PreviewDocument preview_file(const fs::path& file, std::optional<std::string> mime = std::nullopt) {
        return preview_archive_file(file.native(), base_for(file, std::move(mime)), not_cancelled_);
    }
    static const ArchiveContent& listing(const PreviewDocument& document) {
        // Returned when there is no archive content, so that a failing test reports the document's
        // message and goes on instead of dereferencing an empty optional. ADD_FAILURE is used
        // because the fatal assertions need a function returning void.
        static const ArchiveContent none;
        if (!document.content || !std::holds_alternative<ArchiveContent>(*document.content)) {
            ADD_FAILURE() << "no archive content: " << document.message.value_or("");
            return none;
        }
        return std::get<ArchiveContent>(*document.content);
    }
    static std::vector<std::string> names(const ArchiveContent& content) {
        std::vector<std::string> out;
        out.reserve(content.entries.size());
        for (const auto& entry : content.entries) out.push_back(entry.name);
        return out;
    }

    // Stays false throughout; the cancellation case passes a flag of its own.
    std::atomic<bool> not_cancelled_{false};
    test_support::TempDir dir_;
};

TEST_F(ArchivePreview, GatesBeforeAnyRead) {
    // Neither file exists: the size, the flag and the format answer without opening anything.
    PreviewDocument big = base_for(dir_ / "big.zip");
    // One byte past the limit, set by hand because there is no file to measure.
    big.size = kArchivePreviewSizeLimit + 1;
    const auto too_large = preview_archive_file((dir_ / "big.zip").native(), big, not_cancelled_);
    EXPECT_EQ(too_large.status, PreviewStatus::too_large);
    EXPECT_EQ(too_large.message, std::optional<std::string>("This archive is too large to list in the preview."));

    const std::atomic<bool> cancelled{true};
    const auto stopped = preview_archive_file((dir_ / "a.zip").native(), base_for(dir_ / "a.zip"), cancelled);
    EXPECT_EQ(stopped.status, PreviewStatus::cancelled);
    EXPECT_EQ(stopped.message, std::optional<std::string>("Preview was cancelled."));

    // The bytes are a valid plain TAR each time, so the refusal can't come from damaged contents;
    // the name alone decides.
    for (const char* name : {"a.tgz", "a.tar.gz", "a.gz", "a.rar"}) {
        const auto other = preview(name, build_tar({{.name = "a.txt", .data = "x"}}));
        EXPECT_EQ(other.status, PreviewStatus::unsupported) << name;
        EXPECT_EQ(other.message, std::optional<std::string>("This archive format is not supported in the preview."));
    }
    // The MIME type chooses the format of a file without the extension.
    test_support::write_file(dir_ / "bundle.bin", build_zip({{.name = "a.txt", .data = "x"}}));
    // The extension says nothing here, so the listing depends on the MIME type passed along.
    EXPECT_EQ(listing(preview_file(dir_ / "bundle.bin", "application/zip")).format, "zip");

    // No size is known for this path, so the size gate lets it through and the failure comes from
    // opening it. The detail is only checked for presence, not for its wording.
    const auto missing = preview_file(dir_ / "missing.zip");
    EXPECT_EQ(missing.status, PreviewStatus::error);
    EXPECT_EQ(missing.message, std::optional<std::string>("The archive could not be opened."));
    EXPECT_TRUE(missing.detail);
}

TEST_F(ArchivePreview, ZipListsTheFirst500InDirectoryOrder) {
    std::vector<ZipFixtureEntry> entries;
    entries.reserve(800);
    for (int i = 0; i < 800; ++i) entries.push_back({.name = "file-" + std::to_string(i) + ".txt", .data = "abc"});
    const auto document = preview("many.zip", build_zip(entries));
    ASSERT_EQ(document.status, PreviewStatus::ready);
    const auto& content = listing(document);
    // Must be an ASSERT: front and back below would be undefined on an empty list. The last name,
    // file-499.txt, then ties the limit to exactly 500 entries.
    ASSERT_EQ(content.entries.size(), kArchivePreviewEntries);
    EXPECT_EQ(content.entries.front().name, "file-0.txt");
    EXPECT_EQ(content.entries.back().name, "file-499.txt");
    // Counting goes on past the limit, so the total is 800 while 500 are listed. The cut is
    // flagged on the content as well as on the document.
    EXPECT_EQ(content.total_entries, 800u);
    EXPECT_TRUE(content.truncated);
    EXPECT_TRUE(document.truncated);
}

TEST_F(ArchivePreview, ZipEntriesNamesAndPasswords) {
    // Five entries, each for one rule: a folder, a file whose packed size differs from its data, a
    // name in code page 437, a folder ending in a backslash, and an encrypted file.
    const auto document = preview("mixed.zip", build_zip({
                                                   {.name = "docs/"},
                                                   {.name = "docs/a.txt", .data = "hello", .packed_size = 3},
                                                   {.name = "caf\x82.txt", .data = "x"},
                                                   {.name = "win\\dir\\"},
                                                   {.name = "secret.txt", .data = "s", .flags = kEncryptedFlag},
                                               }));
    ASSERT_EQ(document.status, PreviewStatus::ready);
    const auto& content = listing(document);
    // Byte 0x82 is é in code page 437 and comes out as UTF-8. The backslashes are kept as written,
    // and secret.txt is missing because it needs a password.
    EXPECT_EQ(names(content), (std::vector<std::string>{"docs/", "docs/a.txt", "caf\u00e9.txt", "win\\dir\\"}));
    EXPECT_TRUE(content.entries[0].is_dir);
    EXPECT_FALSE(content.entries[1].is_dir);
    EXPECT_EQ(content.entries[1].size, 5u);
    // The fixture states 3 for five bytes of data, which shows that the value is taken from the
    // archive's records and not worked out from the contents.
    EXPECT_EQ(content.entries[1].compressed_size, std::optional<std::uint64_t>(3));
    EXPECT_TRUE(content.entries[3].is_dir);
    // The withheld entry still counts: four listed out of five makes the listing truncated,
    // although the limit of 500 is far away.
    EXPECT_EQ(content.total_entries, 5u);
    EXPECT_TRUE(content.truncated);

    // Every file needs a password: an empty list would hide why.
    const auto locked = preview("locked.zip", build_zip({
                                                  {.name = "folder/"},
                                                  {.name = "folder/a.txt", .data = "a", .flags = kEncryptedFlag},
                                                  {.name = "b.txt", .data = "b", .flags = kEncryptedFlag},
                                              }));
    EXPECT_EQ(locked.status, PreviewStatus::encrypted);
    EXPECT_EQ(locked.message, std::optional<std::string>("This ZIP archive is password-protected."));

    // The counterpart to the locked archive: with no entries at all, an empty list is the right
    // answer and nothing was left out.
    const auto empty = preview("empty.zip", build_zip({}));
    ASSERT_EQ(empty.status, PreviewStatus::ready);
    EXPECT_TRUE(listing(empty).entries.empty());
    EXPECT_EQ(listing(empty).total_entries, 0u);
    EXPECT_FALSE(listing(empty).truncated);

    // Begins with the signature of a ZIP local file header, but only plain text follows.
    const auto damaged = preview("damaged.zip", "PK\x03\x04 not really a zip");
    EXPECT_EQ(damaged.status, PreviewStatus::corrupt);
    EXPECT_EQ(damaged.message, std::optional<std::string>("The ZIP archive appears to be damaged."));
    EXPECT_TRUE(damaged.detail);
}

TEST_F(ArchivePreview, TarHeaders) {
    // 124 characters, more than the 100 bytes of a TAR header's name field. The GNU 'L' record
    // below carries the whole name, and the header after it only the first 100 characters.
    const std::string long_name = std::string(120, 'n') + ".txt";
    const auto document = preview("a.tar", build_tar({
                                               {.name = "docs", .type = '5'},
                                               {.name = "docs/a.txt", .data = "hello"},
                                               {.name = "././@LongLink", .data = long_name + '\0', .type = 'L'},
                                               {.name = long_name.substr(0, 100), .data = "long"},
                                           }));
    ASSERT_EQ(document.status, PreviewStatus::ready) << document.message.value_or("");
    const auto& content = listing(document);
    EXPECT_EQ(content.format, "tar");
    // Four records give three entries, because the 'L' record only names the one that follows. The
    // ASSERT guards the indexing below.
    ASSERT_EQ(content.entries.size(), 3u);
    EXPECT_TRUE(content.entries[0].is_dir);
    EXPECT_EQ(content.entries[1].size, 5u);
    // TAR doesn't compress its entries, so no packed size is reported.
    EXPECT_EQ(content.entries[1].compressed_size, std::nullopt);
    EXPECT_EQ(content.entries[2].name, long_name);
    EXPECT_EQ(content.total_entries, 3u);
    EXPECT_FALSE(content.truncated);

    std::vector<TarFixtureEntry> many;
    many.reserve(600);
    for (int i = 0; i < 600; ++i) many.push_back({.name = "f" + std::to_string(i)});
    const auto& capped = listing(preview("many.tar", build_tar(many)));
    EXPECT_EQ(capped.entries.size(), kArchivePreviewEntries);
    EXPECT_EQ(capped.total_entries, 600u);
    EXPECT_TRUE(capped.truncated);

    std::string bad_checksum = build_tar({{.name = "a.txt", .data = "x"}});
    // Turns the '.' of a.txt (0x2E) into 't' (0x74), which raises the sum of the header bytes by
    // 70.
    bad_checksum[1] ^= 0x5A;  // a name byte: the stated checksum no longer matches
    struct Case {
        const char* label;
        std::string bytes;
        const char* message;
    };
    // Both cases count as corrupt but carry different messages: 100 bytes can't hold a 512-byte
    // header, while the second has a full header that contradicts its checksum.
    const Case damaged[] = {
        {"shorter than a header", std::string(100, 'x'), "The TAR archive appears to be damaged."},
        {"first checksum wrong", bad_checksum, "The TAR archive header checksum is invalid."},
    };
    // The cases share one file name, so the label is what tells them apart in a failure.
    for (const auto& c : damaged) {
        const auto answer = preview("damaged.tar", c.bytes);
        EXPECT_EQ(answer.status, PreviewStatus::corrupt) << c.label;
        EXPECT_EQ(answer.message, std::optional<std::string>(c.message)) << c.label;
    }
    // Two zero blocks and nothing else: an empty archive, not a damaged one.
    const auto empty = preview("empty.tar", std::string(1024, '\0'));
    ASSERT_EQ(empty.status, PreviewStatus::ready) << empty.message.value_or("");
    EXPECT_EQ(listing(empty).total_entries, 0u);
}

class SevenZPreview : public ArchivePreview {
protected:
    // Without the 7zz program these tests are skipped, not failed. GTEST_SKIP returns at once, so
    // the source files are written only when they will be used.
    void SetUp() override {
        if (!test_support::seven_zip_installed(dir_.path())) GTEST_SKIP() << "7zz is not installed";
        test_support::write_file(dir_ / "src" / "a.txt", "hello");
        test_support::write_file(dir_ / "src" / "docs" / "report.txt", std::string(5000, 'r'));
    }
    // The default names pack a.txt and the folder docs with its report, which makes three entries.
    // With "-psecret" among the switches the archive is encrypted.
    fs::path make(const std::string& name, const std::vector<std::string>& switches,
                  const std::vector<std::string>& names = {"a.txt", "docs"}) {
        // EXPECT rather than ASSERT, since the function returns a value; the test goes on with the
        // path even if packing failed.
        EXPECT_TRUE(test_support::seven_zip_add(dir_ / name, dir_ / "src", switches, names)) << name;
        return dir_ / name;
    }
};

TEST_F(SevenZPreview, ListsAndRefuses) {
    const auto document = preview_file(make("plain.7z", {"-m0=LZMA2"}));
    ASSERT_EQ(document.status, PreviewStatus::ready) << document.message.value_or("");
    const auto& content = listing(document);
    EXPECT_EQ(content.format, "7z");
    EXPECT_EQ(content.total_entries, 3u);
    EXPECT_FALSE(content.truncated);
    // Sorted before comparing, so the test doesn't depend on the order in which 7-Zip stores
    // entries.
    std::vector<std::string> listed = names(content);
    std::ranges::sort(listed);
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "docs", "docs/report.txt"}));
    for (const auto& entry : content.entries) {
        // Holds for all three entries: docs must be a folder, and the other two must not be.
        EXPECT_EQ(entry.is_dir, entry.name == "docs") << entry.name;
        if (entry.name == "docs/report.txt") {
            EXPECT_EQ(entry.size, 5000u);
        }
    }

    // -mhe=on encrypts the headers too, so not even the names can be read. This gets a different
    // message from encrypted data behind readable headers.
    const auto headers = preview_file(make("headers.7z", {"-psecret", "-mhe=on"}));
    EXPECT_EQ(headers.status, PreviewStatus::encrypted);
    EXPECT_EQ(headers.message, std::optional<std::string>("This 7z archive is password-protected."));

    // Only a.txt is packed, which makes the encrypted file the first entry.
    const auto data = preview_file(make("data.7z", {"-psecret"}, {"a.txt"}));
    EXPECT_EQ(data.status, PreviewStatus::encrypted);
    EXPECT_EQ(data.message, std::optional<std::string>("This 7z archive contains encrypted entries."));
    // Only the first entry is looked at; here it is the folder, which holds no data.
    EXPECT_EQ(listing(preview_file(make("folder-first.7z", {"-psecret"}))).total_entries, 3u);

    // The six signature bytes of a 7z file followed by text, so the format is recognised but the
    // header is not valid.
    test_support::write_file(dir_ / "damaged.7z", "7z\xBC\xAF\x27\x1C not the rest");
    const auto damaged = preview_file(dir_ / "damaged.7z");
    EXPECT_EQ(damaged.status, PreviewStatus::corrupt);
    EXPECT_EQ(damaged.message, std::optional<std::string>("The 7z archive appears to be damaged."));
    EXPECT_TRUE(damaged.detail);
}

}  // namespace
}  // namespace tervane::preview
