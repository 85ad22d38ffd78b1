/*
 * Checks how settings text is parsed, migrated and validated, and how a start chooses between
 * settings.json, its backup and the defaults. The text tests need no folder and call
 * load_settings_text directly. The recovery tests prepare both files, run
 * load_settings_with_recovery, then compare the chosen settings, the report and what is left on
 * disk. A manual clock fixes the name under which an invalid file is set aside, and a FaultyWriter
 * makes chosen steps fail.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tervane/testing/hang_guard.hpp"

#include "settings/settings_file.hpp"
#include "settings_test_support.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

using namespace settings_testing;

// Text that loads gives a marker instead of an error, so a case that should have failed shows up
// as a plain mismatch.
std::string load_error(std::string_view text) {
    auto loaded = load_settings_text(text);
    return loaded ? std::string("<loaded>") : loaded.error();
}

TEST(SettingsText, FailureTexts) {
    struct Case {
        std::string_view text, error;
    };
    // A version that is no number is passed over for the older key, so "x" beside 7 reports 7. An
    // explicit null is a type error, not an absent key, and several broken limits are joined with
    // a semicolon. The NUL case needs its length of 19: the object takes 17 bytes, the NUL is byte
    // 18, hence column 18, and one more brace follows.
    const Case cases[] = {
        {"[]", "settings root must be a JSON object"},
        {"3", "settings root must be a JSON object"},
        {R"({"schemaVersion":2})", "settings schema version 2 is newer than supported version 1"},
        {R"({"schemaVersion":"x","schema_version":7})", "settings schema version 7 is newer than supported version 1"},
        {R"({"general":null})", "invalid settings: invalid type: null, expected struct GeneralSettings"},
        {R"({"general":{"springLoadDelayMs":600.0}})",
         "invalid settings: invalid type: floating point `600.0`, expected u32"},
        {R"({"general":{"springLoadDelayMs":100}})", "general.springLoadDelayMs must be within 200..=2000 ms"},
        {R"({"general":{"defaultLocation":"documents","newTabLocation":null}})",
         "invalid settings: invalid type: null, expected a string"},
        {R"({"appearance":{"theme":"Dark"},"shell":{"sidebarWidth":100}})",
         R"(appearance.theme must be one of light, dark, system (got "Dark"); shell.sidebarWidth must be within 180..=520)"},
        // A NUL does not end the text.
        {std::string_view("{\"appearance\":{}}\0{", 19), "invalid JSON: unexpected NUL byte at line 1 column 18"},
    };
    for (const auto& c : cases) EXPECT_EQ(load_error(c.text), c.error) << c.text;
    EXPECT_TRUE(load_error("").starts_with("invalid JSON: ")) << load_error("");
    EXPECT_TRUE(load_error(R"({"a":1,})").starts_with("invalid JSON: ")) << load_error(R"({"a":1,})");
}

// However large a value, a failure text echoes its first bytes only, so the reason that reaches
// the log twice and the application information stays small.
TEST(SettingsText, HugeValuesAreEchoedCut) {
    const std::string huge(1'000'000, 'x');
    // Taken from the constant, so the expected texts follow when the limit changes. The marker
    // gives the full size of the value, not the size kept.
    const std::string kept(core::json::kEchoedTextMaxBytes, 'x');
    const std::string marker = "\u2026 (1000000 bytes)";
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {R"({"appearance":{"theme":")" + huge + R"("}})",
         R"(appearance.theme must be one of light, dark, system (got ")" + kept + "\"" + marker + ")"},
        {R"({"general":{"springLoadDelayMs":")" + huge + R"("}})",
         "invalid settings: invalid type: string \"" + kept + "\"" + marker + ", expected u32"},
        {R"({"sidebar":{"sectionOrder":[")" + huge + R"("]}})",
         "sidebar.sectionOrder: Unknown sidebar section: " + kept + marker},
        {R"({"extras":{"bookmarks":[{"id":"b","name":"B","location":{"provider":")" + huge + R"(","path":"/"}}]}})",
         "invalid settings: unknown variant `" + kept + marker + "`, expected one of"},
        {R"({"actions":{"customActions":[{"id":")" + huge + R"(","name":"A","command":"c"},{"id":")" + huge +
             R"(","name":"A","command":"c"}]}})",
         "; actions.customActions: duplicate id " + kept + marker},
    };
    for (const auto& c : cases) {
        const std::string error = load_error(c.text);
        // The value has a million bytes, so this bound fails at once if any message echoes it
        // whole. It is a separate number from the echo limit and may need to grow with it.
        EXPECT_LT(error.size(), 2'000u);
        // Looks for a part only: some messages go on with a list of choices, and the duplicate id
        // comes after another failure, which is why its text starts with a semicolon.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(SettingsText, MigratesOlderLayouts) {
    // Each loads as version 1 with every other key at its default.
    const std::string_view versions[] = {
        "{}",
        R"({"schema_version":1})",
        R"({"schema_version":0})",
        R"({"schemaVersion":0,"schema_version":1})",
        R"({"schemaVersion":"2"})",
        R"({"schemaVersion":-1})",
        R"({"schemaVersion":1.0})",
        R"({"schemaVersion":null})",
        R"({"schemaVersion":1,"schema_version":9})",
    };
    // Versions given as a string, a negative number, 1.0 or null are not refused as too new. In
    // the last text the usable schemaVersion of 1 wins over the older key's 9.
    for (auto text : versions) EXPECT_EQ(load_settings_text(text).value(), default_settings()) << text;

    // The old single location fills both newer keys when neither is given.
    auto locations = load_settings_text(R"({"general":{"defaultLocation":"documents"}})").value().general;
    EXPECT_EQ(locations.new_tab_location, "documents");
    EXPECT_EQ(locations.new_window_location, "documents");
    auto explicit_tab =
        load_settings_text(R"({"general":{"defaultLocation":"desktop","newTabLocation":"home"}})").value().general;
    // A newer key that is present keeps its own value; only the absent one is filled.
    EXPECT_EQ(explicit_tab.new_tab_location, "home");
    EXPECT_EQ(explicit_tab.new_window_location, "desktop");

    // Two repository names are turned into the empty default, the first even in other capitals,
    // while a fork's name is kept. Nothing is trimmed, so a name with a space at the end is not
    // recognised and fails validation instead.
    EXPECT_EQ(load_settings_text(R"({"updates":{"repository":"TERVANE/Tervane"}})")->updates.repository, "");
    EXPECT_EQ(load_settings_text(R"({"updates":{"repository":"tervane/tervane-desktop"}})")->updates.repository, "");
    EXPECT_EQ(load_settings_text(R"({"updates":{"repository":"someone/fork"}})")->updates.repository, "someone/fork");
    EXPECT_EQ(load_error(R"({"updates":{"repository":"tervane/tervane "}})"),
              "updates.repository must be empty or a GitHub owner/name (letters, digits, . _ -)");
}

class SettingsFile : public SettingsFolderTest {};

TEST_F(SettingsFile, ReadTellsMissingFromInvalid) {
    // Nothing has been written yet. A missing file has its own answer because recovery reports and
    // preserves it differently from an invalid one.
    EXPECT_TRUE(std::holds_alternative<SettingsFileMissing>(read_settings_file(settings_json())));

    put(settings_json(), "{\"appearance\":{\"theme\":\"dark\"}}");
    auto loaded = read_settings_file(settings_json());
    ASSERT_TRUE(std::holds_alternative<Settings>(loaded));
    EXPECT_EQ(std::get<Settings>(loaded).appearance.theme, "dark");

    put(settings_json(), "{\"appearance\":{\"theme\":\"d\xff\"}}");
    EXPECT_EQ(std::get<SettingsFileInvalid>(read_settings_file(settings_json())).reason,
              "cannot read " + settings_json().string() + ": stream did not contain valid UTF-8");

    fs::remove(settings_json());
    // Something exists at the path but cannot be read as a file, so the answer is invalid, not
    // missing. The end of the reason is left open.
    fs::create_directories(settings_json());
    EXPECT_TRUE(std::get<SettingsFileInvalid>(read_settings_file(settings_json()))
                    .reason.starts_with("cannot read " + settings_json().string() + ": "));
}

enum class State { loaded, missing, invalid };

// One row of the matrix: the state of both files and what the load must do with them. from_backup
// and defaults describe the report and are compared only when there is one. That is why the row
// with a missing file and an invalid backup uses the defaults and still has false there.
struct RecoveryCase {
    State file, backup;
    std::string_view used;  // "file", "backup" or "defaults"
    bool report, from_backup, defaults, preserved, first_run;
};

class SettingsRecovery : public SettingsFolderTest {
protected:
    // The same number is spelled out in corrupt_path and in the numbered names further down;
    // change them together.
    static constexpr std::int64_t kNowMs = 1700000000123;

    // Differs from the defaults in the theme alone, so the theme tells which source was used: dark
    // for the file, light for the backup.
    static Settings themed(std::string theme) {
        Settings s;
        s.appearance.theme = std::move(theme);
        return s;
    }
    const std::string file_text = write_settings_json(themed("dark"));  // compact, so a rewrite is visible
    const std::string backup_text = write_settings_pretty(themed("light"));
    // The two invalid texts fail for different reasons, so a report that quoted the backup's error
    // instead of the file's would be noticed.
    const std::string invalid_file_text = "{";
    const std::string invalid_backup_text = "[]";

    // Writes nothing for a missing file and removes nothing either, so the folder must be emptied
    // first.
    void place(State state, const fs::path& file, const std::string& good, const std::string& bad) {
        if (state == State::loaded) put(file, good);
        if (state == State::invalid) put(file, bad);
    }
    fs::path corrupt_path() const { return config_ / "settings.corrupt-1700000000123.json"; }
};

TEST_F(SettingsRecovery, Matrix) {
    const RecoveryCase cases[] = {
        {State::loaded, State::loaded, "file", false, false, false, false, false},
        {State::loaded, State::missing, "file", false, false, false, false, false},
        {State::loaded, State::invalid, "file", false, false, false, false, false},
        {State::missing, State::loaded, "backup", true, true, false, false, false},
        {State::missing, State::missing, "defaults", false, false, false, false, true},
        {State::missing, State::invalid, "defaults", false, false, false, false, false},
        {State::invalid, State::loaded, "backup", true, true, false, true, false},
        {State::invalid, State::missing, "defaults", true, false, true, true, false},
        {State::invalid, State::invalid, "defaults", true, false, true, true, false},
    };
    const std::string invalid_reason = load_settings_text(invalid_file_text).error();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        // Also removes the copy set aside by the previous row; with that name taken, the next one
        // would get a number.
        fs::remove_all(config_);
        place(c.file, settings_json(), file_text, invalid_file_text);
        place(c.backup, backup_json(), backup_text, invalid_backup_text);
        // The marker keeps an absent backup apart from an empty one.
        const std::string backup_before = fs::exists(backup_json()) ? slurp(backup_json()) : "<none>";

        const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(kNowMs));

        const Settings expected = c.used == "file" ? themed("dark") : c.used == "backup" ? themed("light") : Settings{};
        EXPECT_EQ(load.settings, expected);
        EXPECT_EQ(load.first_run, c.first_run);
        // Stops the test on a mismatch, because the checks below read the report.
        ASSERT_EQ(load.report.has_value(), c.report);
        if (c.report) {
            EXPECT_EQ(load.report->recovered_from_backup, c.from_backup);
            EXPECT_EQ(load.report->used_defaults, c.defaults);
            // A missing file has no error of its own, so its report carries a fixed text.
            // Otherwise the reason is the file's error, even when the backup is invalid too.
            EXPECT_EQ(load.report->reason,
                      c.file == State::missing ? std::string(kMissingRestoredReason) : invalid_reason);
            EXPECT_EQ(load.report->corrupt_file_preserved_as,
                      c.preserved ? std::optional(corrupt_path().string()) : std::nullopt);
        }
        EXPECT_EQ(fs::exists(corrupt_path()), c.preserved);
        if (c.preserved) {
            EXPECT_EQ(slurp(corrupt_path()), invalid_file_text);
        }

        // The chosen settings are written back in the program's own form.
        EXPECT_EQ(slurp(settings_json()), write_settings_pretty(expected));
        // The backup receives settings.json only when that loaded; a recovery leaves it alone.
        const std::string backup_after = fs::exists(backup_json()) ? slurp(backup_json()) : "<none>";
        // The backup gets the text as it was read, still compact, although settings.json has been
        // rewritten by now.
        EXPECT_EQ(backup_after, c.file == State::loaded ? file_text : backup_before);
    }
    // The log runs across all rows, and three of them have an invalid file. Missing files add no
    // warning.
    EXPECT_EQ(log_->messages(core::LogLevel::warn),
              std::vector<std::string>(3, "settings file is unreadable or invalid; attempting recovery"));
    EXPECT_EQ(log_->field("settings file is unreadable or invalid; attempting recovery", "reason"), invalid_reason);
}

TEST_F(SettingsRecovery, AFifoIsNeverReadNorWaitedFor) {
    struct Case {
        std::string name;
        fs::path fifo;
        Settings expected;
    };
    const Case cases[] = {
        {"settings.json", settings_json(), themed("light")},
        {"settings.backup.json", backup_json(), Settings{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config_);
        fs::create_directories(config_);
        // In the second case the FIFO is the backup itself and settings.json is absent, so the
        // load gets as far as the backup and must fall through to the defaults.
        if (c.fifo != backup_json()) put(backup_json(), backup_text);
        // Opening a FIFO to read normally blocks until something opens it to write, and nothing
        // here does.
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);

        // The folder is captured by value, so a call that hangs does not depend on the fixture's
        // member.
        auto load = test_support::returns_within(
            [config = config_] { return load_settings_with_recovery(config, core::ManualClock(kNowMs)); });
        ASSERT_TRUE(load) << "hangs";
        EXPECT_EQ(load->settings, c.expected);
        EXPECT_EQ(slurp(settings_json()), write_settings_pretty(c.expected));
        if (c.fifo == settings_json()) {
            ASSERT_TRUE(load->report);
            EXPECT_EQ(load->report->reason, "cannot read " + settings_json().string() + ": not a regular file");
            EXPECT_EQ(load->report->corrupt_file_preserved_as, corrupt_path().string());
            // Set aside by renaming, which leaves it a FIFO; copying it would have meant reading
            // it.
            EXPECT_TRUE(fs::is_fifo(corrupt_path()));
        }
    }
}

TEST_F(SettingsRecovery, StartUpRewritesAnOlderFileInTheCurrentForm) {
    // Has the old version key, the old single location and a key the program does not know.
    const std::string legacy = R"({"schema_version":1,"general":{"defaultLocation":"documents"},"zzz":1})";
    put(settings_json(), legacy);
    const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(kNowMs));
    // Migrating is not a recovery, so there is no report.
    EXPECT_FALSE(load.report);
    EXPECT_EQ(load.settings.general.new_window_location, "documents");
    EXPECT_EQ(slurp(settings_json()), write_settings_pretty(load.settings));
    // The rewrite drops the unknown key; the backup still has it, being the text as read.
    EXPECT_EQ(slurp(backup_json()), legacy);
}

TEST_F(SettingsRecovery, AStartThatFindsTheWrittenFormWritesNothing) {
    // Every write refused: a load that tried one would log its failure.
    FaultyWriter writer;
    writer.refuse_write = {settings_json(), backup_json()};
    const std::string written = write_settings_pretty(themed("dark"));
    put(settings_json(), written);
    put(backup_json(), written);

    const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(kNowMs), writer);

    EXPECT_EQ(load.settings, themed("dark"));
    EXPECT_FALSE(load.report);
    EXPECT_FALSE(load.first_run);
    // Finding both files already in the written form, the load has no reason to write, and so no
    // failure to log.
    EXPECT_TRUE(log_->messages(core::LogLevel::error).empty());
    EXPECT_EQ(slurp(settings_json()), written);
    EXPECT_EQ(slurp(backup_json()), written);

    // An older backup, or none, is refreshed from the file as it was read.
    for (const bool older : {true, false}) {
        // The older backup has the light theme, so it can equal the written text only after a
        // refresh.
        SCOPED_TRACE(older ? "older backup" : "no backup");
        if (older)
            put(backup_json(), backup_text);
        else
            fs::remove(backup_json());
        (void)load_settings_with_recovery(config_, core::ManualClock(kNowMs));
        EXPECT_EQ(slurp(settings_json()), written);
        EXPECT_EQ(slurp(backup_json()), written);
    }
}

TEST_F(SettingsRecovery, AnInvalidFileThatCannotBeSetAsideNeverReplacesTheBackup) {
    for (State backup : {State::loaded, State::missing}) {
        SCOPED_TRACE(backup == State::loaded ? "backup loaded" : "backup missing");
        fs::remove_all(config_);
        put(settings_json(), invalid_file_text);
        place(backup, backup_json(), backup_text, invalid_backup_text);
        FaultyWriter writer;
        // Refuses the rename that would set the invalid file aside.
        writer.refuse_rename_to.insert(corrupt_path());

        const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(kNowMs), writer);

        ASSERT_TRUE(load.report);
        EXPECT_EQ(load.report->corrupt_file_preserved_as, std::nullopt);
        EXPECT_EQ(load.report->recovered_from_backup, backup == State::loaded);
        // With no backup before, there must be none afterwards: the invalid text may not take its
        // place.
        EXPECT_EQ(fs::exists(backup_json()), backup == State::loaded);
        if (backup == State::loaded) {
            EXPECT_EQ(slurp(backup_json()), backup_text);
        }
        // The start goes on and writes the chosen settings over the invalid file, although no copy
        // of it was kept.
        EXPECT_EQ(slurp(settings_json()), write_settings_pretty(load.settings));
    }
}

TEST_F(SettingsRecovery, AFailedWriteBackIsLoggedAndTheLoadGoesOn) {
    // Compact text differs from the written form, so the load has to try a rewrite, and that is
    // the write refused below.
    put(settings_json(), file_text);
    FaultyWriter writer;
    writer.refuse_write.insert(settings_json());
    const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(kNowMs), writer);
    EXPECT_EQ(load.settings, themed("dark"));
    // The settings came from the file itself, so a failed rewrite is only logged and not reported
    // as a recovery.
    EXPECT_FALSE(load.report);
    EXPECT_EQ(slurp(settings_json()), file_text);
    EXPECT_EQ(log_->messages(core::LogLevel::error), std::vector<std::string>{"failed to persist initial settings"});
    EXPECT_NE(log_->field("failed to persist initial settings", "err").find("AccessDenied"), std::string::npos);
}

TEST_F(SettingsRecovery, SetAsidesInOneMillisecondAreAllKept) {
    const auto numbered = [&](int n) {
        return config_ / ("settings.corrupt-1700000000123-" + std::to_string(n) + ".json");
    };
    // Takes the plain name, so the first file set aside must get the suffix -1 and the second -2.
    put(corrupt_path(), "earlier");
    for (int n = 1; n <= 2; ++n) {
        // A different text each time, so an overwritten copy would be noticed.
        const std::string invalid = "[" + std::to_string(n) + "]";
        put(settings_json(), invalid);
        const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(kNowMs));
        ASSERT_TRUE(load.report);
        EXPECT_EQ(load.report->corrupt_file_preserved_as, numbered(n).string());
        EXPECT_EQ(slurp(numbered(n)), invalid);
    }
    EXPECT_EQ(slurp(corrupt_path()), "earlier");
    EXPECT_EQ(slurp(numbered(1)), "[1]");
}

TEST_F(SettingsRecovery, ACorruptNameTakesZeroForAClockBeforeTheEpoch) {
    // A negative time is raised to 0, which keeps a minus sign out of the name.
    EXPECT_EQ(corrupt_settings_path(config_, -5), config_ / "settings.corrupt-0.json");
    // An empty file is invalid, not missing, so it is set aside and reported.
    put(settings_json(), "");
    const SettingsLoad load = load_settings_with_recovery(config_, core::ManualClock(-5));
    ASSERT_TRUE(load.report);
    EXPECT_EQ(load.report->corrupt_file_preserved_as, (config_ / "settings.corrupt-0.json").string());
    EXPECT_TRUE(load.report->reason.starts_with("invalid JSON: "));
}

TEST(SettingsLoadReportJson, WritesEveryMemberInOrder) {
    // An absent path is written as null, not left out.
    EXPECT_EQ(core::json::to_compact(SettingsLoadReport{true, std::nullopt, "r", false}),
              R"({"recoveredFromBackup":true,"corruptFilePreservedAs":null,"reason":"r","usedDefaults":false})");
}

}  // namespace
}  // namespace tervane::desktop
