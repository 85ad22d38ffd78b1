/*
 * Builds a legacy profile and a current one under a temporary HOME, runs the import steps on them
 * and checks the outcome text and the files left behind. Most tests call one step directly, which
 * answers with a note, a failure or nothing imported. The last two run migrate_legacy_data, which
 * gathers such outcomes into one report and decides whether to leave a marker file. The fixture
 * owns the folders, so a test that calls a step twice does so on the result of the first call, and
 * the order of its writes matters.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "legacy_import/legacy_browser_files.hpp"
#include "legacy_import/legacy_databases.hpp"
#include "legacy_import/legacy_settings.hpp"
#include "legacy_import/migrate_legacy_data.hpp"
#include "settings/settings_record.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::json::Value;
using core::sqlite::Database;

// Reads the bytes unchanged, so the marker file can be compared to the last newline. A file that
// can't be opened reads as an empty string.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
// Replaces what the file held before. The stream is a temporary that closes at the end of the
// statement, so the bytes are written out before an import step opens the file.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}
// The note or the failure, for the messages of failed checks.
std::string text_of(const StepOutcome& outcome) {
    if (const auto* note = std::get_if<StepNote>(&outcome)) return note->text;
    if (const auto* failure = std::get_if<StepFailure>(&outcome)) return "failure: " + failure->text;
    return "nothing imported";
}
Value json_of(const fs::path& file) { return core::json::parse(read_all(file)).value(); }

// The tag name is unique without regard to ASCII case, so 'Work' and 'work' can't both be rows of
// one database. file_tags.tag_id has no foreign key, which lets a test insert a row whose tag
// doesn't exist.
constexpr std::string_view kContentTables = R"sql(
CREATE TABLE tags (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, color TEXT NOT NULL,
  builtin INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE file_tags (identity_key TEXT NOT NULL, path_key TEXT NOT NULL, path TEXT NOT NULL, tag_id TEXT NOT NULL,
  updated_at INTEGER NOT NULL, PRIMARY KEY (identity_key, tag_id));
CREATE TABLE file_properties (identity_key TEXT PRIMARY KEY, path_key TEXT NOT NULL, path TEXT NOT NULL, comments TEXT,
  updated_at INTEGER NOT NULL);
CREATE TABLE folder_customizations (path_key TEXT PRIMARY KEY, path TEXT NOT NULL, color TEXT, label TEXT, icon TEXT,
  updated_at INTEGER NOT NULL);
)sql";

// A temporary HOME with the legacy roots and the program's folders as the start chooses them.
class LegacyImport : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart, and the folder is
    // cleared first in case an earlier process with that id left one. The apostrophe is
    // deliberate: it breaks SQL that puts a path between single quotes without escaping it.
    LegacyImport() : home_(fs::temp_directory_path() / ("tervane-legacy's home-" + std::to_string(::getpid()))) {
        fs::remove_all(home_);
        environment_.set("HOME", home_.string());
        roots_ = legacy_candidate_roots(environment_);
        // Tests place their legacy files under the first candidate only; the folders of the second
        // are not created.
        legacy_ = roots_.at(0);
        current_ = {home_ / ".config" / "Tervane", home_ / ".local/share/Tervane", home_ / ".cache/Tervane",
                    home_ / ".local/state/Tervane/logs", false};
        fs::create_directories(legacy_.config);
        fs::create_directories(legacy_.data);
        fs::create_directories(current_.config);
        fs::create_directories(current_.data);
    }
    ~LegacyImport() override { fs::remove_all(home_); }

    Database content_db(const fs::path& file, std::string_view rows) {
        auto db = Database::open(file).value();
        EXPECT_TRUE(db.execute(kContentTables));
        EXPECT_TRUE(db.execute(rows));
        return db;
    }
    std::string scalar(const fs::path& file, std::string_view sql) {
        auto db = Database::open(file).value();
        return db.query_text(sql).value().value_or("<none>");
    }

    fs::path home_;
    core::MapEnvironment environment_;
    std::vector<core::AppDirectories> roots_;
    core::AppDirectories legacy_, current_;
    // A fixed time in milliseconds, which makes the marker's text predictable.
    core::ManualClock clock_{1700000000000};
};

TEST_F(LegacyImport, RootsFollowTheXdgFoldersAndTheSummaryNamesWhatHappened) {
    EXPECT_EQ(roots_.size(), 2u);
    EXPECT_EQ(roots_[0].config, home_ / ".config" / "Quellin2");
    EXPECT_EQ(roots_[1].data, home_ / ".local" / "share" / "Quellin 2");
    // Only the config root moves with this variable, and it is read when the roots are asked for,
    // so roots_ from the constructor keeps the old paths.
    environment_.set("XDG_CONFIG_HOME", "/x/config");
    EXPECT_EQ(legacy_candidate_roots(environment_)[1].config, fs::path("/x/config/Quellin 2"));

    struct Case {
        MigrationReport report;
        std::string_view text;
    };
    // The report's values are sources, notes, warnings and the changed flag. No sources means
    // nothing was found; with sources, the flag chooses between "migrated" and "already up to
    // date". Empty notes or warnings leave out their part together with its separator.
    const Case cases[] = {
        {{}, "no legacy Quellin2 data found"},
        {{{"/a", "/b"}, {"n1", "n2"}, {}, true}, "migrated legacy data from /a, /b \u00b7 n1; n2"},
        {{{"/a"}, {}, {"recents: w"}, false}, "legacy data was already up to date \u00b7 warnings: recents: w"},
        {{{"/a"}, {"n"}, {"w1", "w2"}, true}, "migrated legacy data from /a \u00b7 n \u00b7 warnings: w1; w2"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_migration_report(c.report), c.text);
}

// The name is built before the id is moved from; the other way round it could be built from an
// emptied string.
BookmarkDefinition bookmark(std::string id) {
    BookmarkDefinition b;
    b.name = "B " + id;
    b.id = std::move(id);
    return b;
}
WorkspaceDefinition workspace(std::string id) {
    WorkspaceDefinition w;
    w.name = "W " + id;
    w.tabs.push_back({});
    w.id = std::move(id);
    return w;
}

TEST_F(LegacyImport, SettingsAreRestoredOrMergedKeyByKey) {
    Settings legacy = default_settings();
    legacy.appearance.font_scale = 1.25;
    legacy.updates.last_checked_ms = 99;
    // The spaces around b are there for the merge below, where this bookmark must count as the
    // same one as the current "b".
    for (const char* id : {"a", " b ", "c"}) legacy.extras.bookmarks.push_back(bookmark(id));
    write(legacy_.config / "settings.backup.json", write_settings_pretty(legacy));
    EXPECT_EQ(text_of(import_legacy_settings(legacy_, current_)), "settings.json restored (3 bookmarks)")
        << "the backup serves when settings.json is missing";

    // This replaces the file that the restore above wrote, so the next call has to merge. The
    // theme differs from the default here while the font scale doesn't, which is what decides each
    // of them below.
    Settings current = default_settings();
    current.appearance.theme = "dark";
    current.extras.bookmarks.push_back(bookmark("b"));
    // Twenty workspaces fill the list, so the legacy one added below finds no room and the count
    // stays at 20.
    for (int i = 0; i < 20; ++i) current.extras.workspaces.push_back(workspace("w" + std::to_string(i)));
    write(current_.config / "settings.json", write_settings_pretty(current));
    legacy.appearance.theme = "light";
    legacy.extras.workspaces.push_back(workspace("legacy"));
    write(legacy_.config / "settings.json", write_settings_pretty(legacy));
    EXPECT_EQ(text_of(import_legacy_settings(legacy_, current_)),
              "settings merged (bookmarks: 3, workspaces: 20, view presets: 0)");
    const Value merged = json_of(current_.config / "settings.json");
    EXPECT_EQ(merged["appearance"]["theme"], "dark") << "changed here: wins";
    EXPECT_EQ(merged["appearance"]["fontScale"], 1.25) << "changed only there: taken over";
    EXPECT_EQ(merged["updates"]["lastCheckedMs"], Value()) << "never carried over";
    // Current bookmarks come first and the new legacy ones follow: b, then a and c. The legacy " b
    // " is dropped as a duplicate, which gives the 3 in the note.
    EXPECT_EQ(merged["extras"]["bookmarks"][0]["id"], "b");
    EXPECT_EQ(merged["extras"]["bookmarks"][1]["id"], "a");
    EXPECT_EQ(merged["extras"]["workspaces"].size(), 20u);
    EXPECT_TRUE(std::holds_alternative<NothingImported>(import_legacy_settings(legacy_, current_)))
        << "again: no change";

    // The backup written at the start of the test is valid, yet it isn't used here: it stands in
    // for a missing settings.json, not for a broken one.
    write(legacy_.config / "settings.json", "{not json");
    EXPECT_TRUE(std::get<StepFailure>(import_legacy_settings(legacy_, current_))
                    .text.starts_with((legacy_.config / "settings.json").string() + " is invalid: "));
}

// The settings file has the cap of every legacy JSON file: over it the step fails with its read
// text and nothing is written; at it the file is still taken.
TEST_F(LegacyImport, SettingsOverTheJsonCapFailTheirStepUnread) {
    Settings legacy = default_settings();
    legacy.extras.bookmarks.push_back(bookmark("a"));
    std::string text = write_settings_pretty(legacy);
    const fs::path file = legacy_.config / "settings.json";
    // Trailing spaces leave the JSON valid, so only the size can make this fail. The file is one
    // byte over the cap here and exactly at it below.
    write(file, text + std::string(kLegacyJsonMaxBytes + 1 - text.size(), ' '));
    EXPECT_EQ(text_of(import_legacy_settings(legacy_, current_)),
              "failure: cannot read " + file.string() + ": the file is larger than 16 MiB");
    EXPECT_FALSE(fs::exists(current_.config / "settings.json"));

    write(file, text + std::string(kLegacyJsonMaxBytes - text.size(), ' '));
    EXPECT_EQ(text_of(import_legacy_settings(legacy_, current_)), "settings.json restored (1 bookmarks)");
}

TEST_F(LegacyImport, ListItemKeysAreTrimmedStrings) {
    // With a key name, the item's member of that name is the key; without one, the item itself is.
    // Anything but a string, or a string that is blank once trimmed, gives no key.
    const std::tuple<std::string_view, std::optional<std::string_view>, std::optional<std::string>> cases[] = {
        {R"({"id":" x "})", "id", "x"},         {R"({"id":"  "})", "id", std::nullopt},
        {R"({"id":5})", "id", std::nullopt},    {R"("C:\\a")", std::nullopt, "C:\\a"},
        {R"({"action":"go"})", "action", "go"}, {"3", std::nullopt, std::nullopt},
    };
    for (const auto& [item, key, expected] : cases)
        EXPECT_EQ(settings_list_item_key(core::json::parse(item).value(), key), expected) << item;
}

TEST_F(LegacyImport, ContentMergeTakesWalRowsAndMapsTagsByName) {
    // The work copy lies under a path with an apostrophe (the HOME above).
    auto legacy = content_db(legacy_.config / "content.db",
                             "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                             "INSERT INTO tags VALUES ('L1','Work','red',0,0,1),('cur1','Fresh','blue',0,1,1);"
                             "INSERT INTO file_tags VALUES ('i1','/a','/a','L1',5),('i2','/b','/b','cur1',5),"
                             "('i3','/c','/c','gone',5);"
                             "INSERT INTO file_properties VALUES ('i1','/a','/a','note',5);");
    ASSERT_TRUE(fs::file_size(legacy_.config / "content.db-wal") > 0) << "the rows are still in the log";
    {
        // The id cur1 means 'work' here but 'Fresh' in the legacy file, and the legacy 'Work' has
        // the id L1. Tags therefore have to be matched by name and the file_tags rows rewritten to
        // the resulting ids.
        auto current = content_db(current_.config / "content.db",
                                  "INSERT INTO tags VALUES ('cur1','work','green',0,0,1);"
                                  "INSERT INTO file_tags VALUES ('i9','/z','/z','cur1',1);");
    }
    // The four rows are the tag Fresh, the file tags of i1 and i2, and the comment. Work adds none
    // because the current tag is reused, and i3 points to a tag that doesn't exist.
    EXPECT_EQ(std::get<StepNote>(import_legacy_content_db(legacy_, current_, 1)).text,
              "content.db merged (4 legacy tag/comment/customization rows added)");
    const fs::path db = current_.config / "content.db";
    EXPECT_EQ(scalar(db, "SELECT tag_id FROM file_tags WHERE identity_key = 'i1'"), "cur1") << "same name, any case";
    const std::string fresh = scalar(db, "SELECT id FROM tags WHERE name = 'Fresh'");
    EXPECT_NE(fresh, "cur1") << "its id was taken";
    // Had the legacy id been kept, /b would now carry the tag 'work'.
    EXPECT_EQ(scalar(db, "SELECT tag_id FROM file_tags WHERE identity_key = 'i2'"), fresh);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM file_tags WHERE identity_key = 'i3'"), "0") << "dangling: dropped";
    EXPECT_EQ(scalar(db, "SELECT comments FROM file_properties"), "note");
    // Working files with this prefix must be gone from the config folder once the merge is done.
    for (const auto& entry : fs::directory_iterator(current_.config))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".migration-")) << entry.path();
}

TEST_F(LegacyImport, AMergeSkipsMissingTablesAndRollsBackOnAMissingColumn) {
    {
        // This tags table exists but lacks columns such as color, which is an error, unlike a
        // table that is absent altogether. The file_properties table is complete, so its row 'p'
        // would show up if part of the merge were kept.
        auto legacy = Database::open(legacy_.config / "content.db").value();
        ASSERT_TRUE(
            legacy.execute("CREATE TABLE tags (id TEXT PRIMARY KEY, name TEXT);"
                           "CREATE TABLE file_properties (identity_key TEXT PRIMARY KEY, path_key TEXT, path "
                           "TEXT, comments TEXT, updated_at INTEGER);"
                           "INSERT INTO tags VALUES ('t','T');"
                           "INSERT INTO file_properties VALUES ('p','/p','/p','c',1);"));
        auto current = content_db(current_.config / "content.db",
                                  "INSERT INTO file_properties VALUES ('q','/q','/q','c',1);");
    }
    const auto failure = std::get<StepFailure>(import_legacy_content_db(legacy_, current_, 1)).text;
    EXPECT_TRUE(failure.starts_with("merge tags: ")) << failure;
    // The one row is the current 'q'.
    EXPECT_EQ(scalar(current_.config / "content.db", "SELECT COUNT(*) FROM file_properties"), "1") << "nothing merged";

    {
        // Without the tags table the same file merges, and the row counted below is 'p'.
        auto legacy = Database::open(legacy_.config / "content.db").value();
        ASSERT_TRUE(legacy.execute("DROP TABLE tags;"));
    }
    EXPECT_EQ(std::get<StepNote>(import_legacy_content_db(legacy_, current_, 2)).text,
              "content.db merged (1 legacy tag/comment/customization rows added)")
        << "the tables the legacy file lacks are skipped";
}

TEST_F(LegacyImport, ADamagedLegacyDatabaseNeverTakesTheStoresPlace) {
    // These bytes are no SQLite database. With no current file in place, the import would
    // otherwise be a plain copy, so the check has to come before it.
    write(legacy_.config / "view_memory.sqlite3", std::string(8192, 'x'));
    const auto failure = std::get<StepFailure>(import_legacy_view_memory(legacy_, current_, 1)).text;
    EXPECT_TRUE(failure.starts_with("check " + (legacy_.config / "view_memory.sqlite3").string())) << failure;
    EXPECT_FALSE(fs::exists(current_.config / "view_memory.sqlite3"));

    fs::remove(legacy_.config / "view_memory.sqlite3");
    {
        auto db = Database::open(legacy_.config / "view_memory.sqlite3").value();
        ASSERT_TRUE(
            db.execute("CREATE TABLE folder_views (provider TEXT NOT NULL, path TEXT NOT NULL, prefs TEXT NOT "
                       "NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (provider, path));"
                       "INSERT INTO folder_views VALUES ('local','/a','{}',1);"));
    }
    EXPECT_EQ(std::get<StepNote>(import_legacy_view_memory(legacy_, current_, 1)).text, "view_memory.sqlite3 copied");
    {
        auto db = Database::open(current_.config / "view_memory.sqlite3").value();
        // Swapping /a for /b makes the two files differ, so the legacy /a is the one preference
        // the merge adds.
        ASSERT_TRUE(db.execute("DELETE FROM folder_views; INSERT INTO folder_views VALUES ('local','/b','{}',1);"));
    }
    EXPECT_EQ(std::get<StepNote>(import_legacy_view_memory(legacy_, current_, 2)).text,
              "view memory merged (1 folder view preferences added)");
}

TEST_F(LegacyImport, BrowserFilesTakeOnlyWhatTheStoresRead) {
    write(current_.config / "favorites.json", R"({"items":[{"id":"1","path":"/a","name":"a","kind":"folder"}]})");
    // The first item shares id 1 with the current one and is skipped, though its path differs. The
    // second is added. The third has neither name nor kind and the last is a number, so these two
    // are the unreadable ones.
    write(legacy_.config / "favorites.json",
          R"({"items":[{"id":"1","path":"/x","name":"x","kind":"folder"},{"path":"/b","name":"b","kind":"folder"},)"
          R"({"id":"3","path":"/c"},7]})");
    EXPECT_EQ(std::get<StepNote>(import_legacy_favorites(legacy_, current_)).text,
              "favorites merged (2 pinned items; 2 unreadable legacy items left out)");
    const Value favorites = json_of(current_.config / "favorites.json");
    EXPECT_EQ(favorites["items"][0]["path"], "/a") << "the current item keeps its id";
    EXPECT_EQ(favorites["items"][1]["id"], "/b") << "no id: known by its path";

    write(current_.config / "recents.json",
          R"({"items":[{"path":"/p","name":"p","kind":"file","accessedAtMs":5,"exists":true}]})");
    // The same path has access time 9 here against 5 in the current file, so this entry replaces
    // the current one. The entry for /q is left out because its time is a string.
    write(legacy_.config / "recents.json",
          R"({"items":[{"path":"/p","name":"p2","kind":"file","accessedAtMs":9,"exists":true},)"
          R"({"path":"/q","name":"q","kind":"file","accessedAtMs":"soon","exists":true}]})");
    EXPECT_EQ(std::get<StepNote>(import_legacy_recents(legacy_, current_)).text,
              "recents merged (1 unreadable legacy item left out)");
    EXPECT_EQ(json_of(current_.config / "recents.json")["items"][0]["name"], "p2") << "newer wins";
    // The unreadable item is still in the legacy file, but by itself it doesn't count as a change.
    EXPECT_TRUE(std::holds_alternative<NothingImported>(import_legacy_recents(legacy_, current_)));

    // Each text is valid JSON with the wrong container: an object for the items, an array at the
    // top, an array for the windows. That fails the whole step, whereas a single bad item is only
    // left out.
    const std::pair<std::string_view, std::string_view> shapes[] = {
        {"favorites.json", R"({"items":{}})"}, {"recents.json", "[]"}, {"session.json", R"({"windows":[]})"}};
    for (const auto& [name, text] : shapes) {
        write(legacy_.config / name, text);
        StepOutcome outcome = name == shapes[0].first   ? import_legacy_favorites(legacy_, current_)
                              : name == shapes[1].first ? import_legacy_recents(legacy_, current_)
                                                        : import_legacy_session(legacy_, current_);
        EXPECT_TRUE(std::get<StepFailure>(outcome).text.starts_with("legacy " + std::string(name) + " is invalid: "))
            << name;
    }
    write(legacy_.config / "recents.json", std::string(kLegacyJsonMaxBytes + 1, ' '));
    EXPECT_EQ(std::get<StepFailure>(import_legacy_recents(legacy_, current_)).text,
              "read recents: the file is larger than 16 MiB");
}

TEST_F(LegacyImport, SessionsMergeByLocationAndKeepTheStoresWindowLimit) {
    const auto tab = [](std::string_view path) {
        return R"({"location":{"provider":"local","path":")" + std::string(path) +
               R"(","display":"d"},"title":"t",)"
               R"("history":[],"historyIndex":0,"pinned":false})";
    };
    std::string windows = R"("main":{"tabs":[)" + tab("/a") + "," + tab("/b") + R"(,{"title":"no location"}]})";
    // Adds 13 windows, w10 to w22, which with main makes 14. The numbers start at 10 so that
    // sorting the labels as text gives the same order as by number.
    for (int i = 0; i < 13; ++i) windows += R"(,"w)" + std::to_string(10 + i) + R"(":{"tabs":[)" + tab("/w") + "]}";
    write(legacy_.config / "session.json", R"({"windows":{)" + windows + "}}");
    write(current_.config / "session.json", R"({"windows":{"main":{"tabs":[)" + tab("/a") + "]}}}");
    EXPECT_EQ(std::get<StepNote>(import_legacy_session(legacy_, current_)).text,
              "tab session merged (1 unreadable legacy item left out)");
    const Value session = json_of(current_.config / "session.json");
    // The limit of 12 holds main and w10 to w20. The windows w21 and w22 are dropped, and the note
    // above doesn't mention them: its one item is the tab without a location.
    EXPECT_EQ(session["windows"].size(), 12u);
    EXPECT_EQ(session["windows"]["main"]["tabs"].size(), 2u) << "the known location is not added twice";
    EXPECT_TRUE(session["windows"].contains("w20"));
    EXPECT_FALSE(session["windows"].contains("w21")) << "label order while they fit";

    fs::remove(current_.config / "session.json");
    EXPECT_EQ(std::get<StepNote>(import_legacy_session(legacy_, current_)).text,
              "tab session restored (1 unreadable legacy item left out)");
    // A window without tabs offers nothing to merge, so this is no failure.
    write(legacy_.config / "session.json", R"({"windows":{"main":{"tabs":[]}}})");
    EXPECT_TRUE(std::holds_alternative<NothingImported>(import_legacy_session(legacy_, current_)));
}

TEST_F(LegacyImport, TheWholeImportRunsOnceEvenForTwoStartsAtOnce) {
    write(legacy_.config / "favorites.json", R"({"items":[{"id":"1","path":"/a","name":"a","kind":"folder"}]})");
    write(legacy_.config / "notes" / "n.txt", "n");
    write(legacy_.config / "skip.tmp", "t");
    // A link can be created whether or not its target exists, so the test doesn't depend on that
    // file. The check below uses symlink_status to look at the link itself, since following a
    // dangling one would report it as absent.
    fs::create_symlink("/etc/hostname", legacy_.config / "link");
    write(current_.config / "notes" / "n.txt", "kept");

    // The async policy gives each call its own thread; under the default policy they could be
    // deferred and run one after the other in get().
    auto first = std::async(std::launch::async, [&] { return migrate_legacy_data(current_, roots_, clock_); });
    auto second = std::async(std::launch::async, [&] { return migrate_legacy_data(current_, roots_, clock_); });
    const MigrationReport a = first.get(), b = second.get();
    // Either thread may come first, so the changed flag tells which one did the import.
    const MigrationReport& done = a.changed ? a : b;
    EXPECT_EQ((a.changed ? b : a), MigrationReport{}) << "the other start found the marker";
    EXPECT_EQ(done.sources, std::vector<std::string>{legacy_.config.string()});
    // The current notes/n.txt already exists and is kept, and nothing about it or the skipped
    // files appears in the notes.
    EXPECT_EQ(done.notes, std::vector<std::string>{"favorites merged (1 pinned items)"});
    EXPECT_EQ(read_all(current_.config / "notes" / "n.txt"), "kept");
    EXPECT_FALSE(fs::exists(current_.config / "skip.tmp"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(current_.config / "link"))) << "no link is copied";
    // The comparison is exact, covering indentation, key order, the clock's time and the final
    // newline. Only the root that had data is listed as a source.
    EXPECT_EQ(read_all(current_.config / ".legacy-quellin2-migrated"),
              "{\n  \"migratedAtMs\": 1700000000000,\n  \"notes\": [\n    \"favorites merged (1 pinned items)\"\n  ],\n"
              "  \"sources\": [\n    \"" +
                  legacy_.config.string() + "\"\n  ]\n}\n");
}

TEST_F(LegacyImport, FailuresAloneLeaveNoMarker) {
    write(legacy_.config / "recents.json", "{");
    const MigrationReport report = migrate_legacy_data(current_, roots_, clock_);
    EXPECT_FALSE(report.changed);
    ASSERT_EQ(report.warnings.size(), 1u);
    // The report puts the step's name before the failure text that the step itself returns.
    EXPECT_TRUE(report.warnings[0].starts_with("recents: legacy recents.json is invalid: ")) << report.warnings[0];
    EXPECT_FALSE(fs::exists(current_.config / ".legacy-quellin2-migrated")) << "tried again at the next start";
}

}  // namespace
}  // namespace tervane::desktop
