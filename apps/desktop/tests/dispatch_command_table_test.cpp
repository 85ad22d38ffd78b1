/*
 * Checks the application's command table against lists of command names, then runs some of its
 * rows through a real dispatcher. The plain tests walk the table or call the app-info helpers
 * directly. The fixture builds an application state over a temporary folder, and its helper sends
 * one command and blocks until the answer is there, so most checks compare a request with its
 * exact reply. Tests alter that state between calls, for example by putting in another settings
 * store or opener, and the next call is expected to see the change. The order of the calls inside
 * such a test therefore matters.
 */
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "bridge/page_message.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "command_oracle.hpp"
#include "commands/command_table.hpp"
#include "diagnostics/frontend_error_log.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatch/rejection_texts.hpp"
#include "settings/app_identity.hpp"
#include "settings/app_info.hpp"
#include "settings/settings_commands.hpp"
#include "settings/settings_injected.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "shell_integration/shell_menu_cache.hpp"
#include "state/app_state.hpp"
#include "tervane/core/file_uri.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "windows/window_command_rows.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// The lists come in as spans, so arrays of different lengths share this one search.
bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// The walk goes from the table to the lists: a row's expected kind, order and failure label are
// derived from its name alone, and each failure prints that name.
TEST(CommandTable, EveryEntryIsAKnownCommandOfItsKindAndNamedOnce) {
    std::set<std::string_view> seen;
    for (const auto& entry : command_table()) {
        // insert() reports false when the name is already in the set, which is how a second row of
        // the same name shows up.
        EXPECT_TRUE(seen.insert(entry.name).second) << "listed twice: " << entry.name;
        const bool sync = contains(kSynchronous, entry.name), async = contains(kAsynchronous, entry.name);
        EXPECT_TRUE(sync || async) << "unknown command: " << entry.name;
        // A synchronous command touching a window or web view runs on the main loop; job control
        // has its lane; the other synchronous ones run serially or, when they reach outside, on
        // the blocking pool.
        const bool on_main_loop = contains(kMainLoop, entry.name);
        // The cases are tried from top to bottom, so a main-loop or job-control name is settled
        // before the row's own kind is looked at. The blocking case takes the row's word for it,
        // as no list used here names the blocking rows. A name found only in kSynchronous may thus
        // be sync or blocking, while async fails.
        const CommandKind expected_kind = on_main_loop                          ? CommandKind::main
                                          : contains(kJobControl, entry.name)   ? CommandKind::control
                                          : entry.kind == CommandKind::blocking ? CommandKind::blocking
                                          : sync                                ? CommandKind::sync
                                                                                : CommandKind::async;
        EXPECT_EQ(entry.kind, expected_kind) << entry.name;
        // An implication written as an or: a main-loop name has to be listed as synchronous too,
        // and other names pass.
        EXPECT_TRUE(!on_main_loop || sync) << entry.name;
        // The serial executor and the job-control lane never wait on the disk, the network or a
        // platform service.
        if (entry.kind == CommandKind::sync || entry.kind == CommandKind::control) {
            EXPECT_EQ(entry.handler.reaches(), Reach::none) << entry.name << " reaches outside on a serial lane";
        }
        // Every writer of the settings store is applied in arrival order.
        if (contains(kSettingsWriters, entry.name)) {
            // Compared by address, so the writers must share this very strand; another strand of
            // the same make would not keep them in one order.
            EXPECT_EQ(entry.order, &kSettingsStrand) << entry.name;
        }
        EXPECT_TRUE(entry.handler) << entry.name;
        // A row keeps the runtime's text of a task failure exactly when the list says so, under its label.
        const auto detailed = std::ranges::find(kDetailedTaskFailures, entry.name,
                                                &std::pair<std::string_view, std::string_view>::first);
        // A row that is not in the list must have an empty label, so a label added to the table
        // alone fails just as a missing one does.
        EXPECT_EQ(entry.detailed_failure_label,
                  detailed == std::end(kDetailedTaskFailures) ? std::string_view() : detailed->second)
            << entry.name;
    }
    // The two lists may not share or repeat a name. The set counts a repeated name once and the
    // sum counts it twice: lists of 3 and 2 names with one in common give 4 against 5.
    std::set<std::string_view> all(kSynchronous.begin(), kSynchronous.end());
    all.insert(kAsynchronous.begin(), kAsynchronous.end());
    EXPECT_EQ(all.size(), kSynchronous.size() + kAsynchronous.size());
}

