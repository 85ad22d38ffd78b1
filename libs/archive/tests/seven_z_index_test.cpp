// 7z archives made by 7-Zip (when it is installed), listed beside `7zz l -slt` of the same file.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::seven_zip;

struct ListedFile {
    std::string path;
    std::uint64_t size = 0;
    bool folder = false;
    std::int64_t modified_s = 0;
};

// The file blocks of `7zz l -slt` (with the fixtures' password), after its "----------" line.
std::vector<ListedFile> listed_by_7zz(const fs::path& archive, const fs::path& folder) {
    const auto outcome = seven_zip({"l", "-slt", "-psecret", archive.native()}, folder);
    std::vector<ListedFile> files;
    if (!outcome || !outcome->succeeded()) return files;
    std::istringstream lines(outcome->standard_output);
    bool in_files = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "----------") in_files = true;
        if (!in_files) continue;
        const auto eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        if (key == "Path") files.push_back({value});
        if (files.empty()) continue;
        if (key == "Size") files.back().size = std::stoull(value);
        if (key == "Attributes") files.back().folder = value.starts_with("D");
        if (key == "Modified" && value.size() >= 19)
            files.back().modified_s = civil_to_unix_ms(std::stoi(value.substr(0, 4)), std::stoi(value.substr(5, 2)),
                                                       std::stoi(value.substr(8, 2)), std::stoi(value.substr(11, 2)),
                                                       std::stoi(value.substr(14, 2)), std::stoi(value.substr(17, 2)))
                                          .value_or(0) /
                                      1000;
    }
    return files;
}

class SevenZIndex : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::seven_zip_installed(dir_.path())) GTEST_SKIP() << "7zz is not installed";
        test_support::write_file(dir_ / "src" / "a.txt", "hello");
        test_support::write_file(dir_ / "src" / "docs" / "report.txt", std::string(5000, 'r'));
        test_support::write_file(dir_ / "src" / "tool.exe", std::string(3000, '\x90'));
        test_support::write_file(dir_ / "src" / "empty", "");
        fs::create_directories(dir_ / "src" / "empty-folder");
    }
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
        const auto built = index(archive, "secret");
        ASSERT_TRUE(built) << name << ": " << built.error().message << " " << built.error().detail.value_or("");
        const auto expected = listed_by_7zz(archive, dir_.path());
        ASSERT_EQ(built->rows.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& row = built->rows[i];
            EXPECT_EQ(row.path, expected[i].path) << name;
            EXPECT_EQ(row.size, expected[i].size) << name << " " << row.path;
            EXPECT_EQ(row.is_dir, expected[i].folder) << name << " " << row.path;
            ASSERT_TRUE(row.modified_ms) << name << " " << row.path;
            EXPECT_EQ(row.modified_ms.value_or(0) / 1000, expected[i].modified_s) << name << " " << row.path;
            EXPECT_EQ(row.mode, std::optional<std::uint32_t>(0644)) << name << " " << row.path;
            EXPECT_TRUE(row.packed_size);
        }
        EXPECT_EQ(built->has_encrypted_entries, name.starts_with("encrypted")) << name;
    }
}

TEST_F(SevenZIndex, PasswordsOfEncryptedHeaders) {
    const fs::path archive = make("he.7z", {"-psecret", "-mhe=on"});
    const auto none = index(archive);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, core::ErrorCode::ArchiveEncrypted);
    EXPECT_EQ(none.error().message, "This 7z archive is password-protected.");
    EXPECT_EQ(none.error().detail, std::optional<std::string>("password-required"));
    EXPECT_EQ(none.error().location, std::optional<std::string>(archive.native()));
    EXPECT_EQ(index(archive, "").error().detail, std::optional<std::string>("password-required"));
    const auto wrong = index(archive, "wrong");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, "The archive password is incorrect.");
    EXPECT_EQ(wrong.error().detail, std::optional<std::string>("wrong-password"));

    // Without any password a checksum failure is damage.
    const fs::path plain = make("plain.7z", {});
    std::string bytes = test_support::read_file(plain);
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
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(stride)) {
            test_support::write_file(archive, bytes.substr(0, at));
            EXPECT_FALSE(index(archive, "secret")) << name << " cut at " << at;
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(~flipped[at]);
            test_support::write_file(archive, flipped);
            const auto built = index(archive, "secret");
            if (!built) {
                EXPECT_FALSE(built.error().message.empty());
            }
        }
    }
}

}  // namespace
}  // namespace tervane::archive
