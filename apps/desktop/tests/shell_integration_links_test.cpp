/*
 * Exercises reading, creating, retargeting, opening and listing links on disk: symbolic links and
 * `.lnk`, `.url` and `.desktop` files. Each test builds its files in the fixture's temporary
 * folder and calls the link functions directly, without a dispatcher. Most run through a table of
 * inputs and expected results, and several then reread or count the files to show that a refused
 * or failed call changed nothing. Row order matters where calls create files, because a name taken
 * by one row changes the name the next one gets.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell_integration/link_commands.hpp"
#include "shell_integration/link_files.hpp"
#include "tervane/core/links.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/fake_platform.hpp"
#include "tervane/platform/shell_link_format.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using core::LinkKind;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and may reuse
// names such as `file.txt`.
class Links : public ::testing::Test {
protected:
    fs::path at(const std::string& name) const { return dir / name; }
    std::string text(const std::string& name) const { return at(name).string(); }
    // The target is stored as given. A relative one is resolved from the link's own folder, so
    // `symlink("folder", "folder-link")` points to its sibling.
    void symlink(const std::string& target, const std::string& name) const { fs::create_symlink(target, at(name)); }
    void shell_link(const std::string& name, const std::string& target) const {
        write_file(at(name), platform::write_shell_link(target, std::nullopt));
    }
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and an empty LinkInfo lets the test go on.
    core::LinkInfo resolve(const std::string& name) const {
        auto info = resolve_link(text(name));
        EXPECT_TRUE(info) << name;
        return info ? *info : core::LinkInfo{};
    }
    // Takes the name before the mode, while `create_link` takes the mode before the name. Both are
    // optional strings, so the compiler would not notice a swap.
    core::LinkInfo create(std::string target, std::optional<std::string> name = std::nullopt,
                          std::optional<std::string> mode = std::nullopt) const {
        auto info = create_link({dir.path().string(), std::move(target), std::move(mode), std::move(name)});
        EXPECT_TRUE(info) << (info ? "" : info.error().message);
        return info ? *info : core::LinkInfo{};
    }

    TempDir dir{"tervane-links"};
};

TEST_F(Links, ReadsEachKindOfLinkAndItsTarget) {
    write_file(at("file.txt"), "x");
    fs::create_directory(at("folder"));
    write_file(at("site.url"), "[InternetShortcut]\r\nURL=ftp://anything at all\r\n");
    write_file(at("dir.url"), "[InternetShortcut]\r\nURL=file://" + text("folder") + "\r\n");
    write_file(at("empty.url"), "[InternetShortcut]\r\n");
    // The upper-case scheme shows that a file address is refused whatever its case.
    write_file(at("shadow.url"), "[InternetShortcut]\r\nURL=FILE:///etc/shadow\r\n");
    write_file(at("web.url"), "[InternetShortcut]\r\nURL=https://example.com/\r\n");
    write_file(at("web.desktop"), core::write_desktop_link("Web", "https://example.com/a"));
    // An ftp address is handled differently by file type: the `.url` above resolves to a url,
    // while this desktop link counts as broken.
    write_file(at("ftp.desktop"), core::write_desktop_link("Ftp", "ftp://example.com/"));
    shell_link("env.lnk", "%windir%\\notepad.exe");
    shell_link("drive.lnk", "C:\\Windows\\notepad.exe");
    shell_link("share.lnk", "\\\\server\\share\\a.txt");
    shell_link("file.lnk", text("file.txt"));
    shell_link("gone.lnk", text("gone.txt"));
    write_file(at("bad.lnk"), "not a shortcut");
    // Stored as a relative target, but the answer is expected to give the absolute path of the
    // folder.
    symlink("folder", "folder-link");
    struct Case {
        std::string name;
        LinkKind kind;
        std::string target_kind;
        std::optional<std::string> target;
        bool broken;
        std::optional<std::string> detail;
    };
    // The last two rows are no links at all. They still resolve without an error, and `unknown` is
    // what marks them; their kind of `lnk` says nothing about the item.
    const Case cases[] = {
        {"site.url", LinkKind::url, "url", "ftp://anything at all", false, std::nullopt},
        // An internet shortcut's target is never a local file.
        {"dir.url", LinkKind::url, "missing", std::nullopt, true,
         "The internet shortcut's address is not a web address."},
        {"shadow.url", LinkKind::url, "missing", std::nullopt, true,
         "The internet shortcut's address is not a web address."},
        {"web.url", LinkKind::url, "url", "https://example.com/", false, std::nullopt},
        {"empty.url", LinkKind::url, "missing", std::nullopt, true, "The internet shortcut has no readable URL."},
        {"web.desktop", LinkKind::desktop, "url", "https://example.com/a", false, std::nullopt},
        {"ftp.desktop", LinkKind::desktop, "missing", std::nullopt, true,
         "The desktop link points to an unsupported URL."},
        // Read unexpanded: a Windows variable names nothing here, and is never taken from the link's folder.
        {"env.lnk", LinkKind::lnk, "missing", "%windir%\\notepad.exe", true, std::nullopt},
        {"drive.lnk", LinkKind::lnk, "missing", "C:\\Windows\\notepad.exe", true, std::nullopt},
        {"share.lnk", LinkKind::lnk, "missing", "\\\\server\\share\\a.txt", true, std::nullopt},
        {"file.lnk", LinkKind::lnk, "file", text("file.txt"), false, std::nullopt},
        {"gone.lnk", LinkKind::lnk, "missing", text("gone.txt"), true, std::nullopt},
        {"bad.lnk", LinkKind::lnk, "missing", std::nullopt, true, "The shortcut file could not be read."},
        {"folder-link", LinkKind::symlink, "folder", text("folder"), false, std::nullopt},
        {"file.txt", LinkKind::lnk, "unknown", std::nullopt, false, std::nullopt},
        {"folder", LinkKind::lnk, "unknown", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto info = resolve(c.name);
        EXPECT_EQ(info.path, text(c.name));
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.target_kind, c.target_kind) << c.name;
        EXPECT_EQ(info.target, c.target) << c.name;
        EXPECT_EQ(info.broken, c.broken) << c.name;
        EXPECT_EQ(info.detail, c.detail) << c.name;
        // Broken links stay editable, so they can be given a new target; only items that are no
        // links are not.
        EXPECT_EQ(info.editable, c.target_kind != "unknown") << c.name;
        // Traced through the rows: `file.txt` shows "Not a shortcut", `gone.lnk` shows its path
        // although it is broken, and `dir.url`, which has no target, shows "Missing target". No
        // row reaches the empty text.
        const std::string display = c.target_kind == "unknown"   ? "Not a shortcut"
                                    : c.target                   ? *c.target
                                    : c.target_kind == "missing" ? "Missing target"
                                                                 : "";
        EXPECT_EQ(info.target_display, display) << c.name;
        // The two readers must agree: `read_link_info` gives nothing exactly where `resolve_link`
        // says `unknown`.
        EXPECT_EQ(read_link_info(at(c.name)).has_value(), c.target_kind != "unknown") << c.name;
    }
    // The extension alone does not make a link: a desktop entry that starts a program is not one.
    write_file(at("app.desktop"), "[Desktop Entry]\nType=Application\nName=App\nExec=app\n");
    EXPECT_FALSE(read_link_info(at("app.desktop")));
    // A path where nothing exists is an error, unlike an existing item that is merely no link.
    const auto missing = resolve_link(text("nothing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().message, "The shortcut or its target could not be found.");
    EXPECT_EQ(missing.error().location, text("nothing"));
}

// A link file is read only up to its cap: one byte longer and it is no shortcut (never read
// whole, however large); a target no opener takes is cut in the answer and broken.
TEST_F(Links, BoundsLinkFilesAndTheTargetsTheyEcho) {
    // Each text ends where a comment (or, for .lnk, trailing bytes) may run on to the size wanted.
    const auto padded = [](std::string text, std::size_t size) {
        text.resize(size, 'x');
        return text;
    };
    const std::pair<std::string, std::string> kinds[] = {
        {"site.url", core::write_internet_shortcut("https://example.com/") + ";"},
        {"site.desktop", core::write_desktop_link("Site", "https://example.com/") + "#"},
        {"site.lnk", platform::write_shell_link(text("site.url"), std::nullopt)},
    };
    // The cap is inclusive: a file of exactly `kMaxLinkFileBytes` is read as a link, and one more
    // byte makes it an ordinary file.
    for (const auto& [name, content] : kinds) {
        write_file(at("at-cap-" + name), padded(content, kMaxLinkFileBytes));
        write_file(at("over-" + name), padded(content, kMaxLinkFileBytes + 1));
        EXPECT_TRUE(read_link_info(at("at-cap-" + name))) << name;
        EXPECT_FALSE(read_link_info(at("over-" + name))) << name;
        // Resolving an oversized file still succeeds; it is reported as no link rather than as a
        // failure.
        EXPECT_EQ(resolve("over-" + name).target_kind, "unknown") << name;
    }
    symlink("over-site.url", "to-big-url");
    EXPECT_EQ(resolve("to-big-url").target_kind, "file") << "an oversized .url is an ordinary file to follow";

    // Twice the target cap, yet the file must stay within the cap on link files. Otherwise it
    // would come back as `unknown` and the check on the target's length would never be reached.
    const std::string long_url = "https://example.com/" + std::string(2 * kMaxLinkTargetBytes, 'a');
    write_file(at("long.url"), core::write_internet_shortcut(long_url));
    shell_link("long.lnk", "/" + std::string(2 * kMaxLinkTargetBytes, 'b'));
    for (const char* name : {"long.url", "long.lnk"}) {
        const auto info = resolve(name);
        EXPECT_TRUE(info.broken) << name;
        EXPECT_EQ(info.detail, kLinkTargetTooLong) << name;
        ASSERT_TRUE(info.target) << name;
        // The allowance of 32 bytes leaves room for a mark where the text was cut. The full
        // target, at more than twice the cap, would fail this.
        EXPECT_LT(info.target->size(), kMaxLinkTargetBytes + 32) << name;
        EXPECT_EQ(info.target_display, *info.target) << name;
    }

    // A NUL ends the address any opener sees: the link can never be opened as written.
    write_file(at("nul.url"), "[InternetShortcut]\r\nURL=https://example.com/a" + std::string(1, '\0') + "b\r\n");
    const auto nul = resolve("nul.url");
    EXPECT_EQ(nul.kind, LinkKind::url);
    EXPECT_EQ(nul.target_kind, "missing");
    EXPECT_EQ(nul.target, std::nullopt);
    EXPECT_TRUE(nul.broken);
    EXPECT_EQ(nul.detail, "The internet shortcut has no readable URL.");
}

TEST_F(Links, FollowsChainsToTheEndAndReportsLoops) {
    write_file(at("file.txt"), "x");
    shell_link("second.lnk", text("file.txt"));
    symlink("second.lnk", "first");
    // The chain mixes kinds: a symbolic link to a `.lnk` to a file. Kind and path describe the
    // link that was asked about, while the target is the end of the chain.
    const auto chain = resolve("first");
    EXPECT_EQ(chain.kind, LinkKind::symlink);
    EXPECT_EQ(chain.path, text("first"));
    EXPECT_EQ(chain.target_kind, "file");
    EXPECT_EQ(chain.target, text("file.txt"));

    // Covers a link to itself and a pair pointing at each other. `ping` can be made before `pong`
    // exists because creating a symbolic link does not check its target.
    shell_link("self.lnk", text("self.lnk"));
    symlink("pong", "ping");
    symlink("ping", "pong");
    for (const std::string name : {"self.lnk", "ping", "pong"}) {
        const auto loop = resolve(name);
        EXPECT_TRUE(loop.loop_detected) << name;
        EXPECT_TRUE(loop.broken) << name;
        EXPECT_EQ(loop.detail, "The shortcut points to itself or forms a loop.") << name;
    }

    // Seventeen links in a row still reach the file; the eighteenth is one too many.
    symlink("file.txt", "chain1");
    // Each link points to the one before it, so resolving `chainN` follows N links before it
    // reaches the file.
    for (int i = 2; i <= 18; ++i) symlink("chain" + std::to_string(i - 1), "chain" + std::to_string(i));
    const auto seventeen = resolve("chain17");
    EXPECT_FALSE(seventeen.loop_detected);
    EXPECT_EQ(seventeen.target, text("file.txt"));
    // Nothing loops here; a chain that is too long is reported with the same flag.
    EXPECT_TRUE(resolve("chain18").loop_detected);
}

TEST_F(Links, CreatesSymbolicLinksForPathsAndDesktopLinksForAddresses) {
    write_file(at("report.docx"), "x");
    // Takes the default name in advance, which pushes the first created link on to "(2)".
    write_file(at("report - Shortcut.docx"), "taken");
    fs::create_directory(at("Music"));
    struct Case {
        std::string target;
        std::optional<std::string> name;
        std::optional<std::string> mode;
        std::string made;
    };
    // Row by row: the first gets "(2)" because the plain default name is taken. In the second, the
    // mode `desktop` does not turn a path into a desktop link. In the third, a name with a slash
    // is dropped for the default, now "(3)" because the first row used "(2)". In the last, blanks
    // around the target are trimmed, a blank name counts as none and an unknown mode still makes a
    // symbolic link.
    const Case cases[] = {
        {text("report.docx"), std::nullopt, std::nullopt, "report - Shortcut (2).docx"},
        {text("report.docx"), "My Link", "desktop", "My Link"},
        {text("report.docx"), "bad/name", "symlink", "report - Shortcut (3).docx"},
        {" " + text("Music") + " ", "  ", "anything", "Music - Shortcut"},
    };
    for (const auto& c : cases) {
        const auto info = create(c.target, c.name, c.mode);
        EXPECT_EQ(info.path, text(c.made));
        EXPECT_EQ(info.kind, LinkKind::symlink);
        // The link holds the target as it was passed, less the surrounding blanks.
        EXPECT_EQ(fs::read_symlink(at(c.made)), fs::path(std::string(core::trim_blanks(c.target)))) << c.made;
    }
    // The file that already had the default name must not be overwritten.
    EXPECT_EQ(read_file(at("report - Shortcut.docx")), "taken");

    // Without a name, the host names the file; the page and query appear only in the stored
    // address.
    const auto web = create("https://example.com/page?q=1");
    EXPECT_EQ(web.path, text("example.com.desktop"));
    EXPECT_EQ(web.target_kind, "url");
    EXPECT_EQ(read_file(at("example.com.desktop")),
              core::write_desktop_link("example.com", "https://example.com/page?q=1"));
    // The extension is recognised in any case, so no second `.desktop` is added.
    const auto named = create("http://example.org", "News.DESKTOP");
    EXPECT_EQ(named.path, text("News.DESKTOP"));
    // Blanks and the line break around the name are trimmed, while the quotes and the space inside
    // are kept.
    EXPECT_EQ(create("https://example.org/a", "  Daily \"News\"\n").path, text("Daily \"News\".desktop"));
    // Checks the written files with an outside program, so `desktop-file-validate` must be
    // installed or the exit status is not 0. The single quotes keep the name with a space and
    // double quotes as one shell argument.
    const std::string command = "desktop-file-validate '" + text("example.com.desktop") + "' '" +
                                text("Daily \"News\".desktop") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(Links, RefusesLinksItCannotMake) {
    write_file(at("file.txt"), "x");
    // The fields follow the order `create_link` takes, with the mode before the name.
    struct Case {
        std::string directory;
        std::string target;
        std::optional<std::string> mode;
        std::optional<std::string> name;
        ErrorCode code;
        std::string message;
    };
    const Case cases[] = {
        {text("file.txt"), text("file.txt"), {}, {}, ErrorCode::NotADirectory, "The destination is not a folder."},
        {text("none"), text("file.txt"), {}, {}, ErrorCode::NotFound, ""},
        {dir.path().string(), "  ", {}, {}, ErrorCode::InvalidInput, "Choose a shortcut target."},
        {dir.path().string(),
         "https://exa mple.com",
         {},
         {},
         ErrorCode::InvalidInput,
         "The URL is not a valid http(s) address."},
        {dir.path().string(),
         "HTTP://example.com",
         {},
         {},
         ErrorCode::InvalidInput,
         "Only file paths and http(s) URLs are supported as shortcut targets."},
        {dir.path().string(), text("gone"), {}, {}, ErrorCode::NotFound, ""},
        {dir.path().string(),
         "https://example.com",
         "symlink",
         {},
         ErrorCode::InvalidInput,
         "A symbolic link must target a file or folder."},
        {dir.path().string(),
         "https://example.com",
         {},
         "a/b",
         ErrorCode::InvalidInput,
         "The shortcut name is not valid."},
    };
    for (const auto& c : cases) {
        const auto made = create_link({c.directory, c.target, c.mode, c.name});
        ASSERT_FALSE(made) << c.target;
        EXPECT_EQ(made.error().code, c.code) << c.target;
        // An empty message in a row means that only the error code is checked.
        if (!c.message.empty()) {
            EXPECT_EQ(made.error().message, c.message);
        }
    }
    // Only `file.txt` is left, so no refused call left a link or a partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Links, RetargetsEachKindInPlace) {
    write_file(at("file.txt"), "x");
    fs::create_directory(at("folder"));
    write_file(at("site.url"), "[InternetShortcut]\r\nURL=https://old.example\r\n");
    ::chmod(at("site.url").c_str(), 0600);
    write_file(at("named.desktop"), core::write_desktop_link("Kept Name", "https://old.example"));
    // Has no Name entry, so that retargeting has to find a name elsewhere.
    write_file(at("Bare.desktop"), "[Desktop Entry]\nType=Link\nURL=https://old.example\n");
    shell_link("doc.lnk", text("file.txt"));
    symlink("file.txt", "alias");

    // An internet shortcut takes a web address only.
    EXPECT_EQ(update_link_target(text("site.url"), text("folder")).error().message,
              "The internet shortcut's address is not a web address.");
    auto url = update_link_target(text("site.url"), "https://new.example/");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->target_kind, "url");
    // The result must equal a freshly written shortcut byte for byte, so nothing of the old
    // address may remain.
    EXPECT_EQ(read_file(at("site.url")), core::write_internet_shortcut("https://new.example/"));
    // The mode of 0600 set above must survive the rewrite; otherwise a shortcut private to its
    // owner could become readable by others.
    EXPECT_EQ(fs::status(at("site.url")).permissions() & fs::perms::all, fs::perms(0600));

    ASSERT_TRUE(update_link_target(text("named.desktop"), "https://new.example"));
    // Only the address changes; the name comes from the old file and not from `named.desktop`.
    EXPECT_EQ(read_file(at("named.desktop")), core::write_desktop_link("Kept Name", "https://new.example"));
    ASSERT_TRUE(update_link_target(text("Bare.desktop"), "https://new.example"));
    // With no Name to keep, the file name without its extension is used: `Bare.desktop` becomes
    // "Bare".
    EXPECT_EQ(read_file(at("Bare.desktop")), core::write_desktop_link("Bare", "https://new.example"));

    // The new target may be of another type than the old one: this shortcut moves from a file to a
    // folder.
    auto lnk = update_link_target(text("doc.lnk"), text("folder"));
    ASSERT_TRUE(lnk);
    EXPECT_EQ(lnk->kind, LinkKind::lnk);
    EXPECT_EQ(lnk->target, text("folder"));

    auto alias = update_link_target(text("alias"), text("folder"));
    ASSERT_TRUE(alias);
    // The link was made with the relative target `file.txt` and now holds the absolute path it was
    // given.
    EXPECT_EQ(fs::read_symlink(at("alias")), at("folder"));
    EXPECT_EQ(alias->target_kind, "folder");

    struct Refusal {
        std::string path;
        std::string target;
        ErrorCode code;
        std::string message;
    };
    // Covers a web address given to kinds that take only paths, two items that are no links, and
    // an empty target.
    const Refusal refusals[] = {
        {text("doc.lnk"), "https://x.example", ErrorCode::InvalidInput,
         "Windows .lnk shortcuts must target a file or folder."},
        {text("alias"), "https://x.example", ErrorCode::InvalidInput, "A symbolic link must target a file or folder."},
        {text("file.txt"), text("folder"), ErrorCode::InvalidInput, "The item is not a shortcut."},
        {text("folder"), text("file.txt"), ErrorCode::InvalidInput, "The item is not a shortcut."},
        {text("site.url"), "", ErrorCode::InvalidInput, "Choose a shortcut target."},
    };
    for (const auto& r : refusals) {
        const auto refused = update_link_target(r.path, r.target);
        ASSERT_FALSE(refused) << r.path;
        EXPECT_EQ(refused.error().code, r.code) << r.path;
        EXPECT_EQ(refused.error().message, r.message) << r.path;
    }
    // The plain file and the folder were refused as links, so they must still be what they were,
    // and `alias` keeps the target from its last successful change.
    EXPECT_EQ(read_file(at("file.txt")), "x");
    EXPECT_EQ(fs::read_symlink(at("alias")), at("folder"));
    EXPECT_TRUE(fs::is_directory(at("folder")));
}

// Renames fail: the old link file must stay whole and no temporary may remain.
class FailingRename final : public core::FileWriter {
public:
    core::Result<void> create_directories(const fs::path& folder) override {
        return core::local_file_writer().create_directories(folder);
    }
    core::Result<fs::path> write_temporary(const fs::path& target, std::string_view content,
                                           core::Flush flush) override {
        // The temporary file really is written, so the test can tell whether it gets cleaned up
        // after the rename fails.
        return core::local_file_writer().write_temporary(target, content, flush);
    }
    core::Result<void> replace_file(const fs::path&, const fs::path&) override {
        // Both ways of moving a file into place fail alike, so the test does not depend on which
        // one the replacement uses.
        return core::fail(core::ErrorCode::DiskFull, "full");
    }
    core::Result<void> rename_without_replacing(const fs::path&, const fs::path&) override {
        return core::fail(core::ErrorCode::DiskFull, "full");
    }
    // Has to delete for real; if it did nothing, the temporary file would remain however well the
    // caller cleaned up.
    void remove_file(const fs::path& file) noexcept override { core::local_file_writer().remove_file(file); }
};

TEST_F(Links, AFailedReplacementLeavesTheOldLinkFile) {
    const std::string old = core::write_internet_shortcut("https://old.example");
    write_file(at("site.url"), old);
    FailingRename writer;
    EXPECT_FALSE(replace_link_file(at("site.url"), core::write_internet_shortcut("https://new.example"), writer));
    EXPECT_EQ(read_file(at("site.url")), old);
    // One entry is the old shortcut itself; a temporary file left in the folder would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Links, OpensTheFinalTargetOrSaysWhyNot) {
    write_file(at("file.txt"), "x");
    symlink("file.txt", "one");
    symlink("one", "two");
    symlink("gone", "broken");
    // A symbolic link whose target is its own name, the shortest possible loop.
    symlink("self", "self");
    write_file(at("web.url"), core::write_internet_shortcut("https://example.com"));
    write_file(at("ftp.url"), core::write_internet_shortcut("ftp://example.com"));
    write_file(at("shadow.url"), core::write_internet_shortcut("file:///etc/shadow"));
    // Its opener records what it is asked to open, which is how the checks below see the requests.
    platform::FakePlatform platform;
    ASSERT_TRUE(open_link_target(platform, text("two")));
    ASSERT_TRUE(open_link_target(platform, text("web.url")));
    // The opener gets the file at the end of `two`, `one`, `file.txt`, not the link that was
    // passed. Web addresses are recorded in a separate list.
    EXPECT_EQ(platform.opener.items, std::vector<fs::path>{at("file.txt")});
    EXPECT_EQ(platform.opener.urls, std::vector<std::string>{"https://example.com"});
    // The two refused `.url` files differ in the reason: an ftp address is read as a target but
    // not opened, while a file address is not accepted as a target at all. A plain file is refused
    // too, although it exists, because it is not a link.
    const std::pair<std::string, std::pair<ErrorCode, std::string>> refusals[] = {
        {"self", {ErrorCode::LinkLoop, "The shortcut points to itself."}},
        {"broken", {ErrorCode::LinkBroken, "The shortcut target no longer exists."}},
        {"ftp.url", {ErrorCode::InvalidInput, "Only HTTP(S) URL shortcuts can be opened."}},
        {"shadow.url", {ErrorCode::InvalidInput, "The internet shortcut's address is not a web address."}},
        {"file.txt", {ErrorCode::LinkBroken, "The shortcut target cannot be opened."}},
    };
    for (const auto& [name, expected] : refusals) {
        const auto refused = open_link_target(platform, text(name));
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(std::pair(refused.error().code, refused.error().message), expected) << name;
    }
    // Still the one item from the successful call above, so none of the refusals reached the
    // opener with a file.
    EXPECT_EQ(platform.opener.items.size(), 1u);
}

TEST_F(Links, ListsTargetsFoldersFirstAndAtMostFiveHundred) {
    fs::create_directory(at("b"));
    fs::create_directory(at("A"));
    write_file(at("c.txt"), "");
    write_file(at("\u00c9t\u00e9.txt"), "");
    write_file(at(".hidden"), "");
    symlink("b", "link-to-b");
    // Its target does not exist, so it is expected to be left out of the list below.
    symlink("gone", "dangling");
    // The blanks around the path must be ignored, or the folder would not be found.
    auto listed = list_link_targets(" " + dir.path().string() + " ");
    ASSERT_TRUE(listed);
    std::vector<std::string> seen;
    for (const auto& entry : *listed) seen.push_back(entry.kind + ":" + entry.name);
    // Seven entries exist and six are listed. The link to `b` counts as a folder and is sorted
    // with them, the hidden file is included, and the accented name comes after `c.txt`.
    EXPECT_EQ(seen, (std::vector<std::string>{"folder:A", "folder:b", "folder:link-to-b", "file:.hidden", "file:c.txt",
                                              "file:\u00c9t\u00e9.txt"}));
    EXPECT_EQ(listed->front().path, text("A"));

    // Made only after the first listing, which would otherwise contain one more folder.
    fs::create_directory(at("many"));
    for (int i = 0; i < 800; ++i) write_file(at("many") / ("f" + std::to_string(i)), "");
    // Of the 800 files, 500 are returned; a folder over the limit gives a shortened list, not an
    // error.
    EXPECT_EQ(list_link_targets(text("many"))->size(), 500u);
    const auto not_folder = list_link_targets(text("c.txt"));
    ASSERT_FALSE(not_folder);
    EXPECT_EQ(not_folder.error().code, ErrorCode::NotADirectory);
    EXPECT_EQ(not_folder.error().message, "Not a folder.");
}

}  // namespace
}  // namespace tervane::desktop
