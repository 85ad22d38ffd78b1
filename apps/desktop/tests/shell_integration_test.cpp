// The shell-integration handlers over the fake platform and launcher, with folders the tests
// make and an injected environment.

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "settings/settings_store.hpp"
#include "shell_integration/editors.hpp"
#include "shell_integration/new_item_templates.hpp"
#include "shell_integration/opening_commands.hpp"
#include "shell_integration/terminal_commands.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/fake_platform.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders too, so a test can name a path in a folder that does not exist
// yet. The stream is a temporary, closed before the mode changes. Setting owner_all is what makes
// the file count as a program: the plain `subl` file written further down lacks the execute bit
// and is passed over. The script itself does nothing, since the launcher in these tests is a fake.
void write_program(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all);
}

TEST(TerminalCommands, TheOverrideComesFromTheCallThenTheSetting) {
    test_support::TempDir config("tervane-terminal-test");
    struct Case {
        std::optional<std::string> override_id;
        std::string setting;
        std::optional<std::string> asked;
    };
    // The override given with the call wins once trimmed, so " kitty " over "konsole" asks for
    // "kitty". A missing, empty or blank one falls back to the setting, itself trimmed: "
    // /opt/term " becomes "/opt/term". When both are blank, as with "  " and " \t", no terminal is
    // asked for by name.
    const Case cases[] = {
        {std::nullopt, "", std::nullopt},           {"  ", " \t", std::nullopt}, {" kitty ", "konsole", "kitty"},
        {std::nullopt, " /opt/term ", "/opt/term"}, {"", "xterm", "xterm"},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.integrations.terminal_override = c.setting;
        SettingsStore store(config.path(), settings, false);
        platform::FakePlatform platform;
        ASSERT_TRUE(launch_terminal(platform, store, " /home/me ", c.override_id));
        ASSERT_EQ(platform.terminal_requests.size(), 1u);
        // The folder arrives with its outer spaces intact, since they may belong to a real name;
        // the override alone is trimmed.
        EXPECT_EQ(platform.terminal_requests[0], std::pair(fs::path(" /home/me "), c.asked)) << c.setting;
    }
    platform::FakePlatform platform;
    SettingsStore store(config.path(), Settings{}, false);
    // A valid override does not make up for a blank path: the call fails before the platform is
    // asked for anything, so no request is recorded.
    const auto blank = launch_terminal(platform, store, " \t", "kitty");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error(), core::new_tervane_error(core::ErrorCode::InvalidInput, "A path is required."));
    EXPECT_TRUE(platform.terminal_requests.empty());
}

TEST(OpeningCommands, ABlankPathShowsTheRootFolder) {
    platform::FakePlatform platform;
    // No path and a blank path both become a request without a folder. The third path is trimmed
    // to "/srv/data", unlike the one given to launch_terminal, which keeps its spaces.
    for (const auto& path :
         {std::optional<std::string>(), std::optional<std::string>(" "), std::optional<std::string>(" /srv/data ")})
        ASSERT_TRUE(show_in_system_file_manager(platform, path));
    EXPECT_EQ(platform.file_manager_requests,
              (std::vector<std::optional<fs::path>>{std::nullopt, std::nullopt, fs::path("/srv/data")}));
}

class Editors : public ::testing::Test {
protected:
    void SetUp() override {
        // The doubled colon leaves an empty entry between the two folders, so each search in these
        // tests also has to get past one. Neither folder exists until write_program makes it.
        environment.set("PATH", (dir / "first").string() + "::" + (dir / "second").string());
        fs::create_directories(dir / "items");
        std::ofstream(dir / "items/a.txt") << "a";
    }
    test_support::TempDir dir{"tervane-editor-test"};
    core::MapEnvironment environment;
    platform::FakeProgramLauncher launcher;
};

