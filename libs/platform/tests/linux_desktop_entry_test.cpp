// The launcher entry and the recent documents in a temporary XDG_DATA_HOME: the entry's text
// byte for byte and clean for desktop-file-validate, its install, status and removal, and the
// bookmark file GTK keeps read back.

#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/environment.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/platform/desktop_entry.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/fake_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

// Music has a path and still gets no action, and pictures has an empty path, so of the four
// folders only home and documents appear.
TEST(DesktopEntryText, OffersTheTasksAndTheFoldersThatExistAsQuotedArguments) {
    const std::vector<core::StandardLocation> folders = {
        {"home", "Home", "/home/ann"},
        {"music", "Music", "/home/ann/Music"},
        {"documents", "Documents", "/home/ann/My \"Docs\" 100%"},
        {"pictures", "Pictures", ""},
    };
    // Two layers of escaping meet in Exec. Inside quotes a dollar sign or a quote takes a
    // backslash, and the file format then doubles that backslash, so $1 is written as \\$1 in the
    // file and with four backslashes in this literal. A percent sign starts a field code and is
    // doubled, so 100% becomes 100%%. The plain path /home/ann needs no quotes.
    EXPECT_EQ(desktop_entry_text("/opt/Tervane $1/tervane", folders),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tervane\n"
              "GenericName=File Manager\n"
              "Comment=Browse and manage your files\n"
              "Exec=\"/opt/Tervane \\\\$1/tervane\" %U\n"
              "Icon=tervane\n"
              "Terminal=false\n"
              "Categories=System;FileTools;FileManager;\n"
              "MimeType=inode/directory;\n"
              "StartupNotify=true\n"
              "Actions=new-window;new-tab;home;documents;settings;\n"
              "\n[Desktop Action new-window]\nName=New Window\nExec=\"/opt/Tervane \\\\$1/tervane\" --new-window\n"
              "\n[Desktop Action new-tab]\nName=New Tab\nExec=\"/opt/Tervane \\\\$1/tervane\" --new-tab\n"
              "\n[Desktop Action home]\nName=Open Home\nExec=\"/opt/Tervane \\\\$1/tervane\" /home/ann\n"
              "\n[Desktop Action documents]\nName=Open Documents\n"
              "Exec=\"/opt/Tervane \\\\$1/tervane\" \"/home/ann/My \\\\\"Docs\\\\\" 100%%\"\n"
              "\n[Desktop Action settings]\nName=Settings\nExec=\"/opt/Tervane \\\\$1/tervane\" --settings\n");
}

// Everything lives under a temporary root reached through a map of variables, so the user's own
// launcher entries stay untouched. The platform is constructed before the constructor's body sets
// those variables, so the tests rely on it seeing values that are set afterwards.
class DesktopEntry : public ::testing::Test {
protected:
    DesktopEntry() {
        // Only Documents is created under the home folder, which is why the installed entry is
        // expected to offer just home and documents.
        for (const char* dir : {"data", "home/Documents", "bin"}) fs::create_directories(root_ / dir);
        environment_.set("XDG_DATA_HOME", (root_ / "data").string());
        environment_.set("HOME", (root_ / "home").string());
        environment_.set("PATH", "/usr/bin:/bin");
        // A file created this way has no execute permission; for the install it is enough that the
        // file exists.
        std::ofstream(executable_) << "#!/bin/sh\n";
    }
    test_support::TempDir root_{"tervane-desktop-entry"};
    fs::path executable_ = root_ / "bin/tervane";
    core::MapEnvironment environment_;
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>(), environment_,
                            std::make_shared<FakeProgramLauncher>()};
};

