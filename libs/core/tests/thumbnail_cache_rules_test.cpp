// The shared thumbnail cache's rules: buckets, URIs and their MD5 names as GLib writes them, and
// which entries still describe their file.

#include "tervane/core/thumbnail_cache_rules.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tervane/core/process_runner.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

TEST(ThumbnailNames, BucketsUrisAndTheirHashesAsGLibWritesThem) {
    // A size equal to a bucket's limit still belongs to it: 128 is normal and 129 moves up to
    // large. Sizes below the smallest bucket, such as 32, use the smallest.
    EXPECT_EQ(thumbnail_bucket(32).folder, "normal");
    EXPECT_EQ(thumbnail_bucket(128).folder, "normal");
    EXPECT_EQ(thumbnail_bucket(129).folder, "large");
    EXPECT_EQ(thumbnail_bucket(512).folder, "x-large");

    test_support::TempDir dir{"tervane-thumbnail-uri"};
    // The names mix characters that must be percent-encoded, such as the space, # and %, with
    // non-ASCII bytes and punctuation.
    for (const std::string name :
         {"a b.png", "hash#1.png", "100%.png", "\xc3\xa9t\xc3\xa9.png", "!$&'()*+,;=@~:[].png"}) {
        const fs::path path = dir.path() / name;
        // gio looks up a real file, so it has to exist before the call.
        std::ofstream(path) << "x";
        ProcessSpec spec;
        spec.arguments = {"/usr/bin/gio", "info", "-a", "standard::name", path.string()};
        const auto run = run_process(spec);
        ASSERT_TRUE(run && run->succeeded()) << name;
        const auto at = run->standard_output.find("uri: ");
        ASSERT_NE(at, std::string::npos);
        // The URI starts 5 characters after the match, past "uri: ", and ends before the newline.
        // With the match at 10 and the newline at 40, this takes 25 characters from 15.
        const std::string glib = run->standard_output.substr(at + 5, run->standard_output.find('\n', at) - at - 5);
        EXPECT_EQ(thumbnail_uri(path.string()), glib) << name;
    }
    EXPECT_EQ(thumbnail_file_name("file:///tmp/x.png"), "13b1016624e60d34750262bd1f46f41e.png");  // md5sum's
}

TEST(ThumbnailNames, EntriesMatchOnlyTheirFilesVersion) {
    const ThumbnailSubject subject{"file:///a.png", 1700000000, 42, "image/png"};
    const std::map<std::string, std::string> texts{
        {"Thumb::URI", "file:///a.png"}, {"Thumb::MTime", "1700000000"}, {"Thumb::Size", "42"}};
    EXPECT_TRUE(thumbnail_entry_matches(texts, subject));
    auto other = subject;
    // A single second of difference makes the entry stale.
    other.mtime_seconds += 1;
    EXPECT_FALSE(thumbnail_entry_matches(texts, other));
    other = subject;
    other.size = 43;
    EXPECT_FALSE(thumbnail_entry_matches(texts, other));
    auto without_size = texts;
    without_size.erase("Thumb::Size");
    // other still has size 43 here. It matches because the size is compared only when the entry
    // records one.
    EXPECT_TRUE(thumbnail_entry_matches(without_size, other));
    other = subject;
    other.uri = "file:///b.png";
    EXPECT_FALSE(thumbnail_entry_matches(texts, other));
}

}  // namespace
}  // namespace tervane::core