TEST_F(Editors, ProgramsAreFoundByNameBeforeFolderThenInTheToolbox) {
    // The files are laid out so that the order of the search shows. `code` in the second folder
    // must beat `code.sh` in the first, and `zeditor` in the first must beat `zed.sh` in the
    // second: one name is tried in both folders before the next name is tried. The `subl` file
    // cannot be executed, so the search moves on to `sublime_text`.
    write_program(dir / "second/code");
    write_program(dir / "first/code.sh");
    write_program(dir / "first/zeditor");
    write_program(dir / "second/zed.sh");
    std::ofstream(dir / "first/subl") << "not executable";
    write_program(dir / "second/sublime_text");
    write_program(dir / "data/JetBrains/Toolbox/scripts/idea");
    write_program(dir / "data/JetBrains/Toolbox/scripts/clion");
    write_program(dir / "second/clion.sh");

    // Keeps just the editors that were found, with paths relative to the temporary folder so that
    // the expected values stay the same from run to run.
    auto listed = [&] {
        std::map<std::string, std::string> out;
        for (const auto& editor : list_editors(environment))
            if (editor.path) out[editor.id] = fs::path(*editor.path).lexically_relative(dir.path()).string();
        return out;
    };
    // No data folder is set yet, so the Toolbox script for `idea` is not found, while `clion`
    // comes from its script on PATH.
    EXPECT_EQ(listed(), (std::map<std::string, std::string>{{"vscode", "second/code"},
                                                            {"sublime", "second/sublime_text"},
                                                            {"zed", "first/zeditor"},
                                                            {"clion", "second/clion.sh"}}));
    environment.set("XDG_DATA_HOME", (dir / "data").string());
    // If `idea` were still missing, the index operator would add an empty string and the
    // comparison would fail, not throw.
    EXPECT_EQ(listed()["idea"], "data/JetBrains/Toolbox/scripts/idea");

    // Editors that were not found stay in the list. Their JSON says "available":false and has no
    // path key at all.
    const auto all = list_editors(environment);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(core::json::to_compact(all[1]),
              R"({"id":"vscode-insiders","name":"VS Code Insiders","command":"code-insiders","available":false})");
}

TEST_F(Editors, OpeningChecksInOrderAndStartsNothingOnAFailure) {
    write_program(dir / "first/code");
    const std::string item = (dir / "items/a.txt").string();
    const std::string gone = (dir / "items/gone").string();
    struct Case {
        std::vector<std::string> paths;
        std::string editor_id;
        core::TervaneError error;
    };
    const auto error = [](core::ErrorCode code, std::string_view message) {
        return core::new_tervane_error(code, message);
    };
    // Most cases break more than one rule, which fixes the order of the checks: the editor is
    // chosen, a path that is not blank remains, the editor is known, its program is found, and
    // last the items exist. With {gone} and "pycharm" both the program and the item are missing,
    // and the program is what gets reported. Only the missing item carries a location.
    const Case cases[] = {
        {{}, " ", error(core::ErrorCode::InvalidInput, "Choose an editor first.")},
        {{"", " \t"}, "nano", error(core::ErrorCode::InvalidInput, "Select at least one file or folder to open.")},
        {{item}, "nano", error(core::ErrorCode::NotFound, "That editor is not in the supported list.")},
        {{gone}, "pycharm", error(core::ErrorCode::NotFound, "PyCharm was not detected on this computer.")},
        {{item, gone},
         "Code",
         core::with_location(error(core::ErrorCode::NotFound, "The selected item no longer exists."), gone)},
    };
    for (const auto& c : cases) {
        const auto opened = open_in_editor(launcher, environment, c.paths, c.editor_id);
        ASSERT_FALSE(opened) << c.error.message;
        EXPECT_EQ(opened.error(), c.error);
    }
    EXPECT_TRUE(launcher.launches.empty());

    // A name with quotes, `$(x)`, `&` and `%1` would be changed by a shell or by placeholder
    // expansion. It has to reach the launcher as one untouched argument.
    const std::string odd = (dir / "items/it's \"$(x)\" & %1").string();
    std::ofstream(odd) << "x";
    for (std::string_view id : {"Code", "VSCODE", "visual studio code"}) {
        // The empty path is dropped and the spaced one trimmed, leaving two items. The editor is
        // matched without regard to case, by its id or by its display name, and "Code" finds it
        // too.
        const auto opened = open_in_editor(launcher, environment, {"", " " + item + " ", odd}, std::string(id));
        ASSERT_TRUE(opened) << id;
        EXPECT_EQ(*opened, (EditorLaunch{"vscode", "Visual Studio Code", {item, odd}, (dir / "first/code").string()}));
    }
    EXPECT_EQ(launcher.launches.back(), (platform::ProgramLaunch{dir / "first/code", {item, odd}, std::nullopt}));
}

