#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "dispatch/main_loop_thread.hpp"
#include "dispatch/app_identity.hpp"
#include "dispatch/app_info.hpp"
#include "dispatch/app_state.hpp"
#include "dispatch/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/rejection_texts.hpp"
#include "settings/settings_commands.hpp"
#include "tervane/core/file_uri.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/gio_external_opener.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Every command the interface may call, by the way it runs. The table holds those whose
// handlers exist; each must be one of these, with its kind.
constexpr std::array<std::string_view, 151> kSynchronous = {
    "save_window_session", "close_window_session", "merge_all_windows", "take_cli_request", "sync_window_theme",
    "flash_taskbar", "get_app_info", "get_settings", "open_external_url", "open_logs_folder", "export_settings",
    "spike_cancel_stream", "get_volume_key", "get_browser_bootstrap", "resolve_path_input", "local_parent_location",
    "cancel_stream", "open_item", "get_favorites", "set_favorites", "get_recents", "record_recent", "remove_recent",
    "clear_recents", "set_watched_paths", "get_view_memory", "save_view_memory", "remove_view_memory",
    "reset_all_view_memory", "rename_view_memory", "prune_view_memory", "start_operation", "list_operations",
    "pause_operation", "resume_operation", "cancel_operation", "resolve_operation_conflict",
    "resolve_operation_error", "get_operation_history", "undo_operation", "redo_operation",
    "retry_failed_operation", "retry_operation_elevated", "remove_operation", "send_operation_notification",
    "get_operation_recovery", "acknowledge_operation_recovery", "spike_extract_icon", "spike_list_context_menu",
    "spike_invoke_context_menu", "spike_start_drag_out", "start_drag_out", "get_clipboard_files",
    "set_clipboard_files", "open_with_apps", "open_with_app", "open_with_chooser", "open_with_program",
    "list_new_templates", "open_native_properties", "get_platform_capabilities", "get_system_appearance",
    "invalidate_shell_menu_cache", "list_terminals", "list_editors", "open_in_editor", "get_desktop_entry_status",
    "list_link_targets", "resolve_link", "create_link", "update_link_target", "open_link_target", "get_wsl_path",
    "resolve_wsl_path", "get_recent_servers", "remove_recent_server", "clear_recent_servers",
    "open_portable_device", "list_libraries", "set_wsl_default_distro", "terminate_wsl_distro", "launch_wsl_distro",
    "cancel_preview", "get_preview_cache_info", "clear_preview_cache", "cancel_search", "get_index_status",
    "add_index_location", "remove_index_location", "set_index_location_enabled", "set_index_paused",
    "rebuild_index", "clear_index", "list_smart_folders", "save_smart_folder", "delete_smart_folder",
    "duplicate_smart_folder", "reorder_smart_folders", "export_smart_folders", "import_smart_folders",
    "list_recent_searches", "record_recent_search", "remove_recent_search", "clear_recent_searches",
    "get_gallery_sources", "add_gallery_source", "remove_gallery_source", "list_external_index_connectors",
    "update_file_attributes", "set_comments", "list_tags", "create_tag", "update_tag", "delete_tag", "set_tags",
    "undo_tag_change", "get_tags_for_paths", "list_tagged_items", "export_tags", "import_tags",
    "set_folder_customization", "apply_desktop_ini_icon", "remove_desktop_ini_icon", "archive_parent_location",
    "archive_temp_root", "plan_batch_rename", "execute_batch_rename", "undo_power_action", "list_power_undo",
    "compute_checksums", "verify_checksum", "verify_checksum_manifest", "write_checksum_manifest",
    "media_tools_status", "pdf_page_count", "list_custom_actions", "export_custom_actions", "import_custom_actions",
    "list_plugins", "set_plugin_enabled", "remove_plugin", "get_nearby_status", "confirm_nearby_pairing",
    "respond_nearby_offer", "cancel_nearby_transfer", "pause_nearby_transfer", "list_nearby_transfers",
    "export_diagnostics_command", "log_frontend_error", "install_update", "open_store_updates",
};
constexpr std::array<std::string_view, 94> kAsynchronous = {
    "create_tervane_window", "update_settings", "reset_settings", "import_settings", "spike_stream_directory",
    "list_directory_stream", "list_child_folders", "calculate_folder_sizes", "folder_structure", "list_trash",
    "run_trash_auto_purge", "get_icon_overlays", "get_shell_context_menu", "invoke_shell_context_menu",
    "open_in_terminal", "share_items", "open_windows_shell_verb", "open_default_apps_settings",
    "open_shortcut_location", "get_shell_extension_status", "install_shell_extension", "uninstall_shell_extension",
    "get_default_file_manager_status", "set_default_file_manager", "list_recent_documents", "install_desktop_entry",
    "uninstall_desktop_entry", "open_system_file_manager", "get_wsl_distros", "open_wsl_terminal", "list_mounts",
    "mount_volume", "unmount_volume", "eject_volume", "secret_store", "secret_lookup", "secret_delete",
    "get_computer_overview", "list_drives", "get_drive_info", "mount_drive", "unmount_drive", "eject_drive",
    "get_drive_tools", "run_drive_tool", "mount_disk_image", "discover_network", "connect_network",
    "disconnect_network", "get_cloud_roots", "hide_cloud_root", "add_custom_cloud_root", "remove_custom_cloud_root",
    "get_cloud_file_status", "get_cloud_actions", "list_portable_devices", "get_native_icons", "get_thumbnails",
    "get_preview", "search_items", "get_gallery_items", "search_external_index", "extract_metadata",
    "get_file_info", "list_archive_directory", "open_archive_entry", "scan_compress_paths", "find_duplicates",
    "compare_folders", "scan_disk_usage", "split_file", "join_files", "secure_delete_paths", "rotate_image",
    "undo_rotate_image", "create_pdf_from_images", "convert_image", "undo_quick_action", "transform_image",
    "save_image_data", "trim_media", "convert_media", "merge_pdfs", "split_pdf", "extract_pdf_pages", "mark_pdf",
    "run_custom_action", "install_sample_plugins", "run_plugin_action", "run_plugin_provider",
    "discover_nearby_devices", "start_nearby_send", "check_for_update", "download_update",
};

