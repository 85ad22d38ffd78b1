// The details the index scan asks for, many entries at once: the same per entry as asked one at
// a time, with the files' metadata extracted once and kept in the cache.

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "content/content_index_data.hpp"
#include "content/content_keys.hpp"
#include "content/metadata_cache.hpp"
#include "content_fixture.hpp"
#include "search/index_file_details.hpp"
#include "tervane/metadata/metadata_files.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using tervane::test_support::write_file;

class IndexFileDetailsTest : public testing::ContentTest {};

TEST_F(IndexFileDetailsTest, ABatchAnswersAsEachEntryAloneAndFillsTheCacheOnce) {
    write_file(path("notes.txt"), "alpha words");
    write_file(path("tagged.bin"), "data");
    write_file(path(".hidden"), "x");
    fs::create_directories(path("sub"));
    add_tag("t1", "Work");
    const auto tagged_identity = file_identity_key(store_->files(), path("tagged.bin")).key;
    tag(tagged_identity, path("tagged.bin"), "t1");
    comment(tagged_identity, path("tagged.bin"), "a note");
    const auto content = load_content_index_data(*store_);
    // Each entry as the scan reads it.
    const auto scanned = [&](const char* name) {
        struct stat info{};
        EXPECT_EQ(::stat(path(name).c_str(), &info), 0);
        search::ScanEntry entry{path(name), {}, info.st_dev, info.st_ino};
        entry.file.is_folder = S_ISDIR(info.st_mode);
        entry.file.size = entry.file.is_folder ? 0 : static_cast<std::uint64_t>(info.st_size);
        entry.file.modified_ms = modified_ms_from_timespec(info.st_mtim);
        return entry;
    };
    const std::vector<search::ScanEntry> entries = {scanned("notes.txt"), scanned("sub"), scanned("tagged.bin"),
                                                    scanned(".hidden")};

    const auto batch = index_file_details_of(store_.get(), content, entries);
    ASSERT_EQ(batch.size(), entries.size());
    EXPECT_EQ(rows("SELECT count(*) FROM metadata_cache"), std::vector<std::string>{"3"});
    // Asked alone afterwards, each entry reads the rows the batch wrote.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(index_file_details_of(store_.get(), content, std::span(&entries[i], 1)).front(), batch[i])
            << entries[i].path;

    const auto notes_json = metadata::serialize_extracted_metadata(
        get_cached_metadata(*store_, *metadata::host_metadata_files(), path("notes.txt"), false).value());
    EXPECT_NE(notes_json, "{}");
    EXPECT_EQ(batch[0].metadata_json, notes_json);
    EXPECT_EQ(batch[0].identity_key, file_identity_key(store_->files(), path("notes.txt")).key);
    EXPECT_EQ(batch[1].identity_key, file_identity_key(store_->files(), path("sub")).key);
    EXPECT_EQ(batch[1].metadata_json, "{}");  // a folder has no metadata record
    EXPECT_EQ(batch[2].tags, std::vector<std::string>{"Work"});
    EXPECT_EQ(batch[2].comment, "a note");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(batch[i].flags_known);
        EXPECT_EQ(batch[i].hidden, i == 3);
    }
}

}  // namespace
}  // namespace tervane::desktop
