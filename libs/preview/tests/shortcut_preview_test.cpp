// The shortcut preview: the note chosen by extension, targets read from the files' key lines,
// the launcher's name as the title, and files never read (a .lnk) or read only in part.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tervane/preview/shortcut_preview.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLauncher = "Desktop launcher summary. Alias execution and editing arrive in Phase 11.";
constexpr const char* kBestEffort =
    "Shortcut target inspection is best-effort; full alias editing arrives in Phase 11.";

// A byte-order mark and the ASCII text as UTF-16 little-endian.
std::string utf16le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

class ShortcutPreview : public ::testing::Test {
protected:
    PreviewDocument preview(const std::string& name) {
        const fs::path file = dir_ / name;
        return preview_shortcut_file(file.native(),
                                     new_preview_document(PreviewStatus::ready, "shortcut", file.native(), name));
    }
    static ShortcutContent content(const PreviewDocument& document) {
        EXPECT_EQ(document.status, PreviewStatus::ready);
        if (!document.content || !std::holds_alternative<ShortcutContent>(*document.content)) {
            ADD_FAILURE() << "no shortcut content";
            return {};
        }
        return std::get<ShortcutContent>(*document.content);
    }

    test_support::TempDir dir_;
};

TEST_F(ShortcutPreview, TargetsNotesAndTitles) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> target;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {"site.url", "[InternetShortcut]\r\nURL=  https://example.org/a  \r\n", "https://example.org/a", {}},
        {"utf16.url", utf16le("[InternetShortcut]\nURL=x\n"), "x", {}},
        {"no-section.url", "URL=https://example.org/\n", {}, {}},
        {"link.desktop", "[Desktop Entry]\nType=Link\nName=Docs\nURL=file:///srv/docs\n", "file:///srv/docs", "Docs"},
        {"blank-name.desktop",
         "[Desktop Entry]\nType=Link\nName=   \nURL=https://a.example/\n",
         "https://a.example/",
         {}},
        {"lower-key.desktop",
         "[Desktop Entry]\nType=Link\nname=Foo\nURL=https://a.example/\n",
         "https://a.example/",
         {}},
        {"app.desktop", "[Desktop Entry]\nType=Application\nName=App\nExec=app --flag\n", "app --flag", "App"},
        {"exec-url.desktop", "[Desktop Entry]\nExec=app --flag\nURL=  other \n", "other", {}},
        {"url-exec.desktop", "[Desktop Entry]\nURL=other\nExec=app --flag\n", "other", {}},
        {"empty-url.desktop", "[Desktop Entry]\nExec=app\nURL=\n", "", {}},
        {"names.desktop", "Name=First\r\n  Name[de]=Erste\r\nName=Last\r\nName=  \r\n", {}, "Last"},
    };
    for (const auto& c : cases) {
        test_support::write_file(dir_ / c.name, c.text);
        const auto document = preview(c.name);
        const auto shortcut = content(document);
        EXPECT_EQ(shortcut.note, kLauncher) << c.name;
        EXPECT_EQ(shortcut.target, c.target) << c.name;
        EXPECT_EQ(document.metadata.title, c.title) << c.name;
    }
}

TEST_F(ShortcutPreview, FilesNotReadOrReadInPart) {
    // A damaged .lnk is never opened: the note alone.
    test_support::write_file(dir_ / "broken.lnk", "not a shell link");
    const auto shell_link = content(preview("broken.lnk"));
    EXPECT_EQ(shell_link.note, "Windows shortcut summary. Target editing arrives in Phase 11.");
    EXPECT_EQ(shell_link.target, std::nullopt);

    const auto missing = content(preview("missing.url"));
    EXPECT_EQ(missing.note, kBestEffort);
    EXPECT_EQ(missing.target, std::nullopt);

    fs::create_directories(dir_ / "folder.desktop");
    EXPECT_EQ(content(preview("folder.desktop")).note, kBestEffort);

    test_support::write_file(dir_ / "other.lnk2", "URL=x");
    EXPECT_EQ(content(preview("other.lnk2")).note, kBestEffort);

    // Only the first 64 KiB count: a URL line past them is not seen.
    test_support::write_file(dir_ / "long.url", "[InternetShortcut]\n" + std::string(kShortcutReadLimit, '#') +
                                                    "\nURL=https://late.example/\n");
    EXPECT_EQ(content(preview("long.url")).target, std::nullopt);

    // A huge sparse launcher is read only up to the bound, and its key lines still count.
    test_support::write_file(dir_ / "sparse.desktop", "[Desktop Entry]\nExec=app\nURL=https://a.example/\n");
    fs::resize_file(dir_ / "sparse.desktop", std::uintmax_t{1} << 34);
    EXPECT_EQ(content(preview("sparse.desktop")).target, std::optional<std::string>("https://a.example/"));
}

}  // namespace
}  // namespace tervane::preview
