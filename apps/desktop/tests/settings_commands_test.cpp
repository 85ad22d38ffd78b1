/*
 * Checks the commands that update, reset, export and import settings, and the opening of web links
 * and of the logs folder. A change is followed in three places: the record in the store, the text
 * on disk and the list of calls the services received. A refused change is checked in the same
 * places for having moved nothing. The fixture's writer can be told to refuse a single step, which
 * shows where a failure is located and what it leaves behind. Link tests use an opener that keeps
 * the addresses it was given instead of launching anything.
 */
#include <gtest/gtest.h>

#include "settings/external_links.hpp"
#include "settings/settings_app_info.hpp"
#include "settings/settings_commands.hpp"
#include "settings/settings_file.hpp"
#include "settings_test_support.hpp"
#include "tervane/platform/fake_external_opener.hpp"

namespace tervane::desktop {
namespace {

using namespace settings_testing;

// Records what a settings change told the services, in order.
class RecordingServices final : public SettingsServices {
public:
    // Compared as a whole list, so an extra, missing or reordered call fails a test.
    std::vector<std::string> calls;
    bool nearby_fails = false;

    // Both flags leave a mark, on or off: preserve without verify is recorded as "copy defaults
    // preserve -".
    void set_copy_defaults(bool preserve, bool verify) override {
        calls.push_back(std::string("copy defaults ") + (preserve ? "preserve" : "-") + (verify ? " verify" : " -"));
    }
    void apply_search_settings() override { calls.push_back("search"); }
    void clear_shell_menu_cache() override { calls.push_back("shell menus"); }
    core::Result<void> start_nearby_listener(const Settings& settings) override {
        // Recorded before the failure is returned, so a listener that cannot start still counts as
        // told.
        calls.push_back("nearby " + settings.nearby_transfer.device_name);
        if (nearby_fails)
            return core::fail(core::ErrorCode::NetworkUnavailable,
                              "Nearby Transfer could not listen for nearby devices.");
        return {};
    }
};

// Each test begins with the defaults both in the store and in settings.json, so the first
// successful change already has an earlier file to turn into the backup.
class SettingsCommands : public SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        // Tests change writer_ after this line and expect the store to obey. It is declared before
        // store_, so it is also destroyed after it.
        store_ = std::make_unique<SettingsStore>(config_, default_settings(), false, writer_);
        ASSERT_TRUE(persist_settings(config_, default_settings()));
    }

    // Repeats the wording and order of RecordingServices, so the two have to be edited together.
    std::vector<std::string> side_effects_for(const Settings& s) const {
        return {std::string("copy defaults ") + (s.operations.preserve_timestamps ? "preserve" : "-") +
                    (s.operations.verify_copy ? " verify" : " -"),
                "search", "shell menus", "nearby " + s.nearby_transfer.device_name};
    }
    // The place used when the caller gives no path or a blank one.
    fs::path export_file() const { return config_ / "tervane-settings-export.json"; }

    FaultyWriter writer_;
    std::unique_ptr<SettingsStore> store_;
    RecordingServices services_;
};

TEST_F(SettingsCommands, UpdateStoresTheRecordThenTellsTheServices) {
    Settings next = default_settings();
    next.operations.verify_copy = true;
    next.nearby_transfer.device_name = "Desk";
    services_.nearby_fails = true;  // a listener that cannot start does not fail the change

    auto updated = update_settings(*store_, services_, next);
    ASSERT_TRUE(updated);
    // The answer, the stored record and the file have to agree, although the listener failed.
    EXPECT_EQ(*updated, next);
    EXPECT_EQ(get_settings(*store_), next);
    EXPECT_EQ(slurp(settings_json()), write_settings_pretty(next));
    EXPECT_EQ(services_.calls, side_effects_for(next));

    services_.calls.clear();
    ASSERT_TRUE(update_settings(*store_, services_, next));  // the same record is still written
    // After the first update the backup held the defaults. It equals settings.json only if the
    // second update wrote again and moved the first result into the backup.
    EXPECT_EQ(slurp(backup_json()), slurp(settings_json()));
    EXPECT_EQ(services_.calls, side_effects_for(next));
}

