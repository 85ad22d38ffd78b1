/*
 * Checks how text is kept on a file or folder as named streams, which are extended attributes
 * here. The first tests use real items in a temporary directory, with getfattr and setfattr as an
 * independent second party to write_portable_stream and read_portable_stream. A write answers
 * true, false or an error; a read answers the text or nothing. The later tests need no disk and
 * cover the Windows stream path and the JSON form of tags.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "content_fixture.hpp"

#include "content/portable_streams.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

using testing::getfattr_value;

namespace fs = std::filesystem;
using tervane::test_support::TempDir;
using tervane::test_support::write_file;

// The shell's status is 0 when both tools are found; otherwise the test that needs them is
// skipped, not failed.
bool have_attr_tools() { return std::system("command -v getfattr >/dev/null && command -v setfattr >/dev/null") == 0; }

class PortableStreamTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    const ContentFiles& files_ = *host_content_files();
    TempDir dir_{"tervane-streams"};
};

TEST_F(PortableStreamTest, RoundTripMatchesTheReferenceTool) {
    if (!have_attr_tools()) GTEST_SKIP() << "getfattr and setfattr (package attr) are not installed";
    write_file(path("a.txt"), "content");
    fs::create_directories(path("folder"));
    const std::string document = R"({"tags":[{"color":"#ff3b30","id":"red","name":"Red"}],"version":1})";
    for (const auto* item : {"a.txt", "folder"}) {
        EXPECT_FALSE(read_portable_stream(files_, path(item), kTagsStream)) << item;
        EXPECT_EQ(write_portable_stream(files_, path(item), kTagsStream, document).value(), true) << item;
        EXPECT_EQ(getfattr_value(path(item), kTagsStream), document) << item;
        EXPECT_EQ(read_portable_stream(files_, path(item), kTagsStream), document) << item;
    }
    // A second write replaces the whole value; the file's own bytes are untouched.
    ASSERT_TRUE(write_portable_stream(files_, path("a.txt"), kCommentsStream, "a longer first comment").value());
    // The second text is shorter than the first (5 bytes after 22), so a write that left the old
    // tail in place would show.
    ASSERT_TRUE(write_portable_stream(files_, path("a.txt"), kCommentsStream, "short").value());
    EXPECT_EQ(getfattr_value(path("a.txt"), kCommentsStream), "short");
    EXPECT_EQ(tervane::test_support::read_file(path("a.txt")), "content");

    // The other direction: the tool writes and the program reads. The single quotes keep a space
    // in the temporary path from splitting the argument.
    ASSERT_EQ(std::system(("setfattr -n user.tervane.comments -v 'from the tool' '" + path("folder") + "'").c_str()),
              0);
    EXPECT_EQ(read_portable_stream(files_, path("folder"), kCommentsStream), "from the tool");

    // Through a link, the target carries the stream.
    fs::create_symlink(path("a.txt"), path("link"));
    EXPECT_EQ(read_portable_stream(files_, path("link"), kCommentsStream), "short");
}

TEST_F(PortableStreamTest, EmptyOrNonTextValueReadsAsNothing) {
    write_file(path("a.txt"), "");
    // Both writes succeed; it is the read that treats an empty value, and bytes that are not
    // UTF-8, as no stream.
    ASSERT_TRUE(write_portable_stream(files_, path("a.txt"), kCommentsStream, "").value());
    EXPECT_FALSE(read_portable_stream(files_, path("a.txt"), kCommentsStream));
    ASSERT_TRUE(write_portable_stream(files_, path("a.txt"), kCommentsStream, "\xff\xfe").value());
    EXPECT_FALSE(read_portable_stream(files_, path("a.txt"), kCommentsStream));
}

TEST_F(PortableStreamTest, ItemsWithoutStreamsAnswerNothingAndFalse) {
    // A FIFO is never opened (it would wait for a writer); its attributes are refused.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(read_portable_stream(files_, path("fifo"), kTagsStream));
    // An item that cannot carry a stream is answered with false, so a caller can tell it from a
    // write that failed.
    EXPECT_EQ(write_portable_stream(files_, path("fifo"), kTagsStream, "{}").value(), false);
    // A file system that keeps no user attributes.
    EXPECT_FALSE(read_portable_stream(files_, "/proc/self/status", kTagsStream));
    EXPECT_EQ(write_portable_stream(files_, "/proc/self/status", kTagsStream, "{}").value(), false);
}

TEST_F(PortableStreamTest, MissingItemIsNotFoundAndNothingIsCreated) {
    EXPECT_FALSE(read_portable_stream(files_, path("gone.txt"), kTagsStream));
    // Unlike the FIFO, a missing item is an error, and its location carries the path asked for.
    const auto written = write_portable_stream(files_, path("gone.txt"), kTagsStream, "{}");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(written.error().message, "The item could not be found.");
    EXPECT_EQ(written.error().location, path("gone.txt"));
    EXPECT_FALSE(fs::exists(path("gone.txt")));
}

TEST(WindowsStreamPath, ExtendedLengthFormWithTheStreamName) {
    struct Case {
        std::string_view item, expected;
    };
    // A drive path gets the extended prefix, a share path has its two leading backslashes replaced
    // by the UNC form, and a path already extended gains just the colon and stream name.
    constexpr Case cases[] = {
        {R"(D:\Docs\a.txt)", R"(\\?\D:\Docs\a.txt:tervane.tags)"},
        {R"(\\server\share\dir\f.txt)", R"(\\?\UNC\server\share\dir\f.txt:tervane.tags)"},
        {R"(\\?\D:\Docs\a.txt)", R"(\\?\D:\Docs\a.txt:tervane.tags)"},
        {R"(\\?\UNC\server\share\f.txt)", R"(\\?\UNC\server\share\f.txt:tervane.tags)"},
    };
    for (const auto& c : cases) EXPECT_EQ(windows_stream_path(c.item, kTagsStream), c.expected) << c.item;
}

TEST(PortableTag, ElementsAreTakenOrDropped) {
    struct Case {
        std::string_view element;
        std::optional<PortableTag> expected;
    };
    // PortableTag's fields stand in the order color, id, name. Id and name must both be strings or
    // the element is dropped; the name is kept untrimmed, even when empty. A color other than #
    // and six hex digits is replaced: "#abc" becomes #8e8e93.
    const Case cases[] = {
        {R"({"id":"red","name":"Red","color":"#ff3b30"})", PortableTag{"#ff3b30", "red", "Red"}},
        {R"({"name":" Work ","id":"w","color":"#ABCDEF","extra":1})", PortableTag{"#ABCDEF", "w", " Work "}},
        {R"({"id":"w","name":"W","color":"#abc"})", PortableTag{"#8e8e93", "w", "W"}},
        {R"({"id":"w","name":"W","color":"red"})", PortableTag{"#8e8e93", "w", "W"}},
        {R"({"id":"w","name":"W","color":16711680})", PortableTag{"#8e8e93", "w", "W"}},
        {R"({"id":"w","name":"W"})", PortableTag{"#8e8e93", "w", "W"}},
        {R"({"id":"w","name":""})", PortableTag{"#8e8e93", "w", ""}},
        {R"({"id":"w"})", std::nullopt},
        {R"({"id":7,"name":"W"})", std::nullopt},
        {R"(["w","W"])", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_portable_tag(core::json::parse(c.element).value()), c.expected) << c.element;
}

TEST(PortableTagsDocument, ReadsTagsAndWritesTheCompactForm) {
    // Text that is not JSON, has no tags array or holds no usable element gives an empty list, not
    // an error.
    for (const std::string_view text : {"[]", "{}", R"({"tags":{}})", "not json", "\xff{}", R"({"tags":[1,"x"]})"})
        EXPECT_TRUE(parse_portable_tags_document(text).empty()) << text;
    // The version is not checked on reading (9 is accepted), and tags keep the document's order.
    const auto tags = parse_portable_tags_document(
        R"({"version":9,"tags":[{"name":"B","id":"b"},{"id":"a","name":"A"}]})");
    EXPECT_EQ(tags, (std::vector<PortableTag>{{"#8e8e93", "b", "B"}, {"#8e8e93", "a", "A"}}));
    EXPECT_EQ(core::json::to_compact(PortableTagsDocument{{{"#ff3b30", "red", "Red"}}}),
              R"({"tags":[{"color":"#ff3b30","id":"red","name":"Red"}],"version":1})");
}

}  // namespace
}  // namespace tervane::desktop
