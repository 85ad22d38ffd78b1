// Service menus the test writes in a private XDG_DATA_HOME and XDG_DATA_DIRS, matched against
// files of known types, and their commands run through a recording launcher and a real one.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/core/environment.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/fake_program_launcher.hpp"
#include "tervane/platform/gio_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/service_menus.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

// Limits the wait for the one test here that starts a real program.
constexpr auto kLaunchDeadline = std::chrono::seconds(20);
// Quotes, a semicolon, a command substitution and a blank: a shell would act on any of them.
constexpr std::string_view kHostileName = "it's a \"b\"; $(touch pwned) `id`.txt";

// Writes a fixed set of service menus and items to match them against. Menu ids depend on all of
// these files together, so adding or renaming a menu here shifts the numbers the tests expect.
class ServiceMenus : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* dir : {"data/kio/servicemenus", "system/kio/servicemenus", "work/sub", "other"})
            fs::create_directories(root_ / dir);
        // These go into the environment object given to the platform, so the process's own
        // variables are left alone.
        environment_.set("XDG_DATA_HOME", (root_ / "data").string());
        environment_.set("XDG_DATA_DIRS", (root_ / "system").string());
        // The type all/all takes in files and folders alike. %F hands over the whole selection in
        // one start, while %f asks for one start per item.
        write("data/kio/servicemenus/archive.desktop",
              "[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=zip;tar;\nX-KDE-Submenu=Compress\n\n"
              "[Desktop Action zip]\nName=As ZIP\nExec=zip -r %F\n\n"
              "[Desktop Action tar]\nName=As TAR\nExec=tar cf %f.tar %f\n");
        // Here %f sits inside a quoted word, so the path has to be filled in within that one
        // argument.
        write("data/kio/servicemenus/folders.desktop",
              "[Desktop Entry]\nType=Service\nMimeType=inode/directory;\nActions=here;\n\n"
              "[Desktop Action here]\nName=Open terminal here\nExec=xterm -e \"cd %f\"\n");
        // The wildcard takes in any image subtype, so a PNG matches without being named.
        write("data/kio/servicemenus/images.desktop",
              "[Desktop Entry]\nType=Service\nMimeType=image/*;\nActions=rotate;\n\n"
              "[Desktop Action rotate]\nName=Rotate\nExec=rotate %U\n");
        // Covers the special cases of an action list: a separator between two actions, an action
        // with an icon, and one without a Name, which the expected menus leave out.
        write("data/kio/servicemenus/text-tools.desktop",
              "[Desktop Entry]\nType=Service\nMimeType=text/plain;\nActions=count;_SEPARATOR_;print;nameless;\n\n"
              "[Desktop Action count]\nName=Count words\nExec=wc -w %F\n\n"
              "[Desktop Action print]\nName=Print\nIcon=" +
                  (root_ / "print.png").string() +
                  "\nExec=lp -t \"%c of %f\" %f\n\n"
                  "[Desktop Action nameless]\nExec=true\n");
        // The user's entry of an id hides the system's; an application entry is not a service menu.
        write("system/kio/servicemenus/text-tools.desktop",
              "[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=old;\n\n"
              "[Desktop Action old]\nName=Old\nExec=old\n");
        // Matches by type and has an action, so only its Type line can keep "Not a service" out of
        // the menus.
        write("system/kio/servicemenus/app.desktop",
              "[Desktop Entry]\nType=Application\nMimeType=all/all;\nActions=x;\n\n"
              "[Desktop Action x]\nName=Not a service\nExec=x\n");
        write("work/notes.txt", "words\n");
        write("work/main.c", "int main(void) { return 0; }\n");
        write(fs::path("work") / kHostileName, "text\n");
        // Lies in a second folder, for the selection that spans two folders.
        write("other/far.txt", "far\n");
        // One opaque red pixel as RGBA. The pixbuf uses this array without copying it, so the
        // array must outlive the pixbuf; both are done with inside SetUp.
        const guint8 pixel[4] = {255, 0, 0, 255};
        GdkPixbuf* icon = gdk_pixbuf_new_from_data(pixel, GDK_COLORSPACE_RGB, TRUE, 8, 1, 1, 4, nullptr, nullptr);
        // Saved at the path the print action's Icon line names, outside the work folder that holds
        // the selected items.
        ASSERT_TRUE(gdk_pixbuf_save(icon, (root_ / "print.png").c_str(), "png", nullptr, nullptr));
        g_object_unref(icon);
        // A PNG by its first bytes, whatever its name says.
        std::ofstream(root_ / "work/picture.dat", std::ios::binary) << test_support::read_file(root_ / "print.png");
    }

    // The path is relative to the test's root, its folder must exist already, and an existing file
    // is replaced.
    void write(const fs::path& relative, const std::string& text) { std::ofstream(root_ / relative) << text; }
    fs::path at(const fs::path& relative) const { return root_ / relative; }

    // Each entry as "id label", submenus with their children in brackets.
    static std::string outline(const std::vector<ShellVerb>& verbs) {
        // Turns a menu into one line of text, so a whole tree can be compared with a string. It
        // calls itself for a submenu: Compress with two children becomes "Compress [1 As ZIP, 2 As
        // TAR]".
        std::string out;
        for (const auto& verb : verbs) {
            if (!out.empty()) out += ", ";
            if (verb.is_separator) {
                // Checked before the submenu case, and written without an id because a separator
                // can't be invoked.
                out += "---";
            } else if (verb.is_submenu) {
                out += verb.label + " [" + outline(verb.children) + "]";
            } else {
                out += std::to_string(verb.id) + " " + verb.label;
            }
        }
        return out;
    }
    // A failed listing becomes text as well, so a comparison that goes wrong prints the error
    // message in place of a menu.
    std::string menu_of(const std::vector<fs::path>& paths, const std::optional<fs::path>& background = std::nullopt) {
        auto verbs = platform_.list_context_menu(paths, background, {});
        if (!verbs) return "error: " + verbs.error().message;
        return outline(*verbs);
    }

    // Declared first and so destroyed last: the folder outlives the platform that reads from it.
    test_support::TempDir root_{"tervane-service-menus"};
    core::MapEnvironment environment_;
    // Records each start without running anything, and the tests read the list from here.
    std::shared_ptr<FakeProgramLauncher> launcher_ = std::make_shared<FakeProgramLauncher>();
    // Must come after environment_ and launcher_, since members are initialised in declaration
    // order and this one takes both.
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>(), environment_, launcher_};
};

