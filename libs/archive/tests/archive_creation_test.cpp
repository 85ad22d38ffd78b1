// Archives written from selections the tests make, checked by the real 7-Zip and bsdtar and
// read back by our own readers.
#include <gtest/gtest.h>

#include <algorithm>

#include "seven_zip_fixture.hpp"
#include "tervane/archive/archive_creation.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

std::string patterned(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
    return out;
}

core::Result<core::ProcessOutcome> bsdtar_list(const fs::path& archive) {
    core::ProcessSpec spec;
    spec.arguments = {"bsdtar", "-tf", archive.string()};
    spec.environment = {"PATH=/usr/bin:/bin"};
    return core::run_process(spec);
}

class ArchiveCreation : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "sel" / "folder" / "empty-folder");
        test_support::write_file(dir_ / "sel" / "folder" / "empty.txt", "");
        test_support::write_file(dir_ / "sel" / "folder" / "one.bin", "1");
        test_support::write_file(dir_ / "sel" / "folder" / "big.bin", big_);
        test_support::write_file(dir_ / "sel" / "folder" / (std::string(120, 'n') + ".txt"), "long name");
        fs::create_symlink("one.bin", dir_ / "sel" / "folder" / "link");
    }
    std::vector<fs::path> selection() const { return {dir_ / "sel" / "folder"}; }

    test_support::TempDir dir_;
    std::string big_ = patterned(3 << 20);
};

TEST_F(ArchiveCreation, TarAndTarGzAtEveryLevelPassTheToolsAndReadBack) {
    const bool seven_zip = testing::seven_zip_installed(dir_.path());
    for (const auto format : {CompressFormat::tar, CompressFormat::tar_gz}) {
        for (const auto level :
             {CompressionLevel::store, CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::maximum}) {
            const fs::path archive = dir_ / ("out-" + std::to_string(static_cast<int>(level)) +
                                             (format == CompressFormat::tar ? ".tar" : ".tar.gz"));
            // A password is ignored by these formats.
            auto summary = create_archive(selection(), archive, {.password = "pw", .format = format, .level = level},
                                          {});
            ASSERT_TRUE(summary) << summary.error().message;
            EXPECT_EQ(summary->files, 5u);
            EXPECT_EQ(summary->folders, 2u);
            EXPECT_EQ(summary->input_bytes, big_.size() + 1 + 9);
            EXPECT_EQ(summary->archive_bytes, fs::file_size(archive));
            if (seven_zip) {
                const auto tested = testing::seven_zip({"t", archive.string()}, dir_.path());
                EXPECT_TRUE(tested && tested->succeeded()) << archive;
            }
            const auto listed = bsdtar_list(archive);
            ASSERT_TRUE(listed && listed->succeeded()) << archive;
            const std::string names = listed->standard_output;
            for (const auto* name : {"folder/\n", "folder/empty-folder/\n", "folder/link\n", "folder/big.bin\n"})
                EXPECT_NE(names.find(name), std::string::npos) << archive << " " << name;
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
                BoundedWriter sink(8 << 20);
                ASSERT_TRUE(extract_archive_entry(*index, {.entry_path = path, .sink = sink})) << path;
                EXPECT_TRUE(sink.bytes() == data) << archive << " " << path;
            }
        }
    }
}

TEST_F(ArchiveCreation, ACancelDuringAFileLeavesNothing) {
    int chunks = 0;
    const CompressJob job{.progress = [](std::uint64_t) {},
                          .check = [&]() -> core::Result<void> {
                              if (++chunks > 5)
                                  return core::fail(core::ErrorCode::Cancelled, "The operation was cancelled.");
                              return {};
                          }};
    const fs::path archive = dir_ / "cancelled.tar.gz";
    const auto cancelled = create_archive(selection(), archive, {.format = CompressFormat::tar_gz}, job);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, core::ErrorCode::Cancelled);
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(ArchiveCreation, TarRefusesWhatItCannotStoreTruly) {
    auto selection_now = collect_compress_items(selection());
    ASSERT_TRUE(selection_now);
    // The file grew after it was collected: its header already holds the old size.
    test_support::write_file(dir_ / "sel" / "folder" / "one.bin", "12");
    const auto grown = write_tar_archive(selection_now->items, dir_ / "grown.tar", false, CompressionLevel::normal, {});
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.error().detail.value_or("").find("changed size") != std::string::npos, true);

    const std::string target(101, 't');
    fs::create_symlink(target, dir_ / "long-link");
    const auto long_link = create_archive({dir_ / "long-link", dir_ / "sel" / "folder" / "one.bin"}, dir_ / "l.tar",
                                          {.format = CompressFormat::tar}, {});
    ASSERT_FALSE(long_link);
    EXPECT_EQ(long_link.error().location, std::optional<std::string>(target));
    EXPECT_FALSE(fs::exists(dir_ / "l.tar"));
}

}  // namespace
}  // namespace tervane::archive