// The commands that act on the window of the calling web view.
constexpr std::array<std::string_view, 13> kWindowBound = {
    "close_window_session",      "sync_window_theme",       "flash_taskbar",
    "start_drag_out",            "spike_start_drag_out",    "open_native_properties",
    "connect_network",           "run_drive_tool",          "open_default_apps_settings",
    "open_windows_shell_verb",   "share_items",             "invoke_shell_context_menu",
    "get_shell_context_menu",
};

constexpr std::array<std::string_view, 2> kMainLoop = {"sync_window_theme", "flash_taskbar"};
constexpr std::array<std::string_view, 3> kSettingsWriters = {"update_settings", "reset_settings", "import_settings"};

bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

TEST(CommandTable, EveryEntryIsAKnownCommandOfItsKindAndNamedOnce) {
    std::set<std::string_view> seen;
    for (const auto& entry : command_table()) {
        EXPECT_TRUE(seen.insert(entry.name).second) << "listed twice: " << entry.name;
        const bool sync = contains(kSynchronous, entry.name), async = contains(kAsynchronous, entry.name);
        EXPECT_TRUE(sync || async) << "unknown command: " << entry.name;
        // A synchronous command touching a window or web view runs on the main loop.
        const bool on_main_loop = contains(kMainLoop, entry.name);
        EXPECT_EQ(entry.kind, on_main_loop ? CommandKind::main : sync ? CommandKind::sync : CommandKind::async)
            << entry.name;
        EXPECT_TRUE(!on_main_loop || sync) << entry.name;
        // Every writer of the settings store is applied in arrival order.
        EXPECT_EQ(entry.order, contains(kSettingsWriters, entry.name) ? WriteOrder::settings : WriteOrder::none)
            << entry.name;
        EXPECT_TRUE(entry.handler) << entry.name;
    }
    std::set<std::string_view> all(kSynchronous.begin(), kSynchronous.end());
    all.insert(kAsynchronous.begin(), kAsynchronous.end());
    EXPECT_EQ(all.size(), kSynchronous.size() + kAsynchronous.size());
}

