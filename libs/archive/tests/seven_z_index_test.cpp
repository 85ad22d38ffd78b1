// 7z archives made by 7-Zip (when it is installed), listed beside `7zz l -slt` of the same file.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <zlib.h>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::seven_zip;

// Holds one block of the listing; a key that 7zz leaves out keeps its default, so an entry with no
// Modified line compares as second 0.
struct ListedFile {
    std::string path;
    std::uint64_t size = 0;
    bool folder = false;
    std::int64_t modified_s = 0;
};

// The file blocks of `7zz l -slt` (with the fixtures' password), after its "----------" line.
std::vector<ListedFile> listed_by_7zz(const fs::path& archive, const fs::path& folder) {
    // The password goes along for every archive, so the same call lists plain ones and those with
    // encrypted headers. If the run fails the result is empty, which the caller's row count check
    // then reports.
    const auto outcome = seven_zip({"l", "-slt", "-psecret", archive.native()}, folder);
    std::vector<ListedFile> files;
    if (!outcome || !outcome->succeeded()) return files;
    std::istringstream lines(outcome->standard_output);
    bool in_files = false;
    for (std::string line; std::getline(lines, line);) {
        // The archive's own block above the separator also has a "Path = " line, and reading it
        // would add a row for the archive itself. The separator has no " = " and drops out below.
        if (line == "----------") in_files = true;
        if (!in_files) continue;
        // Splitting at the first " = " keeps a later one in the value: "Path = a = b" gives key
        // "Path" and value "a = b".
        const auto eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        // A Path line opens a new entry, and the keys after it fill files.back() until the next
        // Path. The check below keeps back() from being called on an empty vector.
        if (key == "Path") files.push_back({value});
        if (files.empty()) continue;
        if (key == "Size") files.back().size = std::stoull(value);
        if (key == "Attributes") files.back().folder = value.starts_with("D");
        // "2024-02-29 10:11:12" is exactly 19 characters, with its fields at offsets 0, 5, 8, 11,
        // 14 and 17. Any fraction after that is ignored, and a shorter or empty value leaves
        // modified_s at 0.
        if (key == "Modified" && value.size() >= 19)
            files.back().modified_s = civil_to_unix_ms(std::stoi(value.substr(0, 4)), std::stoi(value.substr(5, 2)),
                                                       std::stoi(value.substr(8, 2)), std::stoi(value.substr(11, 2)),
                                                       std::stoi(value.substr(14, 2)), std::stoi(value.substr(17, 2)))
                                          .value_or(0) /
                                      1000;
    }
    return files;
}

// Builds one small source tree per test, from which make() creates archives with different
// switches and index() reads them back with the library under test.
class SevenZIndex : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the tests below need no
        // check of their own.
        if (!test_support::seven_zip_installed(dir_.path())) GTEST_SKIP() << "7zz is not installed";
        test_support::write_file(dir_ / "src" / "a.txt", "hello");
        test_support::write_file(dir_ / "src" / "docs" / "report.txt", std::string(5000, 'r'));
        test_support::write_file(dir_ / "src" / "tool.exe", std::string(3000, '\x90'));
        // An empty file and an empty folder have no packed data in a 7z archive, so the reader has
        // to tell them apart by the header alone.
        test_support::write_file(dir_ / "src" / "empty", "");
        fs::create_directories(dir_ / "src" / "empty-folder");
    }
    // EXPECT is used because gtest's ASSERT macros need a function returning void; the path is
    // therefore returned even when 7-Zip failed. Packing "." from src makes entry names relative
    // to it, such as "tool.exe".
    fs::path make(const std::string& name, const std::vector<std::string>& switches) {
        EXPECT_TRUE(test_support::seven_zip_add(dir_ / name, dir_ / "src", switches, {"."})) << name;
        return dir_ / name;
    }
    core::Result<ArchiveIndex> index(const fs::path& archive,
                                     const std::optional<std::string>& password = std::nullopt) {
        return build_archive_index(archive, ArchiveFormat::seven_z, password, kMaxArchiveEntries);
    }

    test_support::TempDir dir_;
};