TEST_F(DesktopEntry, InstallsValidatesAndRemovesOnlyItsOwnFiles) {
    // A default status means not installed, and it is what the removal has to return to.
    EXPECT_EQ(platform_.get_desktop_entry_status(), DesktopEntryStatus{});
    const fs::path entry = root_ / "data/applications/tervane.desktop";
    const fs::path icon = root_ / "data/icons/hicolor/scalable/apps/tervane.svg";
    // Does not belong to the entry and must survive the removal.
    std::ofstream(root_ / "data/neighbour.desktop") << "x";

    const auto installed = platform_.install_desktop_entry(executable_);
    ASSERT_TRUE(installed) << installed.error().message;
    EXPECT_EQ(*installed, (DesktopEntryStatus{true, entry.string(), "Tervane", icon.string()}));
    // The exact text is covered by the test above; what counts here is that the install passes on
    // the right executable and the folders found under this home.
    EXPECT_EQ(read_file(entry), desktop_entry_text(executable_.string(),
                                                   {{"home", "Home", (root_ / "home").string()},
                                                    {"documents", "Documents", (root_ / "home/Documents").string()}}));
    EXPECT_EQ(read_file(icon), desktop_icon_svg());
    core::ProcessSpec validate;
    validate.arguments = {"desktop-file-validate", entry.string()};
    // The validator runs with a bare PATH, so the caller's locale and data directories do not
    // affect its output.
    validate.environment = {"PATH=/usr/bin:/bin"};
    const auto checked = core::run_process(validate);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->succeeded()) << checked->standard_output << checked->standard_error;
    // The validator can print warnings or hints and still succeed, so an empty output is required
    // as well.
    EXPECT_EQ(checked->standard_output, "");
    // The status is looked up afresh and has to agree with what the install reported.
    EXPECT_EQ(platform_.get_desktop_entry_status(), *installed);

    const auto removed = platform_.uninstall_desktop_entry();
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, DesktopEntryStatus{});
    EXPECT_FALSE(fs::exists(entry) || fs::exists(icon));
    EXPECT_TRUE(fs::exists(root_ / "data/neighbour.desktop"));
    // Removing an entry that is already gone counts as success.
    EXPECT_TRUE(platform_.uninstall_desktop_entry());

    // A missing executable must be noticed before anything is written, or the menu would keep an
    // entry that starts nothing.
    const auto missing = platform_.install_desktop_entry(root_ / "bin/gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "The Tervane executable could not be found.");
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(DesktopEntry, RecentDocumentsAreTheLocalFilesStillThereNewestFirst) {
    EXPECT_TRUE(platform_.list_recent_documents().empty()) << "no bookmark file";
    // The file gone.txt is deliberately not created, though it is listed below.
    for (const char* name : {"old.txt", "new.png", "two apps.pdf"}) std::ofstream(root_ / "home" / name) << "x";
    const std::string home = "file://" + (root_ / "home").string();
    // Builds one bookmark in the format GTK writes. The added and visited times are the same for
    // each, so only the modified time can put them in order.
    const auto bookmark = [](const std::string& href, std::string_view modified, std::string_view mime,
                             std::string_view apps) {
        return "<bookmark href=\"" + href + "\" added=\"2024-01-01T00:00:00Z\" modified=\"" + std::string(modified) +
               "\" visited=\"2024-01-01T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
               "<mime:mime-type type=\"" +
               std::string(mime) + "\"/><bookmark:applications>" + std::string(apps) +
               "</bookmark:applications></metadata></info></bookmark>\n";
    };
    // The command is wrapped in &apos; because the attribute is XML and GTK quotes the command
    // inside it.
    const auto app = [](std::string_view name, std::string_view when) {
        return "<bookmark:application name=\"" + std::string(name) + "\" exec=\"&apos;" + std::string(name) +
               " %u&apos;\" modified=\"" + std::string(when) + "\" count=\"1\"/>";
    };
    // The bookmarks are out of order on purpose. The missing file and the web page have to drop
    // out although their times are the newest, and "two%20apps.pdf" has to be unescaped before its
    // file can be found.
    std::ofstream(root_ / "data/recently-used.xbel")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
           "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        << bookmark(home + "/old.txt", "2024-01-02T00:00:00Z", "text/plain", app("gedit", "2024-01-02T00:00:00Z"))
        << bookmark(home + "/gone.txt", "2024-06-01T00:00:00Z", "text/plain", app("gedit", "2024-06-01T00:00:00Z"))
        << bookmark("https://example.com/page", "2024-06-02T00:00:00Z", "text/html",
                    app("firefox", "2024-06-02T00:00:00Z"))
        << bookmark(home + "/two%20apps.pdf", "2024-03-01T00:00:00Z", "application/pdf",
                    app("evince", "2024-02-01T00:00:00Z") + app("okular", "2024-03-01T00:00:00Z"))
        << bookmark(home + "/new.png", "2024-05-01T00:00:00.5Z", "image/png", app("eog", "2024-05-01T00:00:00Z"))
        << "</xbel>\n";
    const auto documents = platform_.list_recent_documents();
    std::vector<std::string> seen;
    seen.reserve(documents.size());
    // Each document becomes one string, so a single comparison covers the order and the fields. A
    // missing application shows as a dash and a missing time as 0.
    for (const auto& document : documents)
        seen.push_back(document.name + " " + document.mime + " " + document.app_name.value_or("-") + " " +
                       std::to_string(document.modified_ms.value_or(0)));
    // The half second in the time of new.png gives the final 500, so fractions must not be cut
    // off. Of the two applications for the PDF, okular is named because it used the file later
    // than evince.
    EXPECT_EQ(seen, (std::vector<std::string>{"new.png image/png eog 1714521600500",
                                              "two apps.pdf application/pdf okular 1709251200000",
                                              "old.txt text/plain gedit 1704153600000"}));
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents[0].path, (root_ / "home/new.png").string());
}

}  // namespace
}  // namespace tervane::platform
