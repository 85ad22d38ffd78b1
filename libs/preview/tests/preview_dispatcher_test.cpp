// The dispatcher: MIME fallback and kind rules as tables, folders and their counts, links,
// items that are never opened, and cancellation before routing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/preview/preview_dispatcher.hpp"
#include "tervane/preview/preview_kind.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

// The last two rows matter as much as the others: an extension the fallback doesn't cover, or an
// empty one, gives no value instead of a general type.
TEST(PreviewKind, MimeFallback) {
    struct Case {
        const char* extension;
        std::optional<std::string> mime;
    };
    const Case cases[] = {
        {"7z", "application/x-7z-compressed"},
        {"dng", "image/x-raw"},
        {"heif", "image/heic"},
        {"woff2", "font/woff2"},
        {"url", "application/x-desktop-entry"},
        {"dll", "application/vnd.microsoft.portable-executable"},
        {"cmd", "text/plain"},
        {"appimage", "application/x-executable"},
        {"png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fallback_mime_type(c.extension), c.mime) << c.extension;
}

// An empty string means that the MIME type or the extension is unknown, and either one can settle
// the kind alone. The rows with both fix the order: image/png beats txt and application/zip beats
// docx, yet bat beats text/plain, so a script is not shown as plain text.
TEST(PreviewKind, Rules) {
    struct Case {
        const char *mime, *extension, *kind;
    };
    // The first row also checks that case is ignored and that svg is tried before the general
    // image rule, which "image/svg+xml" would match too.
    const Case cases[] = {
        {"IMAGE/SVG+XML", "", "svg"},
        {"", "svg", "svg"},
        {"", "heic", "image"},
        {"image/png", "txt", "image"},
        {"", "pdf", "pdf"},
        {"audio/flac", "", "audio"},
        {"video/mp4", "", "video"},
        {"", "md", "markdown"},
        {"text/html", "", "html"},
        {"text/csv", "", "csv"},
        {"", "json", "json"},
        {"application/xml", "", "xml"},
        {"font/collection", "", "font"},
        {"application/zip", "docx", "archive"},
        {"", "docx", "office"},
        {"application/vnd.oasis.opendocument.text", "", "office"},
        {"", "desktop", "shortcut"},
        {"", "ps1", "executable"},
        {"text/plain", "bat", "executable"},
        {"text/x-c", "", "text"},
        {"", "toml", "text"},
        {"application/octet-stream", "bin", "unknown"},
        {"", "", "unknown"},
    };
    // Prints both inputs on failure, since the loop would not otherwise tell which row it was.
    for (const auto& c : cases) EXPECT_EQ(classify_preview_kind(c.mime, c.extension), c.kind) << c.mime << c.extension;
}

// Calls the dispatcher directly, with no cache in between, so each build() looks at the disk
// again. Metadata extraction returns nothing, which leaves only what the dispatcher itself fills
// in.
class Dispatcher : public ::testing::Test {
protected:
    Dispatcher() {
        sources_ = builtin_preview_sources();
        sources_.extract_metadata = [](const std::string&) { return metadata::ExtractedMetadata{}; };
    }
    // Gives back a plain document: a missing item or a cancellation shows in its status, not as an
    // error.
    PreviewDocument build(const fs::path& path) {
        return build_preview_document(sources_, path.string(), PreviewOptions{}, cancelled_);
    }
    fs::path root() const { return dir_.path(); }
    // Creates the file or empties an existing one. The stream closes at the end of the statement,
    // so the text is on disk before build() looks.
    static void touch(const fs::path& file, std::string_view text = "") { std::ofstream(file) << text; }

    test_support::TempDir dir_;
    PreviewSources sources_;
    std::atomic<bool> cancelled_{false};
};

// A missing item and a link whose target is gone share the status but not the message, and only
// the first carries a detail.
TEST_F(Dispatcher, MissingItemsAndLinks) {
    const auto missing = build(root() / "none");
    EXPECT_EQ(missing.status, PreviewStatus::not_found);
    EXPECT_EQ(missing.kind, "unknown");
    EXPECT_EQ(missing.name, "none");
    EXPECT_EQ(missing.message, "The item could not be opened for preview.");
    EXPECT_TRUE(missing.detail && !missing.detail->empty());

    fs::create_symlink(root() / "gone", root() / "dangling.txt");
    const auto dangling = build(root() / "dangling.txt");
    EXPECT_EQ(dangling.status, PreviewStatus::not_found);
    EXPECT_EQ(dangling.message, "The linked item could not be found.");
    EXPECT_FALSE(dangling.detail);

    fs::create_directory(root() / "d");
    touch(root() / "d" / "a.txt");
    // The name has no extension, so once the link is taken as a file no handler fits it and the
    // answer is unsupported.
    fs::create_directory_symlink(root() / "d", root() / "to-d");
    const auto folder_link = build(root() / "to-d");
    EXPECT_NE(folder_link.kind, "folder");  // a link to a folder is a file
    EXPECT_EQ(folder_link.status, PreviewStatus::unsupported);
}

TEST_F(Dispatcher, ItemsThatAreNeverOpened) {
    // The .txt ending is deliberate: by extension alone this would be routed to the text handler,
    // so the file type has to be checked before anything opens it. The assert stops the test if
    // there is no pipe, as the build would then only report a missing item.
    ASSERT_EQ(::mkfifo((root() / "pipe.txt").c_str(), 0600), 0);
    const auto fifo = build(root() / "pipe.txt");  // would block for good if opened
    EXPECT_EQ(fifo.status, PreviewStatus::unsupported);
    EXPECT_EQ(fifo.message, "No built-in preview is available for this file type.");
}

TEST_F(Dispatcher, FilesByKind) {
    touch(root() / "tool.exe", "MZ");
    const auto exe = build(root() / "tool.exe");
    EXPECT_EQ(exe.status, PreviewStatus::unsupported);
    EXPECT_EQ(exe.kind, "executable");
    EXPECT_EQ(exe.mime, "application/vnd.microsoft.portable-executable");
    EXPECT_EQ(exe.size, 2u);
    EXPECT_TRUE(exe.modified_ms);
    // With neither extension nor known type the kind stays unknown, although the content is plain
    // text.
    touch(root() / "README", "x");
    EXPECT_EQ(build(root() / "README").kind, "unknown");
    // The upper-case extension has to be matched without regard to case.
    touch(root() / "NOTES.MD", "# x");
    const auto markdown = build(root() / "NOTES.MD");
    EXPECT_EQ(markdown.kind, "markdown");
    // std::get throws if the content is another variant, so this also checks that Markdown is
    // delivered as text.
    EXPECT_EQ(std::get<TextContent>(markdown.content.value()).language, "markdown");
    cancelled_ = true;
    const auto cancelled = build(root() / "NOTES.MD");
    EXPECT_EQ(cancelled.status, PreviewStatus::cancelled);
    // The kind follows from the name and is still given after a cancellation; the size is left
    // out.
    EXPECT_EQ(cancelled.kind, "markdown");
    EXPECT_FALSE(cancelled.size);
    EXPECT_EQ(cancelled.message, "Preview was cancelled.");
}

// An empty folder still has content, with zero counts and no children, and its metadata is written
// without the extractor, which is stubbed here.
TEST_F(Dispatcher, Folders) {
    fs::create_directory(root() / "empty");
    const auto empty = build(root() / "empty");
    EXPECT_EQ(empty.kind, "folder");
    EXPECT_EQ(empty.mime, "inode/directory");
    EXPECT_EQ(std::get<FolderContent>(empty.content.value()), (FolderContent{0, 0, 0, {}}));
    EXPECT_EQ(empty.metadata.kind_label, "File folder");
    EXPECT_EQ(empty.metadata.details, (std::vector<metadata::MetadataField>{{"Kind", "File folder"}, {"Items", "0"}}));

    const fs::path some = root() / "some";
    fs::create_directory(some);
    fs::create_directory(some / "sub");
    // Even numbers become .txt and odd ones .png, five of each, to check the image mark on the
    // children.
    for (int i = 0; i < 10; ++i) touch(some / ("f" + std::to_string(i) + (i % 2 ? ".png" : ".txt")));
    fs::create_directory_symlink(some / "sub", some / "link");
    const auto listed = build(some);
    const auto& content = std::get<FolderContent>(listed.content.value());
    // Ten files, sub and link make 12 items. The link points to a folder but counts as a file,
    // hence 11 files and 1 folder.
    EXPECT_EQ(content.item_count, 12u);
    EXPECT_EQ(content.folder_count, 1u);
    EXPECT_EQ(content.file_count, 11u);
    // The counts cover the whole folder while the list of children stops at eight.
    ASSERT_EQ(content.children.size(), 8u);
    // Which eight are listed is left open, so each child is checked against its own name. If link
    // is among them, it must be a file and not an image.
    for (const auto& child : content.children) {
        EXPECT_EQ(child.path, (some / child.name).string());
        EXPECT_EQ(child.kind, child.name == "sub" ? "folder" : "file");
        EXPECT_EQ(child.is_image, child.name.ends_with(".png"));
    }
    // Folders take their own way through the dispatcher, so cancellation is checked for them as
    // well.
    cancelled_ = true;
    EXPECT_EQ(build(some).status, PreviewStatus::cancelled);
}

// With 150000 files, 100000 is a ceiling and not the true number: a count that reaches it means
// "at least this many".
TEST_F(Dispatcher, CountsStopAtOneHundredThousand) {
    const fs::path many = root() / "many";
    fs::create_directory(many);
    for (int i = 0; i < 150000; ++i) {
        const std::string name = (many / std::to_string(i)).string();
        // Each descriptor is closed before the next file is made; left open, they would run into
        // the process's limit long before the loop ends.
        const int fd = ::creat(name.c_str(), 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const PreviewDocument counted = build(many);
    const auto& content = std::get<FolderContent>(counted.content.value());
    EXPECT_EQ(content.item_count, 100000u);
    // The folder holds only files, so the file count has to stop at the same point as the item
    // count.
    EXPECT_EQ(content.file_count, 100000u);
}

}  // namespace
}  // namespace tervane::preview