// A state with its folders and a settings store in a temporary config folder.
class TableCommands : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process use the same path, so it is emptied before use.
    TableCommands() : root_(fs::temp_directory_path() / ("tervane-table-test-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        // The app-info test expects firstRun to be true with this store, and false once it has put
        // in a store built with false as the last argument.
        state_.settings = std::make_shared<SettingsStore>(root_ / "config", default_settings(), true);
        // The member initialisers have already built the dispatcher by now, but no call has been
        // sent, so handlers find both subsystems in place.
        install_subsystem(state_, kWindowsSubsystem);
        install_subsystem(state_, kBrowsingSubsystem);
    }
    ~TableCommands() override {
        // The pools stop before the folder goes, so that work still under way does not write into
        // a folder being removed.
        pools_.stop(std::chrono::seconds(10));
        fs::remove_all(root_);
    }

    // Sends one command and blocks until it is answered. The callback writes to a promise that
    // lives in this function, so the function may not return before the answer; get() sees to
    // that. The arguments must be valid JSON.
    Answer call(std::string name, std::string_view arguments) {
        std::promise<Answer> answer;
        auto future = answer.get_future();
        // The call carries no window and no channel sink. The test of window-bound commands relies
        // on the missing window.
        dispatcher_.dispatch(CommandCall{std::move(name), core::json::parse(arguments).value(), std::nullopt, nullptr,
                                         [&](Answer a) { answer.set_value(std::move(a)); }});
        return future.get();
    }
    // Fits refusals whose body is an error record. Refusals given as plain text are a bare JSON
    // string, and the tests compare those whole with reject_with_text.
    std::string error_message(const Answer& answer) {
        return core::json::parse(answer.json).value().value("message", std::string("<none>"));
    }

    // Members are built in the order they are declared: the root feeds the state's folders, and
    // the dispatcher comes last because it is given all the others. They are destroyed in reverse,
    // so the dispatcher goes before the things it was built on.
    fs::path root_;
    AppState state_{core::AppDirectories{root_ / "config", root_ / "data", root_ / "cache", root_ / "logs", true}};
    EventHub events_;
    TaskPools pools_{1, 1};
    MainLoopThread main_loop_;
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
};

// A key given twice anywhere in a call's arguments refuses the argument it falls under, with the
// reader's duplicate-key text; the handler does not run. The message is read as a host reads it.
TEST_F(TableCommands, AKeyGivenTwiceInTheArgumentsRefusesTheArgumentItFallsUnder) {
    struct Case {
        std::string_view command, arguments, text;
    };
    // The refusal names the top-level argument and the repeated key separately. `tabs` repeated
    // inside the session refuses `session`, while `windowLabel` repeated at the top level is both
    // the argument and the key.
    const Case cases[] = {
        {"save_window_session", R"({"windowLabel":"main","session":{"tabs":[],"tabs":[]}})",
         "invalid args `session` for command `save_window_session`: duplicate key `tabs`"},
        {"save_window_session", R"({"windowLabel":"main","windowLabel":"other","session":{"tabs":[]}})",
         "invalid args `windowLabel` for command `save_window_session`: duplicate key `windowLabel`"},
        {"log_frontend_error", R"({"report":{"source":"ipc","message":"a","message":"b"}})",
         "invalid args `report` for command `log_frontend_error`: duplicate key `message`"},
    };
    for (const auto& c : cases) {
        // Built as message text instead of going through call(), because the repeats are found
        // while the text is read and travel beside the arguments in repeated_keys.
        const auto message = read_page_message(R"({"command":")" + std::string(c.command) + R"(","args":)" +
                                               std::string(c.arguments) + "}");
        ASSERT_TRUE(message) << message.error();
        std::promise<Answer> answer;
        auto future = answer.get_future();
        dispatcher_.dispatch(CommandCall{.name = message->command,
                                         .arguments = message->args,
                                         .window = WindowRecord{"main"},
                                         .channels = nullptr,
                                         .respond = [&](Answer a) { answer.set_value(std::move(a)); },
                                         .repeated_keys = message->repeated_keys});
        const Answer got = future.get();
        EXPECT_EQ(got.kind, Answer::Kind::reject) << c.arguments;
        EXPECT_EQ(got.json, core::json::to_compact(std::string(c.text))) << c.arguments;
    }
    // The missing files show that the handlers did not run, which a refusal alone would not prove.
    EXPECT_FALSE(fs::exists(state_.dirs.config / "session.json"));
    EXPECT_FALSE(fs::exists(state_.dirs.logs / kFrontendErrorLogName));
    // The same calls without the repeat are served.
    EXPECT_EQ(call("log_frontend_error", R"({"report":{"source":"ipc","message":"a"}})").kind, Answer::Kind::resolve);
}