// A state with its folders and a settings store in a temporary config folder.
class TableCommands : public ::testing::Test {
protected:
    TableCommands() : root_(fs::temp_directory_path() / ("tervane-table-test-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        state_.settings = std::make_shared<SettingsStore>(root_ / "config", default_settings(), true);
    }
    ~TableCommands() override {
        pools_.stop(std::chrono::seconds(10));
        fs::remove_all(root_);
    }

    Answer call(std::string name, std::string_view arguments) {
        std::promise<Answer> answer;
        auto future = answer.get_future();
        dispatcher_.dispatch(CommandCall{std::move(name), core::json::parse(arguments).value(), std::nullopt, nullptr,
                                         [&](Answer a) { answer.set_value(std::move(a)); }});
        return future.get();
    }
    std::string error_message(const Answer& answer) {
        return core::json::parse(answer.json).value().value("message", std::string("<none>"));
    }

    fs::path root_;
    AppState state_{core::AppDirectories{root_ / "config", root_ / "data", root_ / "cache", root_ / "logs", true}};
    EventHub events_;
    TaskPools pools_{1, 1};
    MainLoopThread main_loop_;
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
};

TEST_F(TableCommands, WindowBoundCommandsRefuseACallerOutsideAnApplicationWindow) {
    for (const auto name : kWindowBound)
        EXPECT_TRUE(contains(kSynchronous, name) || contains(kAsynchronous, name)) << name;
    // The window is decoded before any JSON argument, so the refusal comes first.
    for (const auto& entry : command_table()) {
        if (!contains(kWindowBound, entry.name)) continue;
        EXPECT_EQ(call(entry.name, R"({"dark":"yes"})"), reject_with_text(kNotAWebviewWindow)) << entry.name;
    }
}

TEST_F(TableCommands, AppInfoDescribesTheRunningProgramInKeyOrder) {
    const std::string root = root_.string();
    const std::string expected =
        R"({"name":"Tervane","version":")" + std::string(program_version()) +
        R"(","bundleId":"app.tervane.desktop","os":"linux","arch":"x86_64","portable":true,"schemaVersion":1,)"
        R"("paths":{"configDir":")" + root + R"(/config","dataDir":")" + root + R"(/data","cacheDir":")" + root +
        R"(/cache","logDir":")" + root + R"(/logs","portable":true},"settingsRecovery":null,)"
        R"("updateChecksEnabled":true,"developer":"The Tervane developers","portfolioUrl":"","websiteUrl":"",)"
        R"("globalShortcut":"Win+Shift+E","license":"MIT","githubRepo":"","repositoryUrl":null,"releasesUrl":null,)"
        R"("issuesUrl":null,"packaged":false,"buildSha":null,"firstRun":true})";
    EXPECT_EQ(call("get_app_info", "null"), resolve_json(expected));

    Settings settings = default_settings();
    settings.updates.repository = "  tervane/tervane ";
    settings.updates.update_checks_enabled = false;
    state_.settings = std::make_shared<SettingsStore>(root_ / "config", settings, false);
    state_.settings_report.replace(SettingsLoadReport{true, std::nullopt, "settings.json was missing", false});
    const std::string text = call("get_app_info", "{}").json;
    EXPECT_NE(text.find(R"("settingsRecovery":{"recoveredFromBackup":true,"corruptFilePreservedAs":null,)"
                        R"("reason":"settings.json was missing","usedDefaults":false},)"),
              std::string::npos)
        << text;
    const auto info = core::json::parse(text).value();
    EXPECT_EQ(info["githubRepo"], "tervane/tervane");
    EXPECT_EQ(info["repositoryUrl"], "https://github.com/tervane/tervane");
    EXPECT_EQ(info["releasesUrl"], "https://github.com/tervane/tervane/releases");
    EXPECT_EQ(info["issuesUrl"], "https://github.com/tervane/tervane/issues/new/choose");
    EXPECT_EQ(info["updateChecksEnabled"], false);
    EXPECT_EQ(info["firstRun"], false);
}