TEST_F(ServiceMenus, EntriesApplyByTheTypesOfEveryItem) {
    // The two children take ids 1 and 2 and the next entry starts at 3, so the submenu itself uses
    // up no number.
    const std::string compress = "Compress [1 As ZIP, 2 As TAR]";
    // C source is a kind of plain text.
    EXPECT_EQ(menu_of({at("work/main.c")}), compress + ", 3 Count words, ---, 4 Print");
    // Two different types, but both count as plain text, so the menu stays the same as for one
    // file.
    EXPECT_EQ(menu_of({at("work/notes.txt"), at("work/main.c")}), compress + ", 3 Count words, ---, 4 Print");
    // The .dat ending says nothing of an image, so Rotate shows that the content decided the type.
    EXPECT_EQ(menu_of({at("work/picture.dat")}), compress + ", 3 Rotate");
    EXPECT_EQ(menu_of({at("work/notes.txt"), at("work/picture.dat")}), compress);
    EXPECT_EQ(menu_of({at("work/sub")}), compress + ", 3 Open terminal here");
    // A background folder is matched as a folder, with the same result as selecting one.
    EXPECT_EQ(menu_of({}, at("work")), compress + ", 3 Open terminal here");

    const auto verbs = platform_.list_context_menu({at("work/notes.txt")}, std::nullopt, {});
    ASSERT_TRUE(verbs);
    // Print is the last entry because the nameless action after it is dropped.
    const ShellVerb& print = verbs->back();
    EXPECT_EQ(print.canonical, "print");
    ASSERT_TRUE(print.icon_data_url);
    // The icon is inlined as a data URL, so whoever shows the menu needs no access to the file.
    EXPECT_TRUE(print.icon_data_url->starts_with("data:image/png;base64,iVBORw0KGgo")) << *print.icon_data_url;
    EXPECT_FALSE(verbs->front().icon_data_url);
    // With no selection the list is not filtered by type. It holds the four user files in order of
    // their names; the system's text-tools.desktop is hidden by the user's, and app.desktop is
    // absent.
    EXPECT_EQ(
        platform_.context_menu_handlers({}, std::nullopt),
        (std::vector<std::string>{"archive.desktop=" + at("data/kio/servicemenus/archive.desktop").string(),
                                  "folders.desktop=" + at("data/kio/servicemenus/folders.desktop").string(),
                                  "images.desktop=" + at("data/kio/servicemenus/images.desktop").string(),
                                  "text-tools.desktop=" + at("data/kio/servicemenus/text-tools.desktop").string()}));
}

