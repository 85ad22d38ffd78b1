/*
 * Starts the application against a throwaway folder, a map in place of the process environment and
 * a clock that stands at one instant, then compares the files, log lines and error text left
 * behind. Most tests call start_up and inspect the object it returns; the later ones pass that
 * object to start_app_state or go through run_app to check exit codes. Start-up reports arrive on
 * two channels, the errors stream for messages and a file descriptor for log lines when the daily
 * log cannot open. Tests release the log before they read what it wrote.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "logging/panic_log.hpp"
#include "settings/settings_file.hpp"
#include "startup/run_app.hpp"
#include "startup/start_app_state.hpp"
#include "startup/start_up.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/log.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Milliseconds since the epoch: 1797772226123 is 2026-12-20T13:10:26.123Z, which log lines print
// with six decimals as 13:10:26.123000Z. The same number ends up in the name of a preserved
// corrupt settings file, and its day in the name of the daily log, so the constants here have to
// change together.
constexpr std::int64_t k20261220At131026_123 = 1797772226123;
constexpr std::string_view kDailyLog = "tervane.log.2026-12-20";

// Gives each test its own root folder with HOME and TERVANE_HOME pointing inside it, so a start
// does not touch the real user's folders. The working directory and the panic handler belong to
// the whole process and are put back after each test.
class StartupSequence : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tervane-startup-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // root is taken from that buffer afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        environment_.set("HOME", (root_ / "user").string());
        environment_.set("TERVANE_HOME", home().string());
    }
    void TearDown() override {
        // Has to come before the removal below: a test may have made the root its working
        // directory, and the next fixture asks for the current path while it is being constructed.
        fs::current_path(original_cwd_);
        // The start installs the process's panic hook; later tests must not write into this folder.
        core::set_panic_handler(core::write_panic_report);
        fs::remove_all(root_);
    }

    fs::path home() const { return root_ / "home"; }
    fs::path config() const { return home() / "config"; }
    fs::path logs() const { return home() / "logs"; }

    // The result borrows the environment and the error stream by pointer and shares the clock, so
    // it must not outlive the fixture. A test changes single fields on its copy before starting.
    StartupInputs inputs(std::vector<std::string> arguments = {}) {
        StartupInputs in;
        in.arguments = std::move(arguments);
        in.environment = &environment_;
        in.executable_folder = root_ / "app";
        in.clock = clock_;
        in.errors = &errors_;
        return in;
    }

    // A file that cannot be opened reads as an empty string, so where existence matters the tests
    // check it separately.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next line runs. Existing content is replaced.
    static void write(const fs::path& file, std::string_view text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string daily_log() const { return read(logs() / kDailyLog); }

    fs::path root_;
    fs::path original_cwd_ = fs::current_path();
    core::MapEnvironment environment_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(k20261220At131026_123);
    std::ostringstream errors_;
};

// Shows the order of precedence. TERVANE_HOME decides the folders whenever it is set, even when
// empty, which gives plain relative names such as "config". Next comes portable mode, with
// everything under app/data, and last the XDG folders or their defaults under HOME. The portable
// flag is independent of that choice: with both TERVANE_HOME and --portable the folders follow the
// variable, yet the flag is true. The value "yes" turns portable mode on, while "Yes" and "TRUE "
// with its trailing space do not.
TEST_F(StartupSequence, ChoosesTheFoldersFromTheEnvironmentAndTheCommandLine) {
    struct Case {
        std::string label;
        std::vector<std::pair<std::string, std::string>> variables;  // set after clearing TERVANE_HOME
        std::vector<std::string> arguments;
        // Relative to the test's root, which is also the working directory.
        std::string config, data, cache, logs;
        bool portable;
    };
    const Case cases[] = {
        {"TERVANE_HOME", {{"TERVANE_HOME", "h"}}, {}, "h/config", "h/data", "h/cache", "h/logs", false},
        {"TERVANE_HOME wins over --portable",
         {{"TERVANE_HOME", "h"}},
         {"--portable"},
         "h/config",
         "h/data",
         "h/cache",
         "h/logs",
         true},
        {"TERVANE_HOME empty", {{"TERVANE_HOME", ""}}, {}, "config", "data", "cache", "logs", false},
        {"TERVANE_PORTABLE yes",
         {{"TERVANE_PORTABLE", "yes"}},
         {},
         "app/data/config",
         "app/data",
         "app/data/cache",
         "app/data/logs",
         true},
        {"--portable",
         {},
         {"/some/folder", "--portable"},
         "app/data/config",
         "app/data",
         "app/data/cache",
         "app/data/logs",
         true},
        {"TERVANE_PORTABLE Yes",
         {{"TERVANE_PORTABLE", "Yes"}},
         {},
         "user/.config/Tervane",
         "user/.local/share/Tervane",
         "user/.cache/Tervane",
         "user/.local/state/Tervane/logs",
         false},
        {"TERVANE_PORTABLE 'TRUE '",
         {{"TERVANE_PORTABLE", "TRUE "}},
         {},
         "user/.config/Tervane",
         "user/.local/share/Tervane",
         "user/.cache/Tervane",
         "user/.local/state/Tervane/logs",
         false},
        {"XDG folders",
         {{"XDG_CONFIG_HOME", "@/xc"},
          {"XDG_DATA_HOME", "@/xd"},
          {"XDG_CACHE_HOME", "@/xk"},
          {"XDG_STATE_HOME", "@/xs"}},
         {},
         "xc/Tervane",
         "xd/Tervane",
         "xk/Tervane",
         "xs/Tervane/logs",
         false},
    };
    // Relative results such as "h/config" resolve against the working directory, so the folders of
    // those cases land inside the test's root.
    fs::current_path(root_);
    for (const auto& c : cases) {
        // A new map for each case keeps variables from leaking into the next one, and leaves out
        // the TERVANE_HOME that the fixture sets.
        core::MapEnvironment environment;
        environment.set("HOME", (root_ / "user").string());
        // A leading @ stands for the root: "@/xc" becomes the root path followed by "/xc". Other
        // values are passed on unchanged, so "h" stays relative.
        for (const auto& [name, value] : c.variables)
            environment.set(name, value.starts_with("@") ? root_.string() + value.substr(1) : value);
        StartupInputs in = inputs(c.arguments);
        in.environment = &environment;
        auto startup = start_up(in);
        ASSERT_TRUE(startup) << c.label;
        const core::AppDirectories& d = startup->directories;
        // The start may hand back relative folders, as with TERVANE_HOME set to "h". Both forms
        // are brought under the root before they are compared.
        const auto absolute = [&](const fs::path& p) { return p.is_absolute() ? p : root_ / p; };
        EXPECT_EQ(absolute(d.config), root_ / c.config) << c.label;
        EXPECT_EQ(absolute(d.data), root_ / c.data) << c.label;
        EXPECT_EQ(absolute(d.cache), root_ / c.cache) << c.label;
        EXPECT_EQ(absolute(d.logs), root_ / c.logs) << c.label;
        EXPECT_EQ(d.portable, c.portable) << c.label;
        startup->log.release();
        // The start must have created the folders, not just named them.
        for (const auto& folder : {c.config, c.data, c.cache, c.logs})
            EXPECT_TRUE(fs::is_directory(root_ / folder)) << c.label << " " << folder;
        EXPECT_TRUE(fs::exists(root_ / c.config / "settings.json")) << c.label;
        EXPECT_TRUE(fs::exists(root_ / c.logs / kDailyLog)) << c.label;
        // Cases share the root, and several expect the same folders, so a leftover would let a
        // later case pass without creating anything. A case that uses a new top-level folder needs
        // its name in this list.
        for (const char* folder : {"h", "config", "data", "cache", "logs", "app", "user", "xc", "xd", "xk", "xs"})
            fs::remove_all(root_ / folder);
    }
    // The stream collects the output of all cases, so one check at the end covers every start
    // above.
    EXPECT_EQ(errors_.str(), "");
}

// Each case puts a settings file, a backup, both or neither in place and starts once. A file that
// loads is written back in the program's own form and its former bytes become the backup. A broken
// file is kept under a name with the time in it, and the backup or the defaults take its place. A
// good backup stays as it was, and even a broken one is left byte for byte.
TEST_F(StartupSequence, SettingsRecoveryLeavesTheFilesAndWritesTheSettingsBack) {
    Settings chosen = default_settings();
    chosen.general.single_instance = false;
    const std::string chosen_compact = write_settings_json(chosen);  // not the program's own form
    const std::string defaults_pretty = write_settings_pretty(default_settings());
    const std::string chosen_pretty = write_settings_pretty(chosen);
    // With the fixed clock this is settings.corrupt-1797772226123.json.
    const std::string corrupt_name = "settings.corrupt-" + std::to_string(k20261220At131026_123) + ".json";
    constexpr std::string_view kBroken = "{ not json";

    struct Case {
        std::string label;
        std::optional<std::string> file, backup;  // before the start
        std::string file_after;
        std::optional<std::string> backup_after;
        bool corrupt_kept;
        std::optional<SettingsLoadReport> report;  // reason compared by its start only
        bool first_run;
    };
    const std::string preserved = (config() / corrupt_name).string();
    // A missing file counts as a first run only when there is no backup either. With a broken
    // backup the start uses defaults, but it is not a first run and produces no report.
    const Case cases[] = {
        {"first start", std::nullopt, std::nullopt, defaults_pretty, std::nullopt, false, std::nullopt, true},
        {"normal load", chosen_compact, std::nullopt, chosen_pretty, chosen_compact, false, std::nullopt, false},
        {"missing, backup good", std::nullopt, chosen_compact, chosen_pretty, chosen_compact, false,
         SettingsLoadReport{true, std::nullopt, std::string(kMissingRestoredReason), false}, false},
        {"missing, backup broken", std::nullopt, std::string(kBroken), defaults_pretty, std::string(kBroken), false,
         std::nullopt, false},
        {"broken, no backup", std::string(kBroken), std::nullopt, defaults_pretty, std::nullopt, true,
         SettingsLoadReport{false, preserved, "invalid JSON: ", true}, false},
        {"broken, backup good", std::string(kBroken), chosen_compact, chosen_pretty, chosen_compact, true,
         SettingsLoadReport{true, preserved, "invalid JSON: ", false}, false},
    };
    for (const auto& c : cases) {
        // Without this, the settings, backup and log of the previous case would take part in the
        // next start.
        fs::remove_all(home());
        if (c.file) write(config() / "settings.json", *c.file);
        if (c.backup) write(config() / "settings.backup.json", *c.backup);

        auto startup = start_up(inputs());
        ASSERT_TRUE(startup) << c.label;
        EXPECT_EQ(startup->settings->first_run(), c.first_run) << c.label;
        // The expected settings follow from the expected file: defaults where the default text is
        // written, the chosen ones otherwise.
        EXPECT_EQ(startup->settings->snapshot(), c.file_after == defaults_pretty ? default_settings() : chosen)
            << c.label;
        // Fatal on a mismatch, because the report is dereferenced right below.
        ASSERT_EQ(startup->settings_report.has_value(), c.report.has_value()) << c.label;
        if (c.report) {
            const SettingsLoadReport& got = *startup->settings_report;
            EXPECT_EQ(got.recovered_from_backup, c.report->recovered_from_backup) << c.label;
            EXPECT_EQ(got.corrupt_file_preserved_as, c.report->corrupt_file_preserved_as) << c.label;
            EXPECT_TRUE(got.reason.starts_with(c.report->reason)) << c.label << ": " << got.reason;
            EXPECT_EQ(got.used_defaults, c.report->used_defaults) << c.label;
        }
        startup->log.release();

        EXPECT_EQ(read(config() / "settings.json"), c.file_after) << c.label;
        EXPECT_EQ(fs::exists(config() / "settings.backup.json"), c.backup_after.has_value()) << c.label;
        if (c.backup_after) {
            EXPECT_EQ(read(config() / "settings.backup.json"), *c.backup_after) << c.label;
        }
        EXPECT_EQ(fs::exists(config() / corrupt_name), c.corrupt_kept) << c.label;
        if (c.corrupt_kept) {
            EXPECT_EQ(read(config() / corrupt_name), kBroken) << c.label;
        }
        // The recovery is what the log records of the load, right after the start line.
        const std::string recovery_line =
            "\n2026-12-20T13:10:26.123000Z  WARN tervane_desktop_lib: settings were "
            "recovered after a load problem ";
        const std::string log = daily_log();
        const auto at = log.find(recovery_line);
        // The search text begins with a line break, so it matches only after an earlier line.
        // Cases without a report must not have the line at all.
        ASSERT_EQ(at != std::string::npos, c.report.has_value()) << c.label << "\n" << log;
        if (c.report) {
            const SettingsLoadReport& got = *startup->settings_report;
            // Comparing the whole rest of the file also proves that nothing is logged after the
            // recovery line.
            EXPECT_EQ(log.substr(at + recovery_line.size()),
                      fmt::format("recovered_from_backup={} used_defaults={} reason={}\n", got.recovered_from_backup,
                                  got.used_defaults, got.reason))
                << c.label;
        }
    }
}

// The log settings have to be in force before the first line is written. At level "error" the INFO
// start line is dropped and the log reads as empty. With redaction the line gains the source
// file's path, and the full config folder shrinks to its last part, "config".
TEST_F(StartupSequence, StartLineFollowsTheLogSettings) {
    const std::string start_line =
        "2026-12-20T13:10:26.123000Z  INFO tervane_desktop_lib: Tervane starting version=\"1.3.2\" os=\"linux\" "
        "arch=\"x86_64\" portable=false config_dir=";
    struct Case {
        std::string level;
        bool redact;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"info", false, start_line + config().string() + "\n"},
        {"debug", false, start_line + config().string() + "\n"},
        {"error", false, std::nullopt},
        {"info", true,
         "2026-12-20T13:10:26.123000Z  INFO tervane_desktop_lib: apps/desktop/src/startup/start_up.cpp: "
         "Tervane starting version=\"1.3.2\" os=\"linux\" arch=\"x86_64\" portable=false config_dir=config\n"},
    };
    for (const auto& c : cases) {
        // The expected text is the entire log, so lines from an earlier case would break the
        // comparison.
        fs::remove_all(home());
        Settings settings = default_settings();
        settings.advanced.log_level = c.level;
        settings.advanced.redact_paths = c.redact;
        write(config() / "settings.json", write_settings_pretty(settings));
        auto startup = start_up(inputs());
        ASSERT_TRUE(startup) << c.level;
        startup->log.release();
        EXPECT_EQ(daily_log(), c.expected.value_or("")) << c.level << " " << c.redact;
    }
}

TEST_F(StartupSequence, EventsBeforeTheLogOpensAreWrittenOnceItDoesAndARedactedLogNamesNoFolder) {
    Settings settings = default_settings();
    settings.advanced.redact_paths = true;
    // Redaction is switched on only in the backup, so the start cannot know of it until the main
    // file has already failed to load.
    write(config() / "settings.backup.json", write_settings_pretty(settings));
    // The byte 0xff never occurs in valid UTF-8, so reading fails before there is any JSON to
    // parse; the expected reason is therefore "cannot read" and not "invalid JSON".
    write(config() / "settings.json", "\xff not UTF-8");

    auto startup = start_up(inputs());
    ASSERT_TRUE(startup);
    startup->log.release();

    const std::string log = daily_log();
    // This warning is raised while the settings are still being loaded, yet it is expected in the
    // redacted form, with the source path in front. That works only if early events are held back
    // and formatted once the log settings are known.
    const std::string early_warning =
        "2026-12-20T13:10:26.123000Z  WARN tervane_desktop_lib::settings_store: apps/desktop/src/settings/"
        "settings_file.cpp: settings file is unreadable or invalid; attempting recovery reason=cannot read "
        "settings.json: ";
    EXPECT_TRUE(log.starts_with(early_warning)) << log;
    EXPECT_NE(log.find("Tervane starting"), std::string::npos) << log;
    EXPECT_NE(log.find("settings were recovered after a load problem"), std::string::npos) << log;
    // The root is part of every folder this start uses, so its absence covers the start line, the
    // early warning and the recovery line in one check.
    EXPECT_EQ(log.find(root_.string()), std::string::npos) << log;
}

// A log folder that cannot take the day's file (here a file where it belongs; a read-only home
// or a FIFO at the day's file alike) does not stop the start: the log goes to standard error,
// early events first, after one warning.
TEST_F(StartupSequence, ALogThatNeverOpensGoesToStandardErrorAndTheStartGoesOn) {
    write(config() / "settings.json", "{ not json");
    write(logs(), "a file where the logs folder belongs");
    const fs::path standard_error = root_ / "stderr";
    // Declared before the startup object and so closed after it, which keeps the descriptor valid
    // for as long as the log may write to it.
    const core::UniqueFd fd(::open(standard_error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd.valid());
    auto in = inputs();
    in.errors_fd = fd.get();

    auto startup = start_up(in);
    ASSERT_TRUE(startup);
    // The fallback is a working log, not a disabled one.
    EXPECT_TRUE(startup->log.active());
    startup->log.release();
    // The notice about the fallback goes to the errors stream, while the log lines themselves go
    // to the descriptor and are read from its file below.
    const std::string errors = errors_.str();
    EXPECT_NE(errors.find("Tervane: the daily log cannot be opened ("), std::string::npos) << errors;
    EXPECT_NE(errors.find("); logging to standard error instead.\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("initializing rolling file appender failed"), std::string::npos) << errors;
    const std::string lines = read(standard_error);
    EXPECT_TRUE(lines.starts_with(
        "2026-12-20T13:10:26.123000Z  WARN tervane_desktop_lib::settings_store: settings file is unreadable or "
        "invalid; attempting recovery reason=invalid JSON: "))
        << lines;
    EXPECT_NE(lines.find("Tervane starting"), std::string::npos) << lines;
    // The obstacle must survive: the start may not delete or overwrite a file to make room for its
    // log folder.
    EXPECT_EQ(read(logs()), "a file where the logs folder belongs");
}

// An action that opens a window or a tab is not worth keeping by itself, since the start opens
// with neither a path nor a page to show. Next to a path it is kept: "--portable /srv/photos
// --new-window" gives the path together with new_window. The settings page is the one action here
// that is kept without a path.
TEST_F(StartupSequence, KeepsALaunchRequestOnlyForAPathOrTheSettingsPage) {
    struct Case {
        std::vector<std::string> arguments;
        bool kept;
        std::optional<std::string> path;
        std::optional<LaunchAction> action;
    };
    const Case cases[] = {
        {{}, false, std::nullopt, std::nullopt},
        {{"--new-window"}, false, std::nullopt, std::nullopt},
        {{"--new-tab"}, false, std::nullopt, std::nullopt},
        {{"--settings"}, true, std::nullopt, LaunchAction::settings},
        {{"/srv/photos"}, true, "/srv/photos", std::nullopt},
        {{"--portable", "/srv/photos", "--new-window"}, true, "/srv/photos", LaunchAction::new_window},
    };
    for (const auto& c : cases) {
        auto startup = start_up(inputs(c.arguments));
        ASSERT_TRUE(startup);
        ASSERT_EQ(startup->pending_launch.has_value(), c.kept) << c.arguments.size();
        if (c.kept) {
            EXPECT_EQ(startup->pending_launch->path, c.path);
            EXPECT_EQ(startup->pending_launch->action, c.action);
        }
    }
}

TEST_F(StartupSequence, TheApplicationStateTakesOverWhatTheStartBuilt) {
    write(config() / "settings.json", "{ not json");
    // A named object, since the same inputs serve both the start and the building of the state.
    const StartupInputs in = inputs({"--settings"});
    auto startup = start_up(in);
    ASSERT_TRUE(startup);
    const auto state = start_app_state(*startup, in);
    // Compares the handles, so the state must share the settings object the start loaded, and the
    // start must still hold it after the call.
    EXPECT_EQ(state->settings, startup->settings);
    EXPECT_EQ(state->dirs, startup->directories);
    EXPECT_EQ(state->settings_report.snapshot(), startup->settings_report);
    // The comparison above would also hold for two empty reports; the broken settings file makes
    // sure there is one to pass on.
    ASSERT_TRUE(state->settings_report.snapshot());
    const auto pending = state->services.get<PendingLaunchRequest>().snapshot();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->action, LaunchAction::settings);
}

// run_app has to report the failure twice, as one plain line for the user and as the last ERROR
// line of the daily log, and then remove the log sink before it returns.
TEST_F(StartupSequence, WithoutADesktopShellTheStartFailsAndSaysWhy) {
    EXPECT_EQ(run_app(inputs()), kShellUnavailableExitCode);
    EXPECT_EQ(errors_.str(), "Tervane failed to start: the desktop shell is not available in this build\n");
    const std::string log = daily_log();
    EXPECT_TRUE(log.ends_with(
        " ERROR tervane_desktop_lib: fatal error while running Tervane err=the desktop shell is not available in "
        "this build\n"))
        << log;
    EXPECT_EQ(core::log_sink(), nullptr);
}

TEST_F(StartupSequence, AThreadThatCannotStartEndsTheStartWithAMessage) {
    // Every thread of one pool's name is refused, as at a task limit.
    constexpr std::string_view kPoolThreads[] = {"tervane-serial", "tervane-worker", "tervane-block"};
    for (const auto refused : kPoolThreads) {
        // The check below compares the whole text, so the message of the previous round has to go
        // first.
        errors_.str("");
        StartupInputs in = inputs();
        // The return type is spelled out because the two returns differ, one a failure and the
        // other a thread. Names other than the refused one get real threads, so a refusal may come
        // while others are already running.
        in.spawn_thread = [refused](std::string_view name, std::function<void()> body) -> core::Result<std::thread> {
            if (name == refused) return core::fail(core::ErrorCode::Internal, "out of threads");
            return std::thread(std::move(body));
        };
        // The code is the same as for a missing shell, so only the message shows which of the two
        // failures ended the start.
        EXPECT_EQ(run_app(in), kShellUnavailableExitCode) << refused;
        EXPECT_EQ(errors_.str(), "Tervane failed to start: could not start the command threads: out of threads\n")
            << refused;
        EXPECT_EQ(core::log_sink(), nullptr) << "the log is closed: " << refused;
    }
}

// TERVANE_HOME names a regular file, so no config, data, cache or log folder can be created below
// it. The start reports the folders first and the log second, then continues with its log lines on
// the descriptor.
TEST_F(StartupSequence, AHomeWhereNothingCanBeWrittenStillStarts) {
    write(root_ / "not a folder", "x");
    environment_.set("TERVANE_HOME", (root_ / "not a folder").string());
    const core::UniqueFd fd(::open((root_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    auto in = inputs();
    in.errors_fd = fd.get();
    auto startup = start_up(in);
    ASSERT_TRUE(startup);
    startup->log.release();
    const std::string errors = errors_.str();
    EXPECT_TRUE(errors.starts_with("Tervane: could not create application directories: create config dir ")) << errors;
    EXPECT_NE(errors.find("\nTervane: the daily log cannot be opened ("), std::string::npos) << errors;
    EXPECT_NE(read(root_ / "stderr").find("Tervane starting"), std::string::npos);
}

// Any lookup in this environment throws, which stands for an unexpected exception inside the
// start. run_app must turn it into an exit code instead of letting it escape.
TEST_F(StartupSequence, APanicOfTheStartEndsItWithThePanicCode) {
    class BrokenEnvironment final : public core::Environment {
        std::optional<std::string> get(std::string_view) const override { throw std::runtime_error("no environment"); }
    };
    const BrokenEnvironment broken;
    StartupInputs in = inputs();
    in.environment = &broken;
    // The panic report goes to the process's standard error and not to the errors stream of the
    // inputs, so it has to be captured there. The exception carries no source position, hence
    // "<unknown>" in the expected text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_app(in), kPanicExitCode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "thread 'main' panicked at <unknown>:\nno environment\n");
}

}  // namespace
}  // namespace tervane::desktop
