// Split and join on real files: the limits on both sides, the part order, the digest checks, and
// the undo of each with parts set aside or replaced.

#include "tervane/power/file_split.hpp"

#include <cerrno>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/undo_actions.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using testing::fault;
using testing::read_file;

class SplitTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    // Puts blanks around the path on purpose, so a split requested through here also depends on
    // split_file trimming it. A path of blanks alone trims to nothing and counts as no file
    // chosen.
    SplitFileRequest split_request(const std::string& path, std::uint64_t chunk) {
        SplitFileRequest request;
        request.path = "  " + path + " ";
        request.chunk_size = chunk;
        return request;
    }
};

// The input is 10000 bytes long, so chunks of 1 byte would need 10000 parts, one more than the
// 9999 allowed. The size bounds are checked on their own: 0 and one byte over kMaxChunkSize fail
// whatever the file holds.
TEST_F(SplitTest, ChunkAndPartLimits) {
    const std::string input = file("data.bin", std::string(10000, 'd'));
    struct Case {
        std::uint64_t chunk;
        std::string message;
    };
    const Case cases[] = {
        {0, "Chunk size must be between 1 byte and 64 GiB."},
        {kMaxChunkSize + 1, "Chunk size must be between 1 byte and 64 GiB."},
        {1, "That chunk size would create more than 9999 parts."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_file(store(), split_request(input, c.chunk)).error().message, c.message);
    // 9999 parts are planned, the last numbered 9999: its taken name stops the split before any write.
    file("small.bin", std::string(9999, 's'));
    file("small.bin.part9999", "taken");
    auto planned = split_file(store(), split_request((root() / "small.bin").string(), 1));
    EXPECT_EQ(planned.error().message, "Part file " + (root() / "small.bin.part9999").string() + " already exists.");
    EXPECT_FALSE(exists(root() / "small.bin.part001"));
    // The largest chunk size is itself allowed, and a chunk far bigger than the file is no error.
    EXPECT_TRUE(split_file(store(), split_request(input, kMaxChunkSize)));
    EXPECT_EQ(split_file(store(), split_request("   ", 1)).error().message, "Choose a file to split.");
    fs::create_directories(root() / "folder");
    EXPECT_EQ(split_file(store(), split_request((root() / "folder").string(), 1)).error().message,
              "The file to split must be a regular file.");
}

TEST_F(SplitTest, SplitJoinAndUndoRoundTrip) {
    // With chunks of 200 the 500 bytes become 200 a's, then 50 a's and 150 b's, then 100 b's. The
    // change of letter falls inside the second part, so parts joined in the wrong order would give
    // different content.
    const std::string input = file("movie.mkv", std::string(250, 'a') + std::string(250, 'b'));
    auto split = split_file(store(), split_request(input, 200));
    ASSERT_TRUE(split) << split.error().message;
    ASSERT_EQ(split->parts.size(), 3u);
    EXPECT_EQ(split->parts[2].path, (root() / "movie.mkv.part003").string());
    EXPECT_EQ(split->parts[2].size, 100u);
    EXPECT_EQ(split->total_size, 500u);
    EXPECT_EQ(split->sha256, hash_file_checksums(*file_system, input)->sha256);
    ASSERT_TRUE(split->undo_id);

    JoinFilesRequest join;
    // The parts are handed over as 3, 1, 2. The join has to sort them by part number itself, or
    // the result would not equal the input.
    join.parts = {split->parts[2].path, split->parts[0].path, split->parts[1].path};
    join.output_path = (root() / "joined.mkv").string();
    // Blanks around the expected digest must not count as a mismatch.
    join.expected_sha256 = "  " + core::ascii_lower(split->sha256) + " ";
    join.delete_parts = true;
    auto joined = join_files(store(), join);
    ASSERT_TRUE(joined) << joined.error().message;
    EXPECT_EQ(read_file(join.output_path), read_file(input));
    EXPECT_EQ(joined->parts_joined, 3u);
    EXPECT_FALSE(exists(split->parts[0].path));
    // Deleting the parts after a join keeps one .partbak copy of each in the undo folder. The undo
    // below needs these copies to bring the parts back.
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(undo_folder()))
        copies += entry.path().extension() == ".partbak" ? 1 : 0;
    EXPECT_EQ(copies, 3u);

    // The actions are undone newest first. Undoing the join removes its output and restores the
    // parts, and undoing the split then removes those parts, which leaves just the original file.
    ASSERT_TRUE(undo_power_action(store(), testing::undo_id_of(joined)));
    EXPECT_FALSE(exists(join.output_path));
    EXPECT_EQ(read_file(split->parts[1].path), std::string(50, 'a') + std::string(150, 'b'));
    ASSERT_TRUE(undo_power_action(store(), testing::undo_id_of(split)));
    EXPECT_EQ(names(), std::vector<std::string>{"movie.mkv"});
}

