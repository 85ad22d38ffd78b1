// The folder verbs and the default-file-manager switch with a temporary XDG_CONFIG_HOME and
// XDG_DATA_HOME and the real xdg-mime: the service menu byte for byte, the backup's rules, and
// the switch's table of cases.

#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/environment.hpp"
#include "tervane/platform/desktop_entry.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/fake_program_launcher.hpp"
#include "tervane/platform/integration_backup.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

// Fails the rename that puts a new file in place, as a crash between the two steps would leave it.
class FailingRename final : public core::FileWriter {
public:
    core::Result<void> create_directories(const fs::path& folder) override {
        return core::local_file_writer().create_directories(folder);
    }
    core::Result<fs::path> write_temporary(const fs::path& target, std::string_view content,
                                           core::Flush flush) override {
        return core::local_file_writer().write_temporary(target, content, flush);
    }
    core::Result<void> replace_file(const fs::path&, const fs::path&) override {
        return core::fail(core::ErrorCode::Internal, "crashed before the rename");
    }
    core::Result<void> rename_without_replacing(const fs::path&, const fs::path&) override {
        return core::fail(core::ErrorCode::Internal, "crashed before the rename");
    }
    void remove_file(const fs::path& file) noexcept override { core::local_file_writer().remove_file(file); }
};

class FolderIntegration : public ::testing::Test {
protected:
    FolderIntegration() {
        for (const char* dir : {"config", "data/applications", "home", "bin", "tervane-config"})
            fs::create_directories(root_ / dir);
        for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", root_ / "config"},
                                          {"XDG_DATA_HOME", root_ / "data"},
                                          {"XDG_CONFIG_DIRS", root_ / "none"},
                                          {"XDG_DATA_DIRS", root_ / "none"},
                                          {"HOME", root_ / "home"}})
            environment_.set(name, value.string());
        environment_.set("PATH", "/usr/bin:/bin");
        // Process-wide for GIO's reset of associations, which reads this process's variables.
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        std::ofstream(executable_) << "#!/bin/sh\n";
        fs::permissions(executable_, fs::perms::owner_all);
    }
    // Other file managers; xdg-mime takes a default only when its entry's program exists.
    void install_others() {
        for (const char* other : {"nautilus.desktop", "thunar.desktop"})
            std::ofstream(root_ / "data/applications" / other)
                << "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %U\nMimeType=inode/directory;\n";
    }
    std::string handler() {
        const auto status = platform_.get_default_file_manager_status(config_);
        return status.current_handler.value_or("-");
    }
    void choose(std::string_view desktop_id) {
        std::ofstream(root_ / "config/mimeapps.list")
            << "[Default Applications]\ninode/directory=" << desktop_id << "\n";
    }

    test_support::TempDir root_{"tervane-folder-integration"};
    fs::path executable_ = root_ / "bin/tervane";
    fs::path config_ = root_ / "tervane-config";
    core::MapEnvironment environment_;
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>(), environment_,
                            std::make_shared<FakeProgramLauncher>()};
};

TEST_F(FolderIntegration, TheFolderVerbsAreAServiceMenuOfTheirOwn) {
    EXPECT_EQ(folder_service_menu_text("/opt/t d/tervane"),
              "[Desktop Entry]\nType=Service\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\nMimeType=inode/directory;\n"
              "Actions=open;open-new-tab;open-new-window;\n"
              "\n[Desktop Action open]\nName=Open in Tervane\nExec=\"/opt/t d/tervane\" %f\n"
              "\n[Desktop Action open-new-tab]\nName=Open in new tab\nExec=\"/opt/t d/tervane\" %f --new-tab\n"
              "\n[Desktop Action open-new-window]\nName=Open in new window\n"
              "Exec=\"/opt/t d/tervane\" %f --new-window\n");
    install_others();
    choose("nautilus.desktop");
    const fs::path menu = root_ / "data/kio/servicemenus/tervane-folder.desktop";
    const auto installed = platform_.install_shell_extension(executable_, config_);
    ASSERT_TRUE(installed) << installed.error().message;
    EXPECT_TRUE(installed->installed && installed->supported && installed->backup_available);
    EXPECT_EQ(installed->kind, "service-menu");
    EXPECT_EQ(read_file(menu), folder_service_menu_text(executable_.string()));
    EXPECT_EQ(read_integration_backup(config_), (IntegrationBackup{"nautilus.desktop", std::nullopt, true}));
    EXPECT_EQ(read_file(integration_backup_path(config_)),
              "{\n  \"directoryShellDefault\": \"nautilus.desktop\",\n  \"driveShellDefault\": null,\n"
              "  \"shellExtensionInstalled\": true\n}");
    // The service menu is one the program's own context menus read too.
    const auto verbs = platform_.list_context_menu({}, root_ / "home", {});
    ASSERT_TRUE(verbs);
    ASSERT_EQ(verbs->size(), 3u);
    EXPECT_EQ((*verbs)[2].label, "Open in new window");

    const auto removed = platform_.uninstall_shell_extension(config_);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(removed->installed);
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_EQ(read_integration_backup(config_), (IntegrationBackup{"nautilus.desktop", std::nullopt, false}));
    EXPECT_EQ(handler(), "nautilus.desktop") << "not Tervane's: left alone";

    const auto missing = platform_.install_shell_extension(root_ / "bin/gone", config_);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
}