TEST_F(SettingsCommands, ARefusedUpdateChangesNothingAndRunsNoSideEffect) {
    Settings bad = default_settings();
    // A record passed to update must already be at version 1. Version 0 is migrated only when it
    // arrives as text, as in the import test below.
    bad.schema_version = 0;
    const std::string before = slurp(settings_json());
    auto refused = update_settings(*store_, services_, bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Settings validation failed.");
    EXPECT_EQ(refused.error().detail, "schemaVersion must be 1 (got 0)");

    // The record is written to a temporary file before it replaces settings.json, so the refusal
    // is located at the temporary name and the old text survives.
    writer_.refuse_write.insert(settings_json());
    Settings good = default_settings();
    good.appearance.theme = "dark";
    auto unwritten = update_settings(*store_, services_, good);
    ASSERT_FALSE(unwritten);
    EXPECT_EQ(unwritten.error().location, refused_temporary(settings_json()).string());

    // The store must not run ahead of the disk: after a failed write it still answers with the old
    // record.
    EXPECT_EQ(get_settings(*store_), default_settings());
    EXPECT_EQ(slurp(settings_json()), before);
    EXPECT_TRUE(services_.calls.empty());
}

TEST_F(SettingsCommands, ResetPutsOneSectionOrEverythingBack) {
    Settings changed = default_settings();
    // Three sections are changed, so that resetting one can be told from resetting everything.
    changed.appearance.theme = "dark";
    changed.views.default_view = "list";
    changed.updates.last_checked_ms = 5;
    ASSERT_TRUE(update_settings(*store_, services_, changed));

    auto appearance = reset_settings(*store_, services_, "appearance");
    ASSERT_TRUE(appearance);
    EXPECT_EQ(appearance->appearance.theme, "system");
    // The neighbouring section keeps its changed value.
    EXPECT_EQ(appearance->views.default_view, "list");
    EXPECT_EQ(slurp(settings_json()), write_settings_pretty(*appearance));

    ASSERT_TRUE(reset_settings(*store_, services_, "updates"));
    EXPECT_EQ(get_settings(*store_).updates.last_checked_ms, std::nullopt);

    // The update and the two section resets have filled the list; only the calls of the full reset
    // should be compared.
    services_.calls.clear();
    auto all = reset_settings(*store_, services_, std::nullopt);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, default_settings());
    EXPECT_EQ(services_.calls, side_effects_for(default_settings()));
    // Two section resets were logged and the first is the one read back. The last info message is
    // unchanged in wording after the full reset.
    EXPECT_EQ(log_->field("settings section reset", "section"), "appearance");
    EXPECT_EQ(log_->messages(core::LogLevel::info).back(), "settings section reset");
}

TEST_F(SettingsCommands, ResetRefusesAnUnknownSection) {
    services_.calls.clear();
    // Names must match exactly, including case. The version key is no section, and an empty name
    // is refused: only an absent one means everything.
    for (std::string name : {"Appearance", "nearby", "schemaVersion", ""}) {
        auto refused = reset_settings(*store_, services_, name);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(refused.error().message, "Unknown settings section.");
        EXPECT_EQ(refused.error().detail, "unknown settings section: " + name);
    }
    EXPECT_TRUE(services_.calls.empty());
    EXPECT_FALSE(fs::exists(backup_json()));  // nothing was written
}

TEST_F(SettingsCommands, ExportThenImportGivesBackTheSameSettings) {
    Settings mine = default_settings();
    mine.general.default_location = "documents";
    mine.extras.bookmarks.push_back({"bm-1", "Root", core::local_location_ref("/")});
    ASSERT_TRUE(update_settings(*store_, services_, mine));

    // Trimmed to nothing, the path counts as not given and the export goes to the default file.
    auto exported = export_settings(*store_, std::string("   "));
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->path, export_file().string());
    EXPECT_EQ(exported->bytes, fs::file_size(export_file()));
    EXPECT_EQ(slurp(export_file()), write_settings_pretty(mine));
    EXPECT_EQ(core::json::to_compact(*exported),
              R"({"path":")" + export_file().string() + R"(","bytes":)" + std::to_string(exported->bytes) + "}");

    // Without this reset the store would already equal the exported record and the import would
    // prove nothing. It also puts the defaults into settings.json, which the import then moves
    // into the backup.
    ASSERT_TRUE(reset_settings(*store_, services_, std::nullopt));
    services_.calls.clear();
    auto imported = import_settings(*store_, services_, std::nullopt);
    ASSERT_TRUE(imported);
    EXPECT_EQ(*imported, mine);
    EXPECT_EQ(get_settings(*store_), mine);
    EXPECT_EQ(slurp(backup_json()), write_settings_pretty(default_settings()));
    EXPECT_EQ(services_.calls, side_effects_for(mine));
}

TEST_F(SettingsCommands, ExportCreatesItsFolderAndLeavesNoTemporaryFileOnFailure) {
    // None of these folders exists yet, and the space and line break around the path must be
    // trimmed before they are created.
    const fs::path nested = root_ / "exports" / "deep" / "s.json";
    auto exported = export_settings(*store_, " " + nested.string() + "\n");
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->path, nested.string());

    // An export can fail at two steps. Refusing the write is located at the temporary file;
    // refusing the replacement, further down, is located at the target.
    writer_.refuse_write.insert(nested);
    auto refused = export_settings(*store_, nested.string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().location, refused_temporary(nested).string());
    // Drops the first refusal. If it stayed, the second export would stop at the write again and
    // never reach the replacement.
    writer_ = FaultyWriter{};
    writer_.refuse_replace_to.insert(nested);
    refused = export_settings(*store_, nested.string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().location, nested.string());
    // This time the temporary file had been written, so the failed export has to remove it.
    EXPECT_TRUE(temporaries_in(nested.parent_path()).empty());
}

