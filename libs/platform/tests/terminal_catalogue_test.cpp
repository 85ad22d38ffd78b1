#include <gtest/gtest.h>

#include <set>

#include "tervane/platform/terminal_catalogue.hpp"

namespace tervane::platform {
namespace {

// The lookup captures its own copy of the set and reports an installed name as /usr/bin/name and
// others as missing. The set holds views, so its texts must outlive the call; the tests pass
// literals.
std::vector<TerminalInfo> catalogue_with(const std::set<std::string_view>& installed,
                                         const std::vector<DesktopTerminal>& desktop = {}) {
    return linux_terminal_catalogue(
        [installed](std::string_view name) -> std::optional<std::filesystem::path> {
            if (!installed.contains(name)) return std::nullopt;
            return std::filesystem::path("/usr/bin") / name;
        },
        desktop);
}

TEST(TerminalCatalogue, ListsTheKnownProgramsThenUnlistedDesktopEntries) {
    // Known programs are listed even when missing. Desktop entries are compared by the file name
    // of their command, so "/usr/bin/kitty" and "gnome-terminal" are dropped as already known and
    // Tilix alone is added, with "desktop:" before its id.
    const auto catalogue = catalogue_with({"x-terminal-emulator", "kitty"},
                                          {{"org.gnome.Terminal.desktop", "Terminal", "gnome-terminal"},
                                           {"com.example.Tilix.desktop", "Tilix", "/usr/bin/tilix"},
                                           {"kitty.desktop", "kitty", "/usr/bin/kitty"}});
    std::vector<std::string> ids;
    ids.reserve(catalogue.size());
    for (const auto& entry : catalogue) ids.push_back(entry.id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "kitty",
                                        "alacritty", "foot", "xterm", "desktop:com.example.Tilix.desktop"}));
    EXPECT_EQ(catalogue[0], (TerminalInfo{"x-terminal-emulator", "Default Terminal", "x-terminal-emulator", true, true,
                                          "/usr/bin/x-terminal-emulator"}));
    // A known program that is not found stays in the list without a path, so its place in the
    // order does not shift.
    EXPECT_EQ(catalogue[2], (TerminalInfo{"konsole", "Konsole", "konsole", false, false, std::nullopt}));
    EXPECT_EQ(catalogue[8],
              (TerminalInfo{"desktop:com.example.Tilix.desktop", "Tilix", "desktop", true, false, "/usr/bin/tilix"}));
}

TEST(TerminalCatalogue, ChoosesByOverrideOrByPreference) {
    struct Case {
        std::set<std::string_view> installed;
        std::string_view override_text;
        std::optional<std::string> chosen;
    };
    // Without an override the preferred installed program wins, and a desktop entry serves when no
    // known one is installed. An override ignores case, and "gnome terminal" with a blank matches
    // "gnome-terminal". The text "desktop" selects by kind.
    const Case cases[] = {
        {{"xterm", "x-terminal-emulator", "konsole"}, "", "x-terminal-emulator"},
        {{"xterm", "konsole"}, "", "konsole"},
        {{}, "", "desktop:tilix.desktop"},
        {{"xterm", "konsole"}, "XTERM", "xterm"},
        {{"xterm", "konsole"}, "gnome terminal", std::nullopt},
        {{"xterm", "gnome-terminal"}, "gnome terminal", "gnome-terminal"},
        // An override naming a terminal that is missing never falls back to another.
        {{"xterm", "x-terminal-emulator"}, "kitty", std::nullopt},
        {{"x-terminal-emulator"}, "/opt/term/bin/term", std::nullopt},
        {{"foot"}, "desktop", "desktop:tilix.desktop"},
    };
    for (const auto& c : cases) {
        // The Tilix entry is on offer in every case, so an empty result shows that a failed
        // override really stops there. The list is kept in a local while the chosen pointer is in
        // use.
        const auto catalogue = catalogue_with(c.installed, {{"tilix.desktop", "Tilix", "tilix"}});
        const TerminalInfo* chosen = choose_terminal(catalogue, c.override_text);
        EXPECT_EQ(chosen ? std::optional(chosen->id) : std::nullopt, c.chosen) << c.override_text;
    }
}

TEST(TerminalCatalogue, EachKnownTerminalIsToldTheFolderItsOwnWay) {
    // The blank in the folder shows that it stays inside one argument and gets no quotes. Some
    // terminals want option and folder joined by "=", others as two arguments, and two get no
    // folder argument.
    const std::string folder = "/home/me/a b";
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"x-terminal-emulator", {}},
        {"gnome-terminal", {"--working-directory=/home/me/a b"}},
        {"konsole", {"--workdir", folder}},
        {"xfce4-terminal", {"--working-directory=/home/me/a b"}},
        {"kitty", {"--directory", folder}},
        {"alacritty", {"--working-directory", folder}},
        {"foot", {"--working-directory=/home/me/a b"}},
        {"xterm", {}},
    };
    for (const auto& [kind, arguments] : cases) EXPECT_EQ(linux_terminal_arguments(kind, folder), arguments) << kind;
}

TEST(TerminalCatalogue, EachKnownTerminalRunsAProgramAfterItsOwnOption) {
    // The option differs by program, and mixing them up would make a terminal misread the command.
    // A desktop entry has no known option, so it gives none.
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"x-terminal-emulator", "-e"},
        {"gnome-terminal", "--"},
        {"konsole", "-e"},
        {"xfce4-terminal", "-x"},
        {"kitty", "--"},
        {"alacritty", "-e"},
        {"foot", "--"},
        {"xterm", "-e"},
        {"desktop", std::nullopt},
    };
    for (const auto& [kind, option] : cases) EXPECT_EQ(linux_terminal_execute_option(kind), option) << kind;
}

}  // namespace
}  // namespace tervane::platform
