// The streams the tag and comment commands write, read back with the reference tool.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "content/comments.hpp"
#include "content/tag_assignment.hpp"
#include "content_fixture.hpp"

namespace tervane::desktop {
namespace {

using tervane::test_support::write_file;
using testing::getfattr_value;

// What the stream holds once a file has no tags left: a complete document with an empty list, not
// an absent attribute.
constexpr std::string_view kEmptyTags = R"({"tags":[],"version":1})";

// The host's file system, but one that keeps no extended attributes.
class NoAttributeFiles final : public ContentFiles {
public:
    // Status still comes from the host, so files are found as usual and only the attribute calls
    // fail.
    std::optional<ItemStatus> status(const std::string& path) const override {
        return host_content_files()->status(path);
    }
    std::optional<std::string> read_attribute(const std::string&, const std::string&, std::size_t) const override {
        return std::nullopt;
    }
    bool write_attribute(const std::string&, const std::string&, std::string_view) const override { return false; }
};

class PortableWriteTest : public testing::ContentTest {
protected:
    // The base set-up runs first because path() depends on the test folder. A skip raised here
    // also keeps the test body from running.
    void SetUp() override {
        ContentTest::SetUp();
        if (std::system("command -v getfattr >/dev/null") != 0) GTEST_SKIP() << "getfattr (package attr) is missing";
        write_file(path("a.txt"), "a");
    }
    // Runs with mirroring on. Calling value() makes an error result fail the test at once.
    SetTagsResult set(const std::vector<std::string>& paths, const std::vector<std::string>& add,
                      const std::vector<std::string>& remove) {
        return set_tags(*store_, *settings(true), paths, add, remove).value();
    }
};

TEST_F(PortableWriteTest, TagsStreamFollowsEachChangeAndUndo) {
    const auto a = path("a.txt");
    // The first number counts tag changes over all paths, here two on one file; the second counts
    // paths whose tags were written out. Blue precedes red in the stream although red was added
    // first.
    EXPECT_EQ(set({a}, {"red", "blue"}, {}), (SetTagsResult{2, 1, 0, true}));
    EXPECT_EQ(
        getfattr_value(a, kTagsStream),
        R"({"tags":[{"color":"#007aff","id":"blue","name":"Blue"},{"color":"#ff3b30","id":"red","name":"Red"}],"version":1})");
    // The last tag gone: the empty document, so a later import cannot bring the tags back.
    EXPECT_EQ(set({a}, {}, {"red", "blue"}), (SetTagsResult{2, 0, 1, true}));
    // Clearing does write the empty document, yet the path is counted in the third number and not
    // in the second.
    EXPECT_EQ(getfattr_value(a, kTagsStream), kEmptyTags);
    // Each undo takes back one whole change and rewrites the stream: this one reverses the
    // removal, the next reverses the first assignment.
    ASSERT_TRUE(undo_tag_change(*store_, *settings(true)).value());
    EXPECT_EQ(
        getfattr_value(a, kTagsStream),
        R"({"tags":[{"color":"#007aff","id":"blue","name":"Blue"},{"color":"#ff3b30","id":"red","name":"Red"}],"version":1})");
    ASSERT_TRUE(undo_tag_change(*store_, *settings(true)).value());
    EXPECT_EQ(getfattr_value(a, kTagsStream), kEmptyTags);
    // With the setting off nothing is written or counted.
    EXPECT_EQ(set_tags(*store_, *settings(false), {a}, {"red"}, {}).value(), (SetTagsResult{1, 0, 0, true}));
    EXPECT_EQ(getfattr_value(a, kTagsStream), kEmptyTags);
}

TEST_F(PortableWriteTest, PathsWhoseStreamCannotBeWrittenAreSkipped) {
    const auto fifo = path("fifo");
    // A FIFO exists but is not a regular file, so it covers a different case from the missing
    // path.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // All three assignments are stored, giving 3; one stream is written and two paths are skipped.
    EXPECT_EQ(set({path("missing"), fifo, path("a.txt")}, {"red"}, {}), (SetTagsResult{3, 1, 2, true}));
    EXPECT_FALSE(std::filesystem::exists(path("missing"))) << "nothing is created";
    // Reopens the store over files that refuse attributes. The same a.txt that was written above
    // is now skipped, while its tag change still counts.
    open(std::make_shared<NoAttributeFiles>());
    EXPECT_EQ(set({path("a.txt")}, {"blue"}, {}), (SetTagsResult{1, 0, 1, true}));
}

TEST_F(PortableWriteTest, CommentsStreamHoldsTheTrimmedTextOrNothing) {
    const auto a = path("a.txt");
    // The count is of comments stored, not streams written, so the missing path is included.
    // Trimming affects the ends only and keeps the inner line break.
    EXPECT_EQ(set_comments(*store_, *settings(true), {a, path("missing")}, "  two\nlines \t").value(), 2u);
    EXPECT_EQ(getfattr_value(a, kCommentsStream), "two\nlines");
    // With mirroring off the comment is stored and counted, but the stream keeps the earlier text.
    EXPECT_EQ(set_comments(*store_, *settings(false), {a}, "not mirrored").value(), 1u);
    EXPECT_EQ(getfattr_value(a, kCommentsStream), "two\nlines");
    // White space alone trims to nothing, which clears the comment.
    EXPECT_EQ(set_comments(*store_, *settings(true), {a}, " \n ").value(), 1u);
    EXPECT_EQ(getfattr_value(a, kCommentsStream), "") << "cleared, the stream stays with no bytes";
    EXPECT_EQ(index_->calls.back(), "sync " + a);
    // The index must be called after the store's lock is released.
    EXPECT_FALSE(index_->called_under_lock);
}

}  // namespace
}  // namespace tervane::desktop