TEST_F(TableCommands, WindowBoundCommandsRefuseACallerOutsideAnApplicationWindow) {
    for (const auto name : kWindowBound)
        EXPECT_TRUE(contains(kSynchronous, name) || contains(kAsynchronous, name)) << name;
    // The window is decoded before any JSON argument, so the refusal comes first.
    for (const auto& entry : command_table()) {
        if (!contains(kWindowBound, entry.name)) continue;
        // The argument has the wrong type for a command that takes a boolean `dark` and is no use
        // to the others, so a row that decoded its JSON first would answer with an invalid-args
        // text instead.
        EXPECT_EQ(call(entry.name, R"({"dark":"yes"})"), reject_with_text(kNotAWebviewWindow)) << entry.name;
    }
}

TEST_F(TableCommands, AppInfoDescribesTheRunningProgramInKeyOrder) {
    const std::string root = root_.string();
    // The whole text is compared, which fixes the key order and the difference between null and an
    // empty string. With no repository set, githubRepo is empty while the three links derived from
    // it are null.
    const std::string expected =
        R"({"name":"Tervane","version":")" + std::string(program_version()) +
        R"(","bundleId":"app.tervane.desktop","os":"linux","arch":"x86_64","portable":true,"schemaVersion":1,)"
        R"("paths":{"configDir":")" +
        root + R"(/config","dataDir":")" + root + R"(/data","cacheDir":")" + root + R"(/cache","logDir":")" + root +
        R"(/logs","portable":true},"settingsRecovery":null,)"
        R"("updateChecksEnabled":true,"developer":"The Tervane developers","portfolioUrl":"","websiteUrl":"",)"
        R"("globalShortcut":"Super+Shift+E","license":"MIT","githubRepo":"","repositoryUrl":null,"releasesUrl":null,)"
        R"("issuesUrl":null,"packaged":false,"buildSha":null,"firstRun":true})";
    EXPECT_EQ(call("get_app_info", "null"), resolve_json(expected));

    Settings settings = default_settings();
    // The spaces are there to be trimmed: the answer gives the bare name, and the links are built
    // from that.
    settings.updates.repository = "  tervane/tervane ";
    settings.updates.update_checks_enabled = false;
    // Replacing the store in the state is enough; the dispatcher is not rebuilt, and the next call
    // must read the new one.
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

