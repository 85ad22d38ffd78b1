// Checksums of real files, the expected-value rules, and manifests written here or by sha256sum,
// verified in place and read back.

#include "tervane/power/checksums.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "power_fixture.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The SHA-256 of no bytes, as the empty file's row confirms. In the verify test it serves as a
// well-formed digest that does not match.
constexpr std::string_view kEmptySha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

class ChecksumTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    // Gives one row per path in the order asked; a path that cannot be hashed still gets a row, so
    // tests can go by index.
    std::vector<ChecksumEntry> hashed(const std::vector<std::string>& paths) {
        return compute_checksums(*file_system, paths);
    }
    // Runs a shell line in the fixture's folder; the exit status.
    int shell(const std::string& line) { return std::system(("cd '" + root().string() + "' && " + line).c_str()); }
};

TEST_F(ChecksumTest, RowsForFilesFoldersLinksFifosAndMissingPaths) {
    const std::string digits = file("digits", "123456789");
    const std::string empty = file("empty", "");
    fs::create_directories(root() / "folder");
    // The link leads to a regular file that could be hashed, so its error row shows that links are
    // not followed.
    fs::create_symlink(digits, root() / "link");
    // Opening a FIFO for reading waits until a writer appears. The type must therefore be checked
    // before the open, or this test would hang.
    ASSERT_EQ(::mkfifo((root() / "fifo").c_str(), 0600), 0);
    const auto rows = hashed({digits, empty, (root() / "folder").string(), (root() / "link").string(),
                              (root() / "fifo").string(), (root() / "gone").string()});
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].kind, "file");
    // The well-known CRC-32 check value for the text 123456789.
    EXPECT_EQ(rows[0].crc32, "cbf43926");
    EXPECT_EQ(rows[0].sha256, "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");
    EXPECT_EQ(rows[0].size, 9u);
    // A CRC of zero is padded to eight digits, which keeps it apart from the empty string of a row
    // that was not hashed.
    EXPECT_EQ(rows[1].crc32, "00000000");
    EXPECT_EQ(rows[1].sha256, kEmptySha);
    const std::pair<std::string, std::string> others[] = {
        {"folder", "Folders do not have checksums."},
        {"error", "Symbolic links are not hashed."},
        {"error", "Checksums can only be verified for regular files."},
        {"error", "The item or folder could not be found."},
    };
    // The first two rows are the hashed files, so others[i] belongs to row i + 2.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i + 2].kind, others[i].first);
        EXPECT_EQ(rows[i + 2].error, others[i].second);
        EXPECT_TRUE(rows[i + 2].sha256.empty() && rows[i + 2].crc32.empty());
    }
    EXPECT_EQ(rows[0].name, "digits");
    // The root path has no last component, so the path itself serves as the name.
    EXPECT_EQ(hashed({"/"})[0].name, "/");
    const auto text = core::json::to_compact(rows[2]);
    EXPECT_EQ(text.substr(text.find("\"kind\"")),
              R"("kind":"folder","crc32":"","sha256":"","error":"Folders do not have checksums."})");
}