TEST_F(ServiceMenus, SelectionsThatCannotHaveAMenuAreRefused) {
    // One selection and the exact error that both listing and invoking it must give.
    struct Case {
        std::vector<fs::path> paths;
        std::optional<fs::path> background;
        core::TervaneError error;
    };
    // For the errors that point at a path; the others carry no location.
    const auto located = [](core::ErrorCode code, std::string_view message, const fs::path& path) {
        return core::with_location(core::new_tervane_error(code, message), path.string());
    };
    // The third case passes an existing file as the background, which counts as a missing folder.
    // The last two cover both kinds of input at once and neither.
    const Case cases[] = {
        {{at("work/notes.txt"), at("other/far.txt")},
         std::nullopt,
         core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                 "Multi-selection shell menus require items from one folder.")},
        {{at("work/notes.txt"), at("work/gone.txt")},
         std::nullopt,
         located(core::ErrorCode::NotFound, "The selected item no longer exists.", at("work/gone.txt"))},
        {{},
         at("work/notes.txt"),
         located(core::ErrorCode::NotFound, "The background folder does not exist.", at("work/notes.txt"))},
        {{at("work/notes.txt")},
         at("work"),
         core::new_tervane_error(core::ErrorCode::InvalidInput,
                                 "Pass either selected paths or a background folder, not both.")},
        {{},
         std::nullopt,
         core::new_tervane_error(core::ErrorCode::InvalidInput,
                                 "At least one path or a background folder is required.")},
    };
    for (const auto& c : cases) {
        const auto listed = platform_.list_context_menu(c.paths, c.background, {});
        ASSERT_FALSE(listed) << c.error.message;
        EXPECT_EQ(listed.error(), c.error);
        // Id 1 would be valid in any menu of this fixture, so the refusal comes from the
        // selection. Invoking has to repeat the checks because the items may have changed since
        // the menu was shown.
        const auto invoked = platform_.invoke_context_menu(c.paths, c.background, 1, {});
        ASSERT_FALSE(invoked) << c.error.message;
        EXPECT_EQ(invoked.error(), c.error);
    }
    EXPECT_TRUE(launcher_->launches.empty());
}

TEST_F(ServiceMenus, InvokeStartsTheActionsProgramsWithTheItemsAsArguments) {
    const fs::path notes = at("work/notes.txt");
    const fs::path hostile = at("work") / kHostileName;
    // For these two text files ids 1 and 2 are in the Compress submenu, 3 is Count words and 4 is
    // Print.
    ASSERT_TRUE(platform_.invoke_context_menu({notes, hostile}, std::nullopt, 3, {}));
    ASSERT_TRUE(platform_.invoke_context_menu({notes, hostile}, std::nullopt, 4, {}));
    // The same id 3 now means Open terminal here: an id is a position in the menu of one selection
    // and says nothing about another.
    ASSERT_TRUE(platform_.invoke_context_menu({}, at("work"), 3, {}));
    // Count words uses %F and starts once with both files. Print uses %f and starts once per file,
    // with its title filled in inside one argument, as in "Print of " followed by the path. No
    // launch sets a working folder.
    EXPECT_EQ(launcher_->launches, (std::vector<ProgramLaunch>{
                                       {"wc", {"-w", notes.string(), hostile.string()}, std::nullopt},
                                       {"lp", {"-t", "Print of " + notes.string(), notes.string()}, std::nullopt},
                                       {"lp", {"-t", "Print of " + hostile.string(), hostile.string()}, std::nullopt},
                                       {"xterm", {"-e", "cd " + at("work").string()}, std::nullopt},
                                   }));

    // Emptied so that the check at the end speaks only for the refused ids.
    launcher_->launches.clear();
    // The menu for one text file runs from 1 to 4, so 0 lies just below it, 5 just above and 99
    // far outside.
    for (const std::uint32_t gone : {0u, 5u, 99u}) {
        const auto refused = platform_.invoke_context_menu({notes}, std::nullopt, gone, {});
        ASSERT_FALSE(refused) << gone;
        EXPECT_EQ(refused.error(), core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                           "The shell menu command is no longer available."));
    }
    EXPECT_TRUE(launcher_->launches.empty());
}