// One continuous sequence over one store: refusals, a change, then export, reset and import. Each
// expected answer rests on the steps before it, so the steps cannot be moved.
TEST_F(TableCommands, SettingsCommandsDecodeTheirArgumentsAndAnswerTheRecord) {
    const std::string defaults = write_settings_json(default_settings());
    EXPECT_EQ(call("get_settings", "{}"), resolve_json(defaults));
    EXPECT_EQ(call("update_settings", R"({"settings":5})"),
              reject_with_text("invalid args `settings` for command `update_settings`: "
                               "invalid type: integer `5`, expected struct Settings"));
    EXPECT_EQ(call("update_settings", "{}"), reject_with_text("invalid args `settings` for command `update_settings`: "
                                                              "command update_settings missing required key settings"));
    // A value that decodes but breaks a rule is refused with an error record, whereas the decoding
    // failures above are plain text naming the argument.
    EXPECT_EQ(error_message(call("update_settings", R"({"settings":{"appearance":{"theme":"neon"}}})")),
              "Settings validation failed.");
    EXPECT_EQ(error_message(call("reset_settings", R"({"section":"Appearance"})")), "Unknown settings section.");
    EXPECT_EQ(call("get_settings", "{}"), resolve_json(defaults)) << "refused changes change nothing";

    // A change runs the side effects: the cached context menus are dropped.
    install_subsystem(state_, kShellIntegrationSubsystem);
    auto& menus = state_.services.get<ShellMenuCache>();
    // One entry is stored first, so that the size of zero below proves a drop and not a cache that
    // was empty all along.
    menus.store("key", {});
    Settings changed = default_settings();
    changed.appearance.theme = "dark";
    const std::string changed_json = write_settings_json(changed);
    EXPECT_EQ(call("update_settings", R"({"settings":)" + changed_json + "}"), resolve_json(changed_json));
    EXPECT_EQ(menus.size(), 0u);
    EXPECT_EQ(call("get_settings", "{}"), resolve_json(changed_json));

    // A null path exports to the default file in the config folder. The reset then restores the
    // defaults, and the import without a path must bring back the exported record, dark theme
    // included.
    const auto exported = call("export_settings", R"({"path":null})");
    ASSERT_EQ(exported.kind, Answer::Kind::resolve) << exported.json;
    EXPECT_TRUE(fs::exists(root_ / "config" / std::string(kSettingsExportFileName)));
    EXPECT_EQ(call("reset_settings", R"({"section":null})"), resolve_json(defaults));
    EXPECT_EQ(call("import_settings", "{}"), resolve_json(changed_json));
}

TEST_F(TableCommands, LinksAndTheLogsFolderReachOnlyTheStateOpener) {
    auto opener = std::make_shared<platform::FakeExternalOpener>();
    state_.opener = opener;
    // Upper-case letters and the explicit default port 443 do not keep the host off the allowed
    // list, yet the opener has to receive the link unaltered.
    EXPECT_EQ(call("open_external_url", R"({"url":"https://GitHub.com:443/a?b#c"})"), resolve_null());
    // This host merely begins with an allowed name, so the check has to compare the whole host.
    EXPECT_EQ(call("open_external_url", R"({"url":"https://github.com.evil.net/"})"),
              reject_with_error(core::with_code(
                  core::new_tervane_error(core::ErrorCode::InvalidInput, "This link host is not on the allowed list."),
                  "host=github.com.evil.net")));
    EXPECT_EQ(error_message(call("open_external_url", R"({"url":"http://github.com/"})")),
              "Only HTTPS links can be opened.");
    EXPECT_EQ(call("open_external_url", "{}"), reject_with_text("invalid args `url` for command `open_external_url`: "
                                                                "command open_external_url missing required key url"));
    EXPECT_EQ(opener->urls, std::vector<std::string>{"https://GitHub.com:443/a?b#c"}) << "the link as received";

    // A logs folder deleted while the program runs is made again, then handed over.
    state_.dirs.logs = root_ / "state" / "Tervane logs";
    EXPECT_EQ(call("open_logs_folder", "null"), resolve_null());
    EXPECT_TRUE(fs::is_directory(state_.dirs.logs));
    ASSERT_EQ(opener->items, std::vector<fs::path>{state_.dirs.logs});
    // The space in the folder name becomes %20. The root is encoded by the same core function, so
    // a temporary path with special characters still matches.
    EXPECT_EQ(platform::item_launch_uri(opener->items.front()),
              core::path_to_file_uri(root_.string()) + "/state/Tervane%20logs");

    opener->failure = core::with_location(
        core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found."), state_.dirs.logs.string());
    EXPECT_EQ(call("open_logs_folder", "{}"), reject_with_error(*opener->failure)) << "passed on as it is";
    // One link and one folder in total: neither the refused links nor the failed attempt on the
    // logs folder was recorded.
    EXPECT_EQ(opener->urls.size() + opener->items.size(), 2u);
}

TEST(CommandTable, StorePackageFolderIsFoundInAnyLetterCaseAndSeparator) {
    // The name has to be a whole folder of the path: `WindowsApps.exe` only begins with it and
    // does not count.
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
    // Without a program path there is nothing to search, and the answer is not packaged.
    EXPECT_FALSE(collect_app_info({dirs, settings, report, false, std::nullopt}).packaged);
}

}  // namespace
}  // namespace tervane::desktop