TEST_F(FolderIntegration, ACrashWhileTheBackupIsWrittenLeavesTheOldOne) {
    const IntegrationBackup old{"nautilus.desktop", std::nullopt, false};
    ASSERT_TRUE(write_integration_backup(config_, old));
    FailingRename crash;
    EXPECT_FALSE(write_integration_backup(config_, IntegrationBackup{"x.desktop", std::nullopt, true}, crash));
    EXPECT_EQ(read_integration_backup(config_), old);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(config_)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left";

    // Unreadable backups count as none; a repeated key is refused.
    std::ofstream(integration_backup_path(config_))
        << R"({"shellExtensionInstalled":true,"shellExtensionInstalled":false})";
    EXPECT_EQ(read_integration_backup(config_), std::nullopt);
    std::ofstream(integration_backup_path(config_)) << "{}";
    EXPECT_EQ(read_integration_backup(config_), IntegrationBackup{});
}

TEST_F(FolderIntegration, TheSwitchPutsBackOnlyWhatIsStillItsOwn) {
    // On with no default at all: the entry is installed first, the backup saves none.
    EXPECT_EQ(handler(), "-");
    auto on = platform_.set_default_file_manager(true, executable_, config_);
    ASSERT_TRUE(on) << on.error().message << " " << on.error().detail.value_or("");
    EXPECT_TRUE(on->active);
    EXPECT_EQ(on->current_handler, "tervane.desktop");
    EXPECT_EQ(on->method, "xdg-mime");
    EXPECT_TRUE(fs::exists(root_ / "data/applications/tervane.desktop"));
    EXPECT_EQ(read_integration_backup(config_), (IntegrationBackup{std::nullopt, std::nullopt, false}));
    // Off with nothing saved: the user's association of folders goes (the desktop may still fall
    // back to Tervane as the one program that takes folders).
    ASSERT_TRUE(platform_.set_default_file_manager(false, executable_, config_));
    EXPECT_EQ(read_file(root_ / "config/mimeapps.list").find("inode/directory=tervane.desktop"), std::string::npos);

    // Another default before: saved once, and put back.
    install_others();
    fs::remove(integration_backup_path(config_));
    choose("nautilus.desktop");
    ASSERT_TRUE(platform_.set_default_file_manager(true, executable_, config_));
    const std::string saved = read_file(integration_backup_path(config_));
    ASSERT_TRUE(platform_.set_default_file_manager(true, executable_, config_));
    EXPECT_EQ(read_file(integration_backup_path(config_)), saved) << "a second switch-on keeps the backup";
    EXPECT_EQ(handler(), "tervane.desktop");
    ASSERT_TRUE(platform_.set_default_file_manager(false, executable_, config_));
    EXPECT_EQ(handler(), "nautilus.desktop");

    // Off after the user chose a third manager: their choice stays.
    ASSERT_TRUE(platform_.set_default_file_manager(true, executable_, config_));
    choose("thunar.desktop");
    const auto left = platform_.set_default_file_manager(false, executable_, config_);
    ASSERT_TRUE(left);
    EXPECT_EQ(handler(), "thunar.desktop");

    // The default names Tervane but its entry is gone: folders would open nowhere, not active.
    choose("tervane.desktop");
    fs::remove(root_ / "data/applications/tervane.desktop");
    EXPECT_FALSE(platform_.get_default_file_manager_status(config_).active);
    const auto missing = platform_.set_default_file_manager(true, root_ / "bin/gone", config_);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "The Tervane executable could not be found.");
}

// Where the desktop's cache names Tervane as the one program that takes folders, switching off
// changes nothing: that is said, not reported as a switch.
TEST_F(FolderIntegration, SwitchingOffWithNoOtherFileManagerSaysSo) {
    // GIO reads the system folders once per process: this test hides them before its first call.
    ::setenv("XDG_DATA_DIRS", (root_ / "none").c_str(), 1);
    ASSERT_TRUE(platform_.set_default_file_manager(true, executable_, config_));
    std::ofstream(root_ / "data/applications/mimeinfo.cache") << "[MIME Cache]\ninode/directory=tervane.desktop;\n";
    const auto alone = platform_.set_default_file_manager(false, executable_, config_);
    if (alone && handler() != "tervane.desktop") GTEST_SKIP() << "GIO saw the system's file managers first";
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(alone.error().message, "Folders still open with Tervane: no other file manager is installed.");
    EXPECT_TRUE(platform_.get_default_file_manager_status(config_).active);
}

}  // namespace
}  // namespace tervane::platform