TEST_F(SettingsCommands, ImportValidatesAndLocatesItsFailuresAtTheFile) {
    const fs::path file = root_ / "in.json";
    // An older layout is migrated on import as it is at start-up: the single default location
    // fills the new tab location.
    put(file, R"({"schema_version":0,"general":{"defaultLocation":"desktop"},"shell":{"sidebarWidth":400}})");
    auto migrated = import_settings(*store_, services_, file.string());
    ASSERT_TRUE(migrated);
    EXPECT_EQ(migrated->general.new_tab_location, "desktop");
    EXPECT_EQ(migrated->shell.sidebar_width, 400u);

    // The migrated import succeeded and left its calls. The snapshot below therefore holds the
    // migrated settings, and each refusal must leave those in place.
    services_.calls.clear();
    const Settings before = get_settings(*store_);
    struct Case {
        std::string text;
        core::ErrorCode code;
        std::string message, detail;
    };
    // 9999 is over the limit of 3650 days and version 2 is above the supported 1. The last text is
    // refused for its encoding before its JSON matters, hence the different message.
    const Case cases[] = {
        {R"({"general":{"trashAutoPurgeDays":9999}})", core::ErrorCode::InvalidInput,
         "Settings import failed: the file is not valid.", "general.trashAutoPurgeDays must be 0..=3650"},
        {R"({"schemaVersion":2})", core::ErrorCode::InvalidInput, "Settings import failed: the file is not valid.",
         "settings schema version 2 is newer than supported version 1"},
        {"\xff{}", core::ErrorCode::InvalidInput, "The input is not valid.", "stream did not contain valid UTF-8"},
    };
    for (const auto& c : cases) {
        put(file, c.text);
        auto refused = import_settings(*store_, services_, file.string());
        ASSERT_FALSE(refused) << c.text;
        EXPECT_EQ(refused.error().code, c.code);
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(refused.error().detail, c.detail);
        EXPECT_EQ(refused.error().location, file.string());
    }
    put(file, "");
    // An empty file is an error, not a set of defaults. Only the start of the detail is compared,
    // since the rest is the parser's wording.
    EXPECT_TRUE(import_settings(*store_, services_, file.string()).error().detail->starts_with("invalid JSON: "));

    auto missing = import_settings(*store_, services_, (root_ / "none.json").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (root_ / "none.json").string());
    EXPECT_EQ(get_settings(*store_), before);
    EXPECT_TRUE(services_.calls.empty());
}