// An empty file still gives one part, part001, and its digest is the SHA-256 of zero bytes. Six
// bytes in chunks of 3 give exactly two parts: a size that divides evenly adds no empty part at
// the end.
TEST_F(SplitTest, EmptyAndBoundaryInputs) {
    auto empty = split_file(store(), split_request(file("empty", ""), 10));
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->parts.size(), 1u);
    EXPECT_EQ(empty->parts[0].path, (root() / "empty.part001").string());
    EXPECT_EQ(empty->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    auto two = split_file(store(), split_request(file("two", "abcdef"), 3));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->parts.size(), 2u);
    // A replaced part keeps its old content for the undo.
    auto again = split_request((root() / "two").string(), 3);
    // The parts of the first split are still there, so the second needs overwrite. Part 1 is
    // changed to "OLD" first, because the split writes "abc" there and an undo that did nothing
    // would otherwise go unnoticed.
    again.overwrite = true;
    test_support::write_file(root() / "two.part001", "OLD");
    auto replaced = split_file(store(), again);
    ASSERT_TRUE(replaced && replaced->undo_id);
    ASSERT_TRUE(undo_power_action(store(), testing::undo_id_of(replaced)));
    EXPECT_EQ(read_file(root() / "two.part001"), "OLD");
}

TEST_F(SplitTest, PartOrder) {
    // Numbers compare by value, so 2 comes before 10, and equal numbers fall back to the text, so
    // 001 comes before 1. The name in front of the suffix counts before the number. A name without
    // a part suffix goes ahead of one that has it, even notes.txt before a.part1. Plain text order
    // would put "+5" before "-5", so that pair shows that the suffix is interpreted.
    const std::vector<std::pair<std::string, std::string>> before = {
        {"a.part1", "a.part2"},        {"a.part2", "a.part10"},
        {"a.part001", "a.part1"},      {"a.part2", "b.part1"},
        {"notes.txt", "a.part1"},      {"x.part", "z.part1"},
        {"x.part-5", "x.part+5"},      {"x.part5.part6", "x.part5.part7"},
        {"/d/x.part+5", "/d/x.part6"},
    };
    // Both directions are checked, since a sort needs a strict order: if a comes before b, b must
    // not come before a.
    for (const auto& [a, b] : before) {
        EXPECT_TRUE(compare_part_paths(a, b)) << a << " before " << b;
        EXPECT_FALSE(compare_part_paths(b, a)) << a << " before " << b;
    }
    // Three digits are the least width, not a limit: 1 gives part001, while 1000 keeps its four
    // digits.
    EXPECT_EQ(part_file_name("f", 1000), "f.part1000");
}