// Rows are compared by position, so the index has to keep the order of 7-Zip's listing as well as
// its values.
TEST_F(SevenZIndex, RowsEqualTheListingOf7Zip) {
    const std::map<std::string, std::vector<std::string>> kinds = {
        {"copy.7z", {"-m0=Copy"}},
        {"lzma.7z", {"-m0=LZMA"}},
        {"lzma2.7z", {"-m0=LZMA2"}},
        {"bcj.7z", {"-m0=BCJ", "-m1=LZMA"}},
        {"ppmd.7z", {"-m0=PPMd"}},
        {"encrypted-data.7z", {"-psecret"}},
        {"encrypted-headers.7z", {"-psecret", "-mhe=on"}},
    };
    for (const auto& [name, switches] : kinds) {
        const fs::path archive = make(name, switches);
        // The password is passed for the unencrypted kinds too: an unneeded password must not make
        // an index fail.
        const auto built = index(archive, "secret");
        ASSERT_TRUE(built) << name << ": " << built.error().message << " " << built.error().detail.value_or("");
        const auto expected = listed_by_7zz(archive, dir_.path());
        // This has to stop the test on a mismatch, because the loop below indexes built->rows by
        // the length of the expected list.
        ASSERT_EQ(built->rows.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& row = built->rows[i];
            EXPECT_EQ(row.path, expected[i].path) << name;
            EXPECT_EQ(row.size, expected[i].size) << name << " " << row.path;
            EXPECT_EQ(row.is_dir, expected[i].folder) << name << " " << row.path;
            // Without this check a missing time would become 0 below and could match an expected
            // default of 0.
            ASSERT_TRUE(row.modified_ms) << name << " " << row.path;
            // The index holds milliseconds and the listing is read to whole seconds, so the row is
            // cut down: 1500 ms counts as second 1.
            EXPECT_EQ(row.modified_ms.value_or(0) / 1000, expected[i].modified_s) << name << " " << row.path;
            // The same mode is expected of every row, folders included.
            EXPECT_EQ(row.mode, std::optional<std::uint32_t>(0644)) << name << " " << row.path;
            EXPECT_TRUE(row.packed_size);
        }
        // The expectation is read from the archive's name, so a new kind made with a password
        // needs the "encrypted" prefix in the table above.
        EXPECT_EQ(built->has_encrypted_entries, name.starts_with("encrypted")) << name;
    }
}

// With -mhe=on the names and sizes are encrypted as well, so even listing needs the password. The
// detail strings tell a missing password from a wrong one.
TEST_F(SevenZIndex, PasswordsOfEncryptedHeaders) {
    const fs::path archive = make("he.7z", {"-psecret", "-mhe=on"});
    const auto none = index(archive);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, core::ErrorCode::ArchiveEncrypted);
    EXPECT_EQ(none.error().message, "This 7z archive is password-protected.");
    EXPECT_EQ(none.error().detail, std::optional<std::string>("password-required"));
    EXPECT_EQ(none.error().location, std::optional<std::string>(archive.native()));
    // An empty password counts as none given, not as a wrong one.
    EXPECT_EQ(index(archive, "").error().detail, std::optional<std::string>("password-required"));
    const auto wrong = index(archive, "wrong");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, "The archive password is incorrect.");
    EXPECT_EQ(wrong.error().detail, std::optional<std::string>("wrong-password"));

    // Without any password a checksum failure is damage.
    const fs::path plain = make("plain.7z", {});
    std::string bytes = test_support::read_file(plain);
    // A 7z header lies at the end of the file under a checksum, so inverting the third byte from
    // the end damages the header and not an entry's data.
    bytes[bytes.size() - 3] = static_cast<char>(~bytes[bytes.size() - 3]);
    test_support::write_file(plain, bytes);
    const auto damaged = index(plain);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().code, core::ErrorCode::ArchiveCorrupt);
    EXPECT_EQ(damaged.error().message, "The 7z archive appears to be damaged or uses an unsupported feature.");
}

TEST_F(SevenZIndex, TruncatedAndFlippedCopiesGiveErrors) {
    // Every byte of a plain archive; a sample of an encrypted one, whose key derivation is slow.
    for (const auto& [name, switches, stride] :
         {std::tuple{"plain.7z", std::vector<std::string>{}, 1},
          std::tuple{"he.7z", std::vector<std::string>{"-psecret", "-mhe=on"}, 61}}) {
        const fs::path archive = make(name, switches);
        const std::string bytes = test_support::read_file(archive);
        // A stride of 61 tries offsets 0, 61, 122 and so on, while 1 tries each byte. The intact
        // bytes stay in memory because the file is overwritten twice per step.
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(stride)) {
            test_support::write_file(archive, bytes.substr(0, at));
            // Any cut has to fail, since the header sits at the end and loses at least its last
            // byte. Offset 0 gives an empty file.
            EXPECT_FALSE(index(archive, "secret")) << name << " cut at " << at;
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(~flipped[at]);
            test_support::write_file(archive, flipped);
            const auto built = index(archive, "secret");
            // A flipped byte may lie in packed data, which listing does not need to decode, so
            // success is allowed here; a failure has to carry a message.
            if (!built) {
                EXPECT_FALSE(built.error().message.empty());
            }
        }
    }
}