// The system calls would see the text before the NUL and work on that file instead.
TEST_F(SettingsCommands, ExportAndImportRefuseAPathHoldingANul) {
    // Holds valid settings that differ from the store's, so a path cut at the NUL would show up
    // either way: an export would overwrite this text and an import would load the dark theme.
    const fs::path victim = root_ / "victim.json";
    Settings other = default_settings();
    other.appearance.theme = "dark";
    put(victim, write_settings_pretty(other));
    // The explicit length keeps the NUL; built from the literal alone, the suffix would be empty.
    const std::string with_nul = victim.string() + std::string("\0.x", 3);
    const Settings before = get_settings(*store_);

    auto exported = export_settings(*store_, with_nul);
    // The effects are compared before the results are asserted, so damage to the file is reported
    // even when the command claims success.
    EXPECT_EQ(slurp(victim), write_settings_pretty(other));
    EXPECT_TRUE(temporaries_in(root_).empty());
    auto imported = import_settings(*store_, services_, with_nul);
    EXPECT_EQ(get_settings(*store_), before);

    ASSERT_FALSE(exported);
    ASSERT_FALSE(imported);
    for (const core::TervaneError& error : {exported.error(), imported.error()}) {
        EXPECT_EQ(error.code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(error.message, "A path cannot contain NUL characters.");
    }
}

using platform::FakeExternalOpener;

TEST(ExternalLinks, OnlyAllowedHttpsHostsAreOpened) {
    struct Case {
        std::string url;
        std::string error;  // empty: opened
        // Set for host refusals only. A missing detail is read as empty below, so the other cases
        // match the default.
        std::string detail = "";
    };
    const std::string not_valid = "The link is not valid.";
    const std::string only_https = "Only HTTPS links can be opened.";
    const std::string port = "External links must use the standard HTTPS port.";
    const std::string host = "This link host is not on the allowed list.";
    const Case cases[] = {
        {"https://github.com/owner/name/issues?q=is%3Aopen#top", ""},
        {"https://GitHub.com:443/x", ""},
        {"https://www.7-zip.org", ""},
        {"https://github.com:8443/x", port},
        {"https://github.com:/x", port},
        {"http://github.com/", only_https},
        {"HTTPS://github.com/", only_https},
        {"mailto:someone@example.com", only_https},
        {"", only_https},
        {"https://user@github.com/", not_valid},
        {"https:///path", not_valid},
        {"https://github.com/a b", not_valid},
        {"https://github.com/\n", not_valid},
        {" https://github.com/", not_valid},
        {"https://github.com/\xc2\x85", not_valid},
        {"https://github.com/\xe3\x80\x80x", not_valid},
        {"https://github.com/" + std::string(2049 - 19, 'a'), not_valid},
        {"https://evil.github.com/", host, "host=evil.github.com"},
        {"https://github.com.evil.net/", host, "host=github.com.evil.net"},
        {"https://GITHUB.COM\\@x/", not_valid},
        {"https://[::1]:443/", host, "host=[::1]"},
    };
    for (const auto& c : cases) {
        // A new opener for each case, so its list can hold that case's address only.
        FakeExternalOpener opener;
        auto result = open_external_url(opener, c.url);
        if (c.error.empty()) {
            EXPECT_TRUE(result) << c.url;
            // The opener gets the address exactly as written, with its capitals and its explicit
            // port.
            EXPECT_EQ(opener.urls, std::vector<std::string>{c.url});
            continue;
        }
        ASSERT_FALSE(result) << c.url;
        EXPECT_EQ(result.error().code, core::ErrorCode::InvalidInput) << c.url;
        EXPECT_EQ(result.error().message, c.error) << c.url;
        EXPECT_EQ(result.error().detail.value_or(""), c.detail) << c.url;
        EXPECT_TRUE(opener.urls.empty()) << c.url;
    }
    // Exactly 2048 characters, the longest address still accepted.
    EXPECT_TRUE(open_external_url(*std::make_unique<FakeExternalOpener>(),
                                  "https://github.com/" + std::string(2048 - 19, 'a')));
}

// Gives its tests the log and the temporary folder; the failed link launch is here because it
// reads the log.
class OpeningFolders : public SettingsFolderTest {};

TEST_F(OpeningFolders, AFailedLaunchIsLoggedAndReturned) {
    FakeExternalOpener opener;
    // The address passes the checks and the launch itself fails. The caller gets the opener's
    // error unchanged, and the log gets one warning that names the address.
    opener.failure = core::new_tervane_error(core::ErrorCode::Internal, "The link could not be opened.");
    auto failed = open_external_url(opener, "https://github.com/x");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "The link could not be opened.");
    EXPECT_EQ(log_->messages(core::LogLevel::warn), std::vector<std::string>{"could not open external link"});
    EXPECT_EQ(log_->field("could not open external link", "url"), "https://github.com/x");
}

TEST_F(OpeningFolders, TheLogsFolderIsCreatedAgainAndOpened) {
    const core::AppDirectories dirs{config_, root_ / "data", root_ / "cache", root_ / "state" / "logs", false};
    FakeExternalOpener opener;
    ASSERT_TRUE(open_logs_folder(opener, dirs));
    // The folder did not exist before the call, so the command has to create it before it opens
    // it.
    EXPECT_TRUE(fs::is_directory(dirs.logs));
    EXPECT_EQ(opener.items, std::vector<fs::path>{dirs.logs});
    opener.failure = core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found.");
    EXPECT_EQ(open_logs_folder(opener, dirs).error().code, core::ErrorCode::NotFound);

    put(root_ / "blocker", "");
    const core::AppDirectories blocked{root_ / "blocker" / "config", dirs.data, dirs.cache, dirs.logs, false};
    auto refused = open_logs_folder(opener, blocked);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().location, dirs.logs.string());
}

TEST(RepositoryLinks, BuiltFromTheTrimmedRepository) {
    // Blank text means no repository, and then no link is built at all.
    EXPECT_EQ(repository_links("  \t", "https://github.com"), RepositoryLinks{});
    const RepositoryLinks links = repository_links(" owner/name ", "https://github.com");
    EXPECT_EQ(links.github_repo, "owner/name");
    EXPECT_EQ(links.repository_url, "https://github.com/owner/name");
    EXPECT_EQ(links.releases_url, "https://github.com/owner/name/releases");
    EXPECT_EQ(links.issues_url, "https://github.com/owner/name/issues/new/choose");
}

}  // namespace
}  // namespace tervane::desktop