TEST_F(TableCommands, SettingsCommandsDecodeTheirArgumentsAndAnswerTheRecord) {
    const std::string defaults = write_settings_json(default_settings());
    EXPECT_EQ(call("get_settings", "{}"), resolve_json(defaults));
    EXPECT_EQ(call("update_settings", R"({"settings":5})"),
              reject_with_text("invalid args `settings` for command `update_settings`: "
                               "invalid type: integer `5`, expected struct Settings"));
    EXPECT_EQ(call("update_settings", "{}"),
              reject_with_text("invalid args `settings` for command `update_settings`: "
                               "command update_settings missing required key settings"));
    EXPECT_EQ(error_message(call("update_settings", R"({"settings":{"appearance":{"theme":"neon"}}})")),
              "Settings validation failed.");
    EXPECT_EQ(error_message(call("reset_settings", R"({"section":"Appearance"})")), "Unknown settings section.");
    EXPECT_EQ(call("get_settings", "{}"), resolve_json(defaults)) << "refused changes change nothing";

    // A change runs the side effects: the cached context menus are dropped.
    state_.shell_menu_cache = std::make_shared<ShellMenuCache>();
    state_.shell_menu_cache->replace({{"key", core::json::Value(1)}});
    Settings changed = default_settings();
    changed.appearance.theme = "dark";
    const std::string changed_json = write_settings_json(changed);
    EXPECT_EQ(call("update_settings", R"({"settings":)" + changed_json + "}"), resolve_json(changed_json));
    EXPECT_TRUE(state_.shell_menu_cache->snapshot().empty());
    EXPECT_EQ(call("get_settings", "{}"), resolve_json(changed_json));

    const auto exported = call("export_settings", R"({"path":null})");
    ASSERT_EQ(exported.kind, Answer::Kind::resolve) << exported.json;
    EXPECT_TRUE(fs::exists(root_ / "config" / std::string(kSettingsExportFileName)));
    EXPECT_EQ(call("reset_settings", R"({"section":null})"), resolve_json(defaults));
    EXPECT_EQ(call("import_settings", "{}"), resolve_json(changed_json));
}

TEST_F(TableCommands, LinksAndTheLogsFolderReachOnlyTheStateOpener) {
    auto opener = std::make_shared<platform::FakeExternalOpener>();
    state_.opener = opener;
    EXPECT_EQ(call("open_external_url", R"({"url":"https://GitHub.com:443/a?b#c"})"), resolve_null());
    EXPECT_EQ(call("open_external_url", R"({"url":"https://github.com.evil.net/"})"),
              reject_with_error(core::with_code(core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                                        "This link host is not on the allowed list."),
                                                "host=github.com.evil.net")));
    EXPECT_EQ(error_message(call("open_external_url", R"({"url":"http://github.com/"})")),
              "Only HTTPS links can be opened.");
    EXPECT_EQ(call("open_external_url", "{}"),
              reject_with_text("invalid args `url` for command `open_external_url`: "
                               "command open_external_url missing required key url"));
    EXPECT_EQ(opener->urls, std::vector<std::string>{"https://GitHub.com:443/a?b#c"}) << "the link as received";

    // A logs folder deleted while the program runs is made again, then handed over.
    state_.dirs.logs = root_ / "state" / "Tervane logs";
    EXPECT_EQ(call("open_logs_folder", "null"), resolve_null());
    EXPECT_TRUE(fs::is_directory(state_.dirs.logs));
    ASSERT_EQ(opener->items, std::vector<fs::path>{state_.dirs.logs});
    EXPECT_EQ(platform::item_launch_uri(opener->items.front()),
              core::path_to_file_uri(root_.string()) + "/state/Tervane%20logs");

    opener->failure = core::with_location(
        core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found."), state_.dirs.logs.string());
    EXPECT_EQ(call("open_logs_folder", "{}"), reject_with_error(*opener->failure)) << "passed on as it is";
    EXPECT_EQ(opener->urls.size() + opener->items.size(), 2u);
}

TEST(CommandTable, StorePackageFolderIsFoundInAnyLetterCaseAndSeparator) {
    const std::pair<std::string_view, bool> cases[] = {
        {R"(C:\Program Files\WindowsApps\Tervane_1.0_x64\tervane.exe)", true},
        {R"(c:\program files\WINDOWSAPPS\t\tervane.exe)", true},
        {"C:/Program Files/WindowsApps/t/tervane.exe", true},
        {R"(C:\Program Files\Tervane\tervane.exe)", false},
        {R"(C:\WindowsApps.exe)", false},
        {"/usr/bin/tervane", false},
        {"", false},
    };
    for (const auto& [path, packaged] : cases) EXPECT_EQ(is_store_package_path(path), packaged) << path;
    const core::AppDirectories dirs;
    const Settings settings = default_settings();
    const std::optional<SettingsLoadReport> report;
    EXPECT_TRUE(collect_app_info({dirs, settings, report, false, "D:/windowsapps/x/tervane.exe"}).packaged);
    EXPECT_FALSE(collect_app_info({dirs, settings, report, false, std::nullopt}).packaged);
}

}  // namespace
}  // namespace tervane::desktop