// Eight hex digits select CRC-32 and 64 select SHA-256, after outer spaces are dropped and letters
// lowered.
TEST_F(ChecksumTest, VerifyChoosesByLengthAndChecksTheTextFirst) {
    const std::string digits = file("digits", "123456789");
    auto crc = verify_checksum(*file_system, digits, "  CBF43926 ");
    ASSERT_TRUE(crc);
    EXPECT_TRUE(crc->matches);
    EXPECT_EQ(crc->expected, "cbf43926");
    EXPECT_EQ(crc->algorithm, "crc32");
    auto sha = verify_checksum(*file_system, digits, std::string(kEmptySha));
    ASSERT_TRUE(sha);
    // A digest that differs is a successful answer with matches false; errors are kept for input
    // that cannot be checked.
    EXPECT_FALSE(sha->matches);
    EXPECT_EQ(sha->algorithm, "sha256");
    // Seven and 63 characters fit neither length, and the last has a g, which is no hex digit. The
    // file does not exist, so InvalidInput instead of NotFound shows that the text is checked
    // first.
    for (const std::string& bad : std::vector<std::string>{"cbf4392", std::string(63, 'a'), "cbf4392g"}) {
        auto refused = verify_checksum(*file_system, (root() / "gone").string(), bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    }
    fs::create_directories(root() / "folder");
    ASSERT_EQ(::mkfifo((root() / "fifo").c_str(), 0600), 0);
    for (const auto* name : {"folder", "fifo"})
        EXPECT_EQ(verify_checksum(*file_system, (root() / name).string(), "cbf43926").error().message,
                  "Checksums can only be verified for regular files.");
}

TEST_F(ChecksumTest, OurManifestPassesSha256sumAndReadsBack) {
    // A backslash and a line feed are legal in names but would break a line-based manifest, so
    // they have to be escaped. The folder row has no digest and must be skipped.
    const auto rows = hashed({file("a.txt", "A"), file("sub/b.txt", "B"), file("back\\slash", "C"),
                              file("line\nfeed", "D"), (root() / "sub").string()});
    // The detour through ".." lets the check below show that a path outside the manifest's folder
    // is written in normalised form.
    const std::string outside = (dir / ".." / (root().filename().string() + "-outside")).string();
    write_file(outside, "E");
    auto all = rows;
    all.push_back(hashed({outside})[0]);
    const std::string manifest = (root() / "checksums.sha256").string();
    ASSERT_TRUE(write_checksum_manifest(*file_system, all, manifest));
    const std::string text = read_file(manifest);
    // The first line takes 64 digits, two spaces, five letters and a line feed, 72 characters in
    // all; six digits of the second line make 78.
    EXPECT_EQ(text.substr(0, 78), rows[0].sha256 + "  a.txt\n" + rows[1].sha256.substr(0, 6));
    EXPECT_NE(text.find("  sub/b.txt\n"), std::string::npos);
    // A line with an escaped name starts with a backslash before the digest, which is how
    // sha256sum marks it.
    EXPECT_NE(text.find("\\" + rows[2].sha256 + "  back\\\\slash\n"), std::string::npos);
    EXPECT_NE(text.find("  line\\nfeed\n"), std::string::npos);
    EXPECT_NE(text.find("  " + fs::path(outside).lexically_normal().string() + "\n"), std::string::npos);
    EXPECT_EQ(shell("sha256sum --quiet -c checksums.sha256"), 0) << text;
    auto verified = verify_checksum_manifest(*file_system, manifest);
    ASSERT_TRUE(verified);
    // Six rows went in and the folder was left out.
    EXPECT_EQ(verified->matched, 5u);
    EXPECT_EQ(verified->failed + verified->missing, 0u);
    fs::remove(outside);

    // With only a folder row there is nothing to list, and the write is refused instead of leaving
    // an empty manifest.
    EXPECT_EQ(write_checksum_manifest(*file_system, {rows[4]}, manifest).error().message,
              "No hashed files are available to write a manifest.");
}

TEST_F(ChecksumTest, ManifestsOfSha256sumAndHandWrittenLinesVerify) {
    file("  spaced", "1");
    file("star", "2");
    file("esc\\name", "3");
    file("digits", "123456789");
    // Three line forms: a name that itself starts with two spaces, so only the separator may be
    // cut off; the * marker of binary mode; and an escaped name.
    ASSERT_EQ(shell("sha256sum '  spaced' > m1 && sha256sum -b star >> m1 && sha256sum 'esc\\name' >> m1"), 0);
    auto tool = verify_checksum_manifest(*file_system, (root() / "m1").string());
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->matched, 3u) << read_file(root() / "m1");

    // The comment, the empty line and the blank line are skipped, which leaves five entries. Lines
    // end in CRLF, except the last, which has no ending at all.
    write_file(root() / "m2", "# comment\r\n\r\n   \r\nCBF43926 *digits\r\nloneword\r\nabc digits\r\n" +
                                  std::string(64, '0') + "  folder\r\n" + std::string(64, '0') + "  gone");
    fs::create_directories(root() / "folder");
    auto hand = verify_checksum_manifest(*file_system, (root() / "m2").string());
    ASSERT_TRUE(hand);
    ASSERT_EQ(hand->entries.size(), 5u);
    EXPECT_TRUE(hand->entries[0].matches);
    EXPECT_EQ(hand->entries[0].algorithm, "crc32");
    // A name is resolved against the manifest's folder, but the entry with an unknown algorithm
    // keeps its name as written.
    EXPECT_EQ(hand->entries[0].path, (root() / "digits").string());
    EXPECT_EQ(hand->entries[1].error, "Malformed manifest line.");
    EXPECT_EQ(hand->entries[2].algorithm, "unknown");
    EXPECT_EQ(hand->entries[2].path, "digits");
    EXPECT_EQ(hand->entries[3].error, "File not found.");
    EXPECT_EQ(hand->matched, 1u);
    // The lone word and the three-digit digest count as failed, while the folder and the absent
    // file both count as missing.
    EXPECT_EQ(hand->failed, 2u);
    EXPECT_EQ(hand->missing, 2u);
    EXPECT_EQ(hand->directory, root().string());

    // Bytes that are not UTF-8 fail the whole manifest, with its own path as the location, instead
    // of giving malformed entries.
    write_file(root() / "m3", "\xff\xfe");
    EXPECT_EQ(verify_checksum_manifest(*file_system, (root() / "m3").string()).error().location,
              (root() / "m3").string());
}

}  // namespace
}  // namespace tervane::power
