/*
 * Checks the mapping between file attributes and their two stored forms: a Windows attribute word,
 * and a mode plus inode flags on Linux. The word tests are pure computation. The others patch one
 * temporary file, then compare the returned record with the mode and the lsattr letters read back
 * separately. Cases that depend on inode flags are skipped where lsattr cannot report them.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "file_info/file_attributes.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

TEST(FileAttributesWord, WindowsBits) {
    // Each row goes from `word` through the patch to `patched`, then to the value handed to the
    // system, `written`. The two differ only when nothing is left: clearing four bits of 0x27
    // gives 0x0, which is written as 0x80. An unset or nullopt field leaves its bit alone, so
    // 0x121 with only system set becomes 0x125. The executable and mode fields do not touch the
    // word at all.
    const struct {
        std::uint32_t word;
        FileAttributesPatch patch;
        std::uint32_t patched;
        std::uint32_t written;
    } cases[] = {
        {0x1, {.hidden = true}, 0x3, 0x3},
        {0x27, {.read_only = false, .hidden = false, .system = false, .archive = false}, 0x0, 0x80},
        {0x21, {}, 0x21, 0x21},
        {0x121, {.read_only = std::nullopt, .system = true}, 0x125, 0x125},
        {0x0, {.executable = true, .mode = 0777}, 0x0, 0x80},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(patched_attribute_word(c.word, c.patch), c.patched) << c.word;
        EXPECT_EQ(attribute_word_to_write(patched_attribute_word(c.word, c.patch)), c.written) << c.word;
    }
    // 0x25 is 0x20 + 0x4 + 0x1, so archive, system and read-only are set and hidden (0x2) is not.
    // Absent values must appear in the JSON as null, not be left out.
    const auto record = attributes_from_word(0x25, "ann");
    EXPECT_EQ(record, (FileAttributes{true, false, true, true, false, std::nullopt, "ann", std::nullopt}));
    EXPECT_EQ(core::json::to_compact(record), R"({"readOnly":true,"hidden":false,"system":true,"archive":true,)"
                                              R"("executable":false,"mode":null,"owner":"ann","group":null})");
}

// Returns the letters before the first space of lsattr's output, or "?" when the tool cannot run
// or fails; the tests use "?" as their signal to skip. The -d option makes lsattr describe the
// path itself.
std::string lsattr_flags(const fs::path& file) {
    core::ProcessSpec spec;
    spec.arguments = {"/usr/bin/lsattr", "-d", file.string()};
    spec.environment = {"PATH=/usr/bin:/bin"};
    const auto run = core::run_process(spec);
    if (!run || !run->succeeded()) return "?";
    return run->standard_output.substr(0, run->standard_output.find(' '));
}

class FileAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::write_file(file_, "x");
        // Set explicitly so that the umask cannot change the 0644 that later expectations start
        // from.
        fs::permissions(file_, fs::perms(0644));
    }
    void TearDown() override {
        // An immutable file would outlive the folder's removal.
        (void)update_file_attributes(file_.string(), {.system = false, .archive = true});
    }
    std::uint32_t mode() const { return static_cast<std::uint32_t>(fs::status(file_).permissions() & fs::perms::mask); }

    test_support::TempDir dir_{"tervane-attributes"};
    // Built from dir_, so it must stay declared after it.
    fs::path file_ = dir_.path() / "a.txt";
};

TEST_F(FileAttributesTest, PatchesOnARealFile) {
    if (lsattr_flags(file_) == "?") GTEST_SKIP() << "this file system keeps no inode flags";
    const auto plain = read_file_attributes(file_.string());
    // Root is the expected owner and group, so this test has to run as root.
    EXPECT_EQ(plain, (FileAttributes{false, false, false, true, false, 0644u, "root", "root"}));

    // The rows run in order on the same file, and each starts from the mode and flags the one
    // before left. From 0644, read-only gives 0444; lifting it returns only the owner's write bit,
    // 0644; executable then gives 0755. The row after the immutable one changes the mode and drops
    // the flag in one patch, which works only if the flag goes first, because Linux refuses chmod
    // on an immutable file.
    const struct {
        FileAttributesPatch patch;
        std::uint32_t mode;
        bool system;
        bool archive;
        char flag;  // present in lsattr's letters, or '-' for none of i, a, d
    } cases[] = {
        {{.read_only = true}, 0444, false, true, '-'},
        {{.read_only = false}, 0644, false, true, '-'},
        {{.executable = true}, 0755, false, true, '-'},
        {{.executable = false}, 0644, false, true, '-'},
        {{.mode = 0600}, 0600, false, true, '-'},
        {{.mode = 0640, .system = true}, 0640, true, true, 'i'},
        {{.read_only = true, .system = false}, 0440, false, true, '-'},
        {{.archive = false}, 0440, false, false, 'd'},
        {{.mode = 0644, .archive = true}, 0644, false, true, '-'},
    };
    for (const auto& c : cases) {
        const auto answer = update_file_attributes(file_.string(), c.patch);
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(answer->mode, c.mode);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(answer->system, c.system);
        EXPECT_EQ(answer->archive, c.archive);
        // Read-only follows from the mode alone: 0440 has no write bit and counts, while 0640 does
        // not, even when the immutable flag is set.
        EXPECT_EQ(answer->read_only, (c.mode & 0222) == 0);
        const auto letters = lsattr_flags(file_);
        // Only i, a and d matter here; other letters, such as the e that ext4 shows, are ignored.
        if (c.flag == '-') {
            EXPECT_EQ(letters.find_first_of("iad"), std::string::npos) << letters;
        } else {
            EXPECT_NE(letters.find(c.flag), std::string::npos) << letters;
        }
    }
}

TEST_F(FileAttributesTest, RefusalsChangeNothing) {
    const auto code_of = [](const core::Result<FileAttributes>& r) {
        return r ? std::string("ok") : std::string(core::error_code_name(r.error().code));
    };
    // 010000 is the first bit above the permitted 07777.
    EXPECT_EQ(code_of(update_file_attributes(file_.string(), {.mode = 010000})), "INVALID_INPUT");
    // Hiding this file is refused, but asking for the state it already has succeeds.
    EXPECT_EQ(code_of(update_file_attributes(file_.string(), {.hidden = true})), "PROVIDER_UNSUPPORTED");
    EXPECT_EQ(code_of(update_file_attributes(file_.string(), {.hidden = false})), "ok");
    const auto missing = update_file_attributes((dir_.path() / "none").string(), {.read_only = true});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (dir_.path() / "none").string());

    // A link is never followed: its target keeps its mode.
    const auto link = dir_.path() / "link";
    fs::create_symlink(file_, link);
    EXPECT_EQ(code_of(update_file_attributes(link.string(), {.read_only = true})), "PROVIDER_UNSUPPORTED");
    EXPECT_EQ(mode(), 0644u);
    EXPECT_FALSE(read_file_attributes(link.string()).system);
    // Nothing creates this path: reading a missing file gives a default record, not an error.
    EXPECT_TRUE(read_file_attributes((dir_.path() / ".hidden").string()) == FileAttributes{});
    EXPECT_EQ(mode(), 0644u);
}

// Flags whose writes fail as a file system that refuses them would.
class RefusingFlags final : public InodeFlags {
public:
    // Reads still reach the real flags, so an update can get as far as the write that fails.
    core::Result<std::uint32_t> get(int fd) const override { return host_inode_flags().get(fd); }
    core::Result<void> set(int, std::uint32_t) const override {
        return core::fail(core::new_tervane_error(core::ErrorCode::AccessDenied, "refused"));
    }
};

TEST_F(FileAttributesTest, AFailedFlagWritePutsTheModeBack) {
    if (lsattr_flags(file_) == "?") GTEST_SKIP() << "this file system keeps no inode flags";
    RefusingFlags refusing;
    // The patch asks for a mode change and a flag together. When the flag is refused, neither may
    // remain: the mode must be 0644, not 0444.
    const auto failed = update_file_attributes_with(file_.string(), {.read_only = true, .system = true}, refusing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::AccessDenied);
    EXPECT_EQ(failed.error().location, file_.string());
    EXPECT_EQ(mode(), 0644u);
    EXPECT_EQ(lsattr_flags(file_).find('i'), std::string::npos);
}

}  // namespace
}  // namespace tervane::desktop