TEST_F(Editors, AProgramThatVanishedIsNamed) {
    write_program(dir / "first/code");
    // The launcher's own message and location must not show through. The result names the program
    // that was to be started and has no location, but the code and the system's detail text are
    // kept.
    launcher.failure = core::with_location(
        core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found."), "ignored");
    launcher.failure->detail = "No such file or directory (os error 2)";
    const auto opened = open_in_editor(launcher, environment, {(dir / "items").string()}, "vscode");
    ASSERT_FALSE(opened);
    auto expected = core::new_tervane_error(core::ErrorCode::NotFound,
                                            "The editor program could not be found: " + (dir / "first/code").string());
    expected.detail = "No such file or directory (os error 2)";
    EXPECT_EQ(opened.error(), expected);
}

TEST(NewItemTemplates, TheFolderComesFromTheUserDirsFile) {
    struct Case {
        std::string_view text;
        std::optional<fs::path> folder;
    };
    // A value counts when it is quoted and is absolute once $HOME is replaced; spaces around the
    // line do no harm. A folder equal to the home folder means that there is none, whether written
    // "$HOME/", "$HOME" or "/home/me".
    const Case cases[] = {
        {"XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n", "/home/me/Templates"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_TEMPLATES_DIR=\"/srv/t\"  \n", "/srv/t"},
        {"XDG_TEMPLATES_DIR=\"$HOME/\"\n", std::nullopt},
        {"XDG_TEMPLATES_DIR=\"$HOME\"\n", std::nullopt},
        {"XDG_TEMPLATES_DIR=\"/home/me\"\n", std::nullopt},
        {"XDG_TEMPLATES_DIR=\"relative/t\"\n", std::nullopt},
        {"XDG_TEMPLATES_DIR=$HOME/Templates\n", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::user_dir_from_config(c.text, "TEMPLATES", "/home/me"), c.folder) << c.text;
}

TEST(NewItemTemplates, ListsTheRegularFilesOfTheFolderInByteOrder) {
    test_support::TempDir home("tervane-templates-test");
    core::MapEnvironment environment({{"HOME", home.path().string()}});
    // With neither a user-dirs file nor a templates folder the list is empty, not an error.
    EXPECT_TRUE(list_new_templates(environment).empty());

    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n";
    fs::create_directories(home / "Vorlagen/sub");
    // The hidden file and the two system files, matched in any case, must be left out, as must the
    // `sub` folder.
    for (const char* name : {"b.odt", "Report.DOCX", ".hidden", "THUMBS.DB", "Desktop.ini", "Makefile"})
        std::ofstream(home / "Vorlagen" / name) << "x";
    // A link to a regular file is listed under its own name; one whose target is missing is not.
    fs::create_symlink(home / "Vorlagen/b.odt", home / "Vorlagen/a link.odt");
    fs::create_symlink(home / "gone", home / "Vorlagen/broken.txt");

    std::vector<std::string> lines;
    for (const auto& entry : list_new_templates(environment)) lines.push_back(core::json::to_compact(entry));
    const std::string folder = (home / "Vorlagen").string();
    // Upper case sorts before lower, so the order is M, R, a, b. The extension is put in lower
    // case ("DOCX" gives "docx"), while id, label and path keep the name as it is. A name without
    // a dot has no extension key.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"({"id":"xdg:Makefile","label":"Makefile","kind":"template","source":"xdg","templatePath":")" + folder +
                R"(/Makefile"})",
            R"({"id":"xdg:Report.DOCX","label":"Report.DOCX","extension":"docx","kind":"template","source":"xdg","templatePath":")" +
                folder + R"(/Report.DOCX"})",
            R"({"id":"xdg:a link.odt","label":"a link.odt","extension":"odt","kind":"template","source":"xdg","templatePath":")" +
                folder + R"(/a link.odt"})",
            R"({"id":"xdg:b.odt","label":"b.odt","extension":"odt","kind":"template","source":"xdg","templatePath":")" +
                folder + R"(/b.odt"})",
        }));

    // The variable replaces ~/.config outright: that folder does not exist, and the file still
    // present under the home folder is not used instead.
    environment.set("XDG_CONFIG_HOME", (home / "elsewhere").string());
    EXPECT_TRUE(list_new_templates(environment).empty());
}

}  // namespace
}  // namespace tervane::desktop