TEST_F(ServiceMenus, ARealStartHandsTheHostileNameOverAsItIs) {
    const fs::path recorder = at("recorder");
    const fs::path record = at("record");
    // The record's path is written into the script itself, so the program needs nothing from the
    // environment. Moving the finished file into place keeps the poll below from reading half a
    // record.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record.string() << ".part\"\n"
                            << "/bin/mv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
    fs::permissions(recorder, fs::perms::owner_all);
    // The type all/allfiles applies to the selected file. By its name this entry sorts between
    // images.desktop and text-tools.desktop, which gives Record the id 3 and moves Count words to
    // 4.
    write("data/kio/servicemenus/record.desktop",
          "[Desktop Entry]\nType=Service\nMimeType=all/allfiles;\nActions=record;\n\n"
          "[Desktop Action record]\nName=Record\nExec=\"" +
              recorder.string() + "\" --uris %U\n");
    // Reads the same menus as the fixture's platform, but starts programs for real.
    LinuxPlatform real(std::make_shared<FakeExternalOpener>(), environment_, std::make_shared<GioProgramLauncher>());
    const fs::path hostile = at("work") / kHostileName;
    const auto verbs = real.list_context_menu({hostile}, std::nullopt, {});
    ASSERT_TRUE(verbs);
    // An assertion, because the next step invokes id 3 and would run another command if the
    // numbering differed.
    ASSERT_EQ(outline(*verbs), "Compress [1 As ZIP, 2 As TAR], 3 Record, 4 Count words, ---, 5 Print");
    ASSERT_TRUE(real.invoke_context_menu({hostile}, std::nullopt, 3, {}));

    const auto deadline = std::chrono::steady_clock::now() + kLaunchDeadline;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One line per argument: "--uris" and the file. A name split at its blanks would give more
    // lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "--uris");
    // %U hands over a file URI, so the name arrives percent-encoded and only its start and end are
    // compared.
    EXPECT_TRUE(lines[1].starts_with("file://") && lines[1].ends_with(".txt")) << lines[1];
    // A shell acting on the name would run the touch in its working folder, so both the item's
    // folder and the test's own are checked.
    EXPECT_FALSE(fs::exists(at("work/pwned")));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST(ServiceMenuCommands, FieldCodesBecomeArgumentsNeverShellText) {
    // The label is what %c stands for and the icon name is what %i stands for in the cases below.
    const ServiceMenuAction action{"Send", "mail-send", "", false};
    // The second name contains "%d", itself a field code. It must come through unchanged, which
    // shows that inserted paths are not expanded again.
    const std::vector<fs::path> two = {"/w/a b.txt", "/w/c%d.txt"};
    struct Case {
        // The command line already split into words, with the program first.
        std::vector<std::string> words;
        std::vector<std::vector<std::string>> launches;  // each start's arguments
    };
    // A per-item code gives one start per file, even inside a word, as with "--file=%f". %i grows
    // into two arguments, "%%" shrinks to one percent sign, and the codes from %d to %m vanish
    // without leaving empty arguments. With %F and %f together there is one start, and %f gives
    // the first file. In a URI the percent sign of "c%d.txt" becomes %25.
    const Case cases[] = {
        {{"p", "%F"}, {{"/w/a b.txt", "/w/c%d.txt"}}},
        {{"p", "%U"}, {{"file:///w/a%20b.txt", "file:///w/c%25d.txt"}}},
        {{"p", "--file=%f"}, {{"--file=/w/a b.txt"}, {"--file=/w/c%d.txt"}}},
        {{"p", "%u"}, {{"file:///w/a%20b.txt"}, {"file:///w/c%25d.txt"}}},
        {{"p", "%i", "%c", "%k", "100%%"}, {{"--icon", "mail-send", "Send", "/e/send.desktop", "100%"}}},
        {{"p", "%d", "%D", "%n", "%N", "%v", "%m", "-x"}, {{"-x"}}},
        {{"p", "%F", "%f"}, {{"/w/a b.txt", "/w/c%d.txt", "/w/a b.txt"}}},
    };
    for (const auto& c : cases) {
        const auto launches = expand_service_exec(c.words, two, action, "/e/send.desktop");
        ASSERT_TRUE(launches) << c.words[1];
        // Collected per start, so one comparison covers both the number of starts and the
        // arguments of each.
        std::vector<std::vector<std::string>> arguments;
        for (const auto& launch : *launches) {
            EXPECT_EQ(launch.program, "p");
            arguments.push_back(launch.arguments);
        }
        EXPECT_EQ(arguments, c.launches) << c.words[1];
    }
    // Without words there is no program to start, so the result is an error and not an empty list
    // of launches.
    EXPECT_FALSE(expand_service_exec({}, two, action, "/e/send.desktop"));
    EXPECT_FALSE(expand_service_exec({"", "%f"}, two, action, "/e/send.desktop")) << "a quoted empty program";
}

}  // namespace
}  // namespace tervane::platform
