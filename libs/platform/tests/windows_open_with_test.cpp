/*
 * Feeds `windows_open_with_apps` a registry held in memory and checks which programs it offers for
 * a path, in what order and under what names. No real registry is read, so the rules for merging,
 * naming and leaving out entries can be tested on any system.
 */
#include <gtest/gtest.h>

#include "tervane/platform/windows_open_with.hpp"

namespace tervane::platform {
namespace {

const std::string kUser = R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.txt)";
const std::string kMachine = R"(HKEY_CLASSES_ROOT\.txt)";

// Joins id and name into one string, so a single comparison covers both along with the order.
std::vector<std::string> ids(const std::vector<OpenWithApp>& apps) {
    std::vector<std::string> out;
    out.reserve(apps.size());
    for (const auto& app : apps) out.push_back(app.id + "=" + app.name);
    return out;
}

TEST(WindowsOpenWith, ListsRecordedProgramsThenProgIdsEachOnce) {
    const RegistryView registry = {
        // Letters are read a to h whatever the key's own order; "i" never.
        {kUser + R"(\OpenWithList)",
         {{"c", "code.exe"}, {"a", " notepad.exe "}, {"i", "never.exe"}, {"MRUList", "ca"}}},
        {kMachine + R"(\OpenWithList)", {{"a", "NOTEPAD.EXE"}, {"b", "wordpad.exe.exe"}, {"h", "UPPER.EXE"}}},
        {R"(HKEY_CLASSES_ROOT\Applications\code.exe)", {{"FriendlyAppName", "Visual Studio Code"}}},
        {kUser + R"(\OpenWithProgids)", {{"", ""}, {"txtfile", ""}, {"Shelly.1", ""}, {"Hidden.1", ""}}},
        {kMachine + R"(\OpenWithProgids)", {{"TXTFILE", ""}, {"Bare.2", ""}, {"lower.1", ""}}},
        {R"(HKEY_CLASSES_ROOT\txtfile\shell\open)", {{"FriendlyAppName", "Text Document"}}},
        {R"(HKEY_CLASSES_ROOT\Shelly.1)", {{"", "Shelly"}}},
        {R"(HKEY_CLASSES_ROOT\Hidden.1\shell\open)", {{"FriendlyAppName", "Shell Helper"}}},
        {R"(HKEY_CLASSES_ROOT\lower.1)", {{"", "shell lower"}}},
    };
    // " notepad.exe " is trimmed, and the later NOTEPAD.EXE is dropped as a duplicate regardless
    // of case. Without a friendly name the ".exe" endings come off repeatedly, but only in lower
    // case, so "UPPER.EXE" stays whole. Shelly.1 and Hidden.1 vanish because their names begin
    // with "Shell", whereas "shell lower" stays. Bare.2 has no name recorded and shows its id.
    EXPECT_EQ(
        ids(windows_open_with_apps(R"(C:\Docs\Read Me.TXT)", registry)),
        (std::vector<std::string>{"default=Default app", "exe:notepad.exe=notepad", "exe:code.exe=Visual Studio Code",
                                  "exe:wordpad.exe.exe=wordpad", "exe:UPPER.EXE=UPPER.EXE",
                                  "prog:txtfile=Text Document", "prog:Bare.2=Bare.2", "prog:lower.1=shell lower"}));
    EXPECT_TRUE(windows_open_with_apps(R"(C:\a.txt)", registry).front().is_default);
}

TEST(WindowsOpenWith, NamesWithoutAnExtensionListOnlyTheDefault) {
    // The .txt key is filled so that taking the extension from the folder in `C:\dir.txt\file`
    // would show up as an extra notepad entry. A leading dot, as in ".profile", does not start an
    // extension either.
    const RegistryView registry = {{kMachine + R"(\OpenWithList)", {{"a", "notepad.exe"}}}};
    for (std::string_view path : {R"(C:\Users\me\.profile)", R"(C:\Users\me\Makefile)", R"(C:\dir.txt\file)", ""})
        EXPECT_EQ(ids(windows_open_with_apps(path, registry)), std::vector<std::string>{"default=Default app"}) << path;
}

}  // namespace
}  // namespace tervane::platform