// The archive with its (plain, -mhc=off) header's coder id replaced, and its checksums made good.
std::string with_coder(std::string archive, std::string_view from, std::string_view to) {
    // Reads little-endian by starting at the highest byte: 01 02 followed by six zeros gives
    // 0x0201. The unsigned char cast stops bytes from 0x80 up being sign-extended over the others.
    const auto u64_at = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(archive[at + i]);
        return value;
    };
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The fixed start of a 7z file is 32 bytes long. The header's offset, stored at 12, counts
    // from the end of those bytes, and its size follows at 20.
    const std::size_t header_at = 32 + u64_at(12);
    const std::size_t header_size = u64_at(20);
    // The search starts at the header so that equal bytes in the packed data are left alone.
    const std::size_t id_at = archive.find(from, header_at);
    if (id_at == std::string::npos) return {};
    // Both ids must have the same length, because header_size was read before and is not written
    // again.
    archive.replace(id_at, from.size(), to);
    const auto crc = [&](std::size_t at, std::size_t size) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(archive.data() + at), static_cast<uInt>(size)));
    };
    // The header checksum at 28 lies inside the 20 bytes from 12 to 31 that the checksum at 8
    // covers, so it has to be written first.
    put32(28, crc(header_at, header_size));
    put32(8, crc(12, 20));
    return archive;
}

// Filters over a compressor decode as 7-Zip decodes them; the methods that cannot are named as
// 7-Zip names them, never "unknown" or a safety limit.
TEST_F(SevenZIndex, FiltersDecodeAndOtherMethodsAreNamed) {
    struct Case {
        std::string name;
        std::vector<std::string> switches;
        std::string error;  // empty: decodes
    };
    const std::vector<Case> cases = {
        {"bcj", {"-m0=BCJ", "-m1=LZMA2"}, ""},
        {"arm", {"-m0=ARM", "-m1=LZMA2"}, ""},
        {"armt", {"-m0=ARMT", "-m1=LZMA2"}, ""},
        {"ppc", {"-m0=PPC", "-m1=LZMA2"}, ""},
        {"sparc", {"-m0=SPARC", "-m1=LZMA2"}, ""},
        {"ia64", {"-m0=IA64", "-m1=LZMA2"}, ""},
        {"arm64", {"-m0=ARM64", "-m1=LZMA2"}, ""},
        {"delta", {"-m0=Delta:4", "-m1=LZMA2"}, ""},
        {"copy", {"-m0=Copy", "-mhc=off"}, ""},
        {"bcj-copy", {"-m0=BCJ", "-m1=Copy"}, "BCJ"},
        {"ppmd", {"-m0=PPMd"}, "PPMD"},
        {"bzip2", {"-m0=BZip2"}, "BZip2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = make(c.name + ".7z", c.switches);
        const auto built = index(archive);
        // Indexing succeeds for methods that cannot be decoded too, since it reads the header; the
        // refusal is expected at extraction.
        ASSERT_TRUE(built) << built.error().message << " " << built.error().detail.value_or("");
        BoundedWriter sink(1 << 20);
        const auto copied = extract_archive_entry(*built, ExtractRequest{.entry_path = "tool.exe", .sink = sink});
        if (c.error.empty()) {
            ASSERT_TRUE(copied) << copied.error().message;
            EXPECT_EQ(sink.bytes(), std::string(3000, '\x90'));
        } else {
            ASSERT_FALSE(copied);
            // An archive with an unsupported method is intact, so the code must differ from the
            // one for a corrupt archive.
            EXPECT_EQ(copied.error().code, core::ErrorCode::ProviderUnsupported);
            EXPECT_EQ(copied.error().message, "Unsupported 7z compression method: " + c.error);
        }
    }
    // Methods of 7-Zip's other builds, set into a stored archive's plain header.
    const std::string stored = test_support::read_file(make("plain.7z", {"-m0=BCJ", "-m1=Copy", "-mhc=off"}));
    for (const auto& [id, name] : {std::pair{std::string_view("\x04\xF7\x11\x01"), "ZSTD"},
                                   std::pair{std::string_view("\x04\xF7\x11\x04"), "LZ4"}}) {
        // The replaced bytes are the id of the BCJ coder, which is why the stored archive is made
        // with that filter. Old and new ids are four bytes each.
        const std::string patched = with_coder(stored, "\x03\x03\x01\x03", id);
        ASSERT_FALSE(patched.empty());
        test_support::write_file(dir_ / "patched.7z", patched);
        const auto built = index(dir_ / "patched.7z");
        // Both checksums were rewritten, so the patched header passes as intact and the method
        // name can only be refused below.
        ASSERT_TRUE(built) << built.error().message;
        BoundedWriter sink(1 << 20);
        const auto copied = extract_archive_entry(*built, ExtractRequest{.entry_path = "a.txt", .sink = sink});
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().message, std::string("Unsupported 7z compression method: ") + name);
    }
}

}  // namespace
}  // namespace tervane::archive