TEST_F(SplitTest, JoinRefusalsAndFaultsChangeNothing) {
    const std::string one = file("f.part1", "1"), two = file("f.part2", "2");
    const std::string out = (root() / "out").string();
    // delete_parts is on, so a join that set its parts aside before failing would show up as
    // missing names further down.
    const auto request = [&](std::vector<std::string> parts) {
        JoinFilesRequest r;
        r.parts = std::move(parts);
        r.output_path = out;
        r.delete_parts = true;
        return r;
    };
    EXPECT_EQ(join_files(store(), request({})).error().message, "Choose at least one part file to join.");
    // 10001 paths fail on the count alone. 10000 pass it and fail later because the file is
    // missing, which puts the limit at exactly 10000.
    EXPECT_EQ(join_files(store(), request(std::vector<std::string>(10001, one))).error().message, "Too many parts.");
    EXPECT_EQ(join_files(store(), request(std::vector<std::string>(10000, (root() / "gone").string()))).error().code,
              core::ErrorCode::NotFound);
    fs::create_directories(root() / "dir.part3");
    EXPECT_EQ(join_files(store(), request({one, (root() / "dir.part3").string()})).error().message,
              "Each part must be a regular file.");
    // The link points to a good part and is still refused: the check looks at the link itself, not
    // at its target.
    fs::create_symlink(one, root() / "link.part4");
    EXPECT_EQ(join_files(store(), request({one, (root() / "link.part4").string()})).error().message,
              "Each part cannot be a symbolic link.");
    auto wrong = request({one, two});
    // The value has the length of a SHA-256 digest, so it is the comparison with the joined data
    // that fails.
    wrong.expected_sha256 = std::string(64, '0');
    auto mismatch = join_files(store(), wrong);
    EXPECT_EQ(mismatch.error().message, "The joined file's SHA-256 did not match the expected checksum.");
    EXPECT_TRUE(mismatch.error().detail.value_or("").starts_with("expected 000"));
    // A disk that fills while the output is written, or an index that cannot be saved.
    with_faults({fault(ops::FsOp::data, "*/.tervane-join-*", ENOSPC)});
    EXPECT_EQ(join_files(store(), request({one, two})).error().code, core::ErrorCode::DiskFull);
    with_faults({fault(ops::FsOp::create, "*/.tervane-index.json-*", ENOSPC)});
    EXPECT_EQ(join_files(store(), request({one, two})).error().code, core::ErrorCode::DiskFull);
    // After all these failures both parts are in place, and there is no output and no temporary
    // file. The folder and the link were made by the test. The empty index shows that no undo
    // record was left for a join that did not happen.
    EXPECT_EQ(names(), (std::vector<std::string>{"dir.part3", "f.part1", "f.part2", "link.part4"}));
    EXPECT_TRUE(load_undo_index(store()).empty());

    test_support::write_file(out, "old");
    EXPECT_EQ(join_files(store(), request({one, two})).error().message,
              "The output file already exists. Enable overwrite to replace it.");
    // The parts are given in reverse and still join as "12". They are kept this time, so the undo
    // only has to bring back the old output.
    auto over = request({two, one});
    over.overwrite = true;
    over.delete_parts = false;
    auto replaced = join_files(store(), over);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(read_file(out), "12");
    ASSERT_TRUE(undo_power_action(store(), testing::undo_id_of(replaced)));
    EXPECT_EQ(read_file(out), "old");
}

// Overwrite is on so that the refusal for an existing output cannot come first and hide the check
// under test. Without that check, the join would replace one of its own sources and then set it
// aside as a part.
TEST_F(SplitTest, JoinRefusesAnOutputThatIsOneOfItsParts) {
    const std::string one = file("s.part001", "one"), two = file("s.part002", "two");
    fs::create_hard_link(two, root() / "hard");
    fs::create_symlink(one, root() / "soft");
    // The part itself, the same file by other text, through a hard link and through a symbolic link.
    const std::string outputs[] = {one, (root() / "." / "s.part002").string(), (root() / "hard").string(),
                                   (root() / "soft").string()};
    for (const auto& output : outputs) {
        JoinFilesRequest request;
        request.parts = {one, two};
        request.output_path = output;
        request.overwrite = true;
        request.delete_parts = true;
        auto joined = join_files(store(), request);
        ASSERT_FALSE(joined) << output;
        EXPECT_EQ(joined.error().code, core::ErrorCode::InvalidInput) << output;
        EXPECT_EQ(joined.error().message, "The output file cannot be one of the parts.");
    }
    EXPECT_EQ(read_file(one), "one");
    EXPECT_EQ(read_file(two), "two");
    EXPECT_TRUE(load_undo_index(store()).empty());

    // A join over another existing file that sets its parts aside comes back whole.
    const std::string out = file("out", "old");
    // The undo has three files to restore here: the output's old content and both parts.
    JoinFilesRequest request;
    request.parts = {two, one};
    request.output_path = out;
    request.overwrite = true;
    request.delete_parts = true;
    auto joined = join_files(store(), request);
    ASSERT_TRUE(joined) << joined.error().message;
    EXPECT_EQ(read_file(out), "onetwo");
    EXPECT_FALSE(exists(one));
    auto undone = undo_power_action(store(), testing::undo_id_of(joined));
    ASSERT_TRUE(undone) << undone.error().message;
    EXPECT_EQ(read_file(out), "old");
    EXPECT_EQ(read_file(one), "one");
    EXPECT_EQ(read_file(two), "two");
}

}  // namespace
}  // namespace tervane::power
