/*
 * Pins the JSON form of the settings record in both directions: text and value trees are read into
 * Settings, and records are written pretty, compact or as a tree. One golden file holds the pretty
 * default text, and stripping its layout gives the expected compact form, so both writers are held
 * to the same data. Error cases run through a helper that turns a read into a plain string, so
 * whole messages can be compared. A second, heavily changed record feeds the round-trip and
 * section-reset tests, because defaults alone would hide a member that is dropped on the way.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "settings/settings_record.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using core::LocationProvider;
using core::LocationRef;

// Without the environment variable the path is taken from the working directory. A file that
// cannot be opened gives an empty string, so a wrong folder shows up as a text mismatch in the
// calling test.
std::string golden(std::string_view name) {
    const char* source = std::getenv("TERVANE_TEST_SOURCE_DIR");
    const auto file = std::filesystem::path(source ? source : ".") / "tests" / "data" / "settings" / name;
    // Binary mode keeps the bytes as they are, so line feeds compare exactly on a platform that
    // would translate them in text mode.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

json::ReadResult<Settings> read(std::string_view text) { return json::read_text<Settings>(text); }

// The "<read>" marker stands for a successful read. A bad input that is wrongly accepted then
// fails the comparison with a readable value, and error() is not called on a result that holds
// none.
std::string read_error(std::string_view text) {
    auto result = read(text);
    return result ? std::string("<read>") : result.error();
}

// The text without the layout's spaces and line feeds (those inside strings kept).
std::string without_layout(std::string_view text) {
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape pair is copied whole so that an escaped quote does not flip in_string. In "a\"
        // b" the backslash takes the quote with it, the scan is still inside the string, and the
        // space before b is kept.
        if (in_string && c == '\\') {
            out += text.substr(i, 2);
            ++i;
            continue;
        }
        // The flip comes before the test below. An opening quote is then already inside the
        // string, and a closing quote is kept because it is neither a space nor a line feed.
        if (c == '"') in_string = !in_string;
        if (in_string || (c != ' ' && c != '\n')) out += c;
    }
    return out;
}

TEST(SettingsRecord, DefaultsWrittenPrettyMatchTheGoldenText) {
    const std::string text = write_settings_pretty(default_settings());
    EXPECT_EQ(text, golden("default_settings.json"));
    // The 24 characters are the brace and line feed (2), two spaces (4), the quoted key (19),
    // colon and space (21), the digit (22), the comma (23) and the line feed (24). This fixes the
    // two-space indent and puts schemaVersion first.
    EXPECT_EQ(text.substr(0, 24), "{\n  \"schemaVersion\": 1,\n");
    EXPECT_EQ(text.back(), '\n');

    // An empty object must give the full default record, so no top-level key is required. The next
    // two lines read the defaults back from text and from the value tree.
    EXPECT_EQ(read("{}").value(), default_settings());
    EXPECT_EQ(read(text).value(), default_settings());
    EXPECT_EQ(json::read<Settings>(settings_to_value(default_settings())).value(), default_settings());
}

TEST(SettingsRecord, CompactFormIsThePrettyTextWithoutLayout) {
    const std::string compact = write_settings_json(default_settings());
    EXPECT_EQ(compact, without_layout(golden("default_settings.json")));
    EXPECT_NE(compact.back(), '\n');
    // An unset lastCheckedMs is written as null and not left out, unlike an unset viewMode in a
    // workspace tab.
    EXPECT_NE(compact.find(R"("repository":"","lastCheckedMs":null},"shell")"), std::string::npos);
}

TEST(SettingsRecord, ReadErrorsNameTheValueAndTheExpectedKind) {
    struct Case {
        std::string_view text, error;
    };
    // "Invalid type" means the wrong kind of value, "invalid value" the right kind outside its
    // range. 6e2 is whole but counts as floating point and is reported as 600.0, while 4294967296
    // is an integer one above the largest u32, and 9223372036854775808 one above the largest i64.
    // A record may also be given as an array, but not with more elements than it has members:
    // recents takes [false] and refuses [false,true]. In the last three cases the reported member
    // comes first by key, not by place in the text: advanced is reported before updates although
    // it is written after it.
    const Case cases[] = {
        // boolean
        {R"({"general":{"confirmTrash":"yes"}})", R"(invalid type: string "yes", expected a boolean)"},
        {R"({"general":{"confirmTrash":null}})", "invalid type: null, expected a boolean"},
        {R"({"advanced":{"redactPaths":1}})", "invalid type: integer `1`, expected a boolean"},
        // unsigned 32-bit
        {R"({"general":{"springLoadDelayMs":600.0}})", "invalid type: floating point `600.0`, expected u32"},
        {R"({"general":{"springLoadDelayMs":6e2}})", "invalid type: floating point `600.0`, expected u32"},
        {R"({"general":{"springLoadDelayMs":600.5}})", "invalid type: floating point `600.5`, expected u32"},
        {R"({"shell":{"sidebarWidth":-1}})", "invalid value: integer `-1`, expected u32"},
        {R"({"general":{"springLoadDelayMs":4294967296}})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"preview":{"thumbnailCacheLimitMb":"512"}})", R"(invalid type: string "512", expected u32)"},
        {R"({"schemaVersion":null})", "invalid type: null, expected u32"},
        // unsigned 64-bit
        {R"({"extras":{"workspaces":[{"activeIndex":-1}]}})", "invalid value: integer `-1`, expected usize"},
        {R"({"extras":{"workspaces":[{"activeIndex":1.5}]}})", "invalid type: floating point `1.5`, expected usize"},
        {R"({"extras":{"workspaces":[{"activeIndex":1.0}]}})", "invalid type: floating point `1.0`, expected usize"},
        // optional signed 64-bit
        {R"({"updates":{"lastCheckedMs":1.7e12}})", "invalid type: floating point `1700000000000.0`, expected i64"},
        {R"({"updates":{"lastCheckedMs":true}})", "invalid type: boolean `true`, expected i64"},
        {R"({"updates":{"lastCheckedMs":9223372036854775808}})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        // float
        {R"({"appearance":{"fontScale":"1"}})", R"(invalid type: string "1", expected f32)"},
        {R"({"appearance":{"fontScale":null}})", "invalid type: null, expected f32"},
        // string and optional string
        {R"({"appearance":{"theme":1}})", "invalid type: integer `1`, expected a string"},
        {R"({"nearbyTransfer":{"deviceName":null}})", "invalid type: null, expected a string"},
        {R"({"extras":{"workspaces":[{"tabs":[{"viewMode":false}]}]}})",
         "invalid type: boolean `false`, expected a string"},
        {R"({"extras":{"workspaces":[{"tabs":[{"title":null}]}]}})", "invalid type: null, expected a string"},
        // lists
        {R"({"sidebar":{"sectionOrder":"favorites"}})", R"(invalid type: string "favorites", expected a sequence)"},
        {R"({"sidebar":{"sectionOrder":["favorites",1]}})", "invalid type: integer `1`, expected a string"},
        {R"({"search":{"exclusionPatterns":[".git",2]}})", "invalid type: integer `2`, expected a string"},
        {R"({"actions":{"customActions":[{"args":null}]}})", "invalid type: null, expected a sequence"},
        {R"({"extras":{"bookmarks":{}}})", "invalid type: map, expected a sequence"},
        // records
        {R"({"general":null})", "invalid type: null, expected struct GeneralSettings"},
        {R"({"shell":"wide"})", R"(invalid type: string "wide", expected struct ShellSettings)"},
        {R"({"extras":{"bookmarks":["x"]}})", R"(invalid type: string "x", expected struct BookmarkDefinition)"},
        {R"({"extras":{"workspaces":[{"tabs":[1]}]}})", "invalid type: integer `1`, expected struct WorkspaceTab"},
        {R"({"actions":{"customActions":[{"runHidden":"yes"}]}})", R"(invalid type: string "yes", expected a boolean)"},
        // positional forms
        {R"({"shell":[1,false,1,1,false,false,"details",[],9]})", "invalid length 9, expected fewer elements in array"},
        {R"({"recents":[false,true]})", "invalid length 2, expected fewer elements in array"},
        {R"({"tags":[true,true]})", "invalid length 2, expected fewer elements in array"},
        {R"({"extras":{"keybindings":[["a","b","c"]]}})", "invalid length 3, expected fewer elements in array"},
        {R"({"extras":{"viewPresets":[["","","","","","","","","",false,1]]}})",
         "invalid length 11, expected fewer elements in array"},
        // locations and their provider (a plain-name enum)
        {R"({"extras":{"bookmarks":[{"location":null}]}})", "invalid type: null, expected struct LocationRef"},
        {R"({"extras":{"bookmarks":[{"location":["home",""]}]}})",
         "invalid length 2, expected struct LocationRef with 3 elements"},
        {R"({"extras":{"bookmarks":[{"location":{"provider":"home","path":""}}]}})", "missing field `display`"},
        {R"({"extras":{"bookmarks":[{"location":["Local","",""]}]}})",
         "unknown variant `Local`, expected one of `local`, `network`, `trash`, `search`, `smart-folder`, "
         "`archive`, `shell`, `wsl`, `gallery`, `home`, `recents`, `computer`"},
        {R"({"extras":{"bookmarks":[{"location":[{"wsl":1},"",""]}]}})", "invalid type: integer `1`, expected unit"},
        {R"({"extras":{"bookmarks":[{"location":[{},"",""]}]}})", "invalid value: map, expected map with a single key"},
        {R"({"extras":{"bookmarks":[{"location":[3,"",""]}]}})", "invalid type: integer `3`, expected string or map"},
        // the first bad member in ascending key order wins, at every level
        {R"({"updates":{"channel":1},"advanced":{"logLevel":2}})", "invalid type: integer `2`, expected a string"},
        {R"({"general":{"confirmTrash":1},"appearance":{"theme":2}})", "invalid type: integer `2`, expected a string"},
        {R"({"shell":{"sidebarWidth":-1,"activeView":3}})", "invalid type: integer `3`, expected a string"},
    };
    // The input is printed on failure because every case shares this one line. EXPECT lets the
    // remaining cases run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.error) << c.text;
}

TEST(SettingsRecord, LenientReadsTakeDefaultsAndSkipUnknownKeys) {
    // Keys match exactly, including case and spaces. "Shell":1 would be a type error if it were
    // taken for shell, so a successful read also proves that values under unknown keys are not
    // checked.
    auto unknown = read(R"({"Shell":1,"shell ":2,"GENERAL":null,"schema_version":"x","general":{"zzz":{"a":[1]}}})");
    EXPECT_EQ(unknown.value(), default_settings());
    EXPECT_EQ(read(R"({"shell":{},"extras":[]})").value(), default_settings());

    // Array elements fill members in order, and a short array leaves the rest at their defaults.
    // ["desktop"] sets default_location, while new_tab_location stays "home".
    auto positional = read(R"({"shell":[300],"general":["desktop"],"recents":[false]})").value();
    EXPECT_EQ(positional.shell.sidebar_width, 300u);
    EXPECT_EQ(positional.shell.toolbar_items, default_settings().shell.toolbar_items);
    EXPECT_EQ(positional.general.default_location, "desktop");
    EXPECT_EQ(positional.general.new_tab_location, "home");
    EXPECT_FALSE(positional.recents.track_recent_files);

    // A section given in part keeps the defaults of its other members: autoCheck is not in the
    // text and stays true.
    auto partial = read(R"({"updates":{"autoDownload":false,"lastCheckedMs":null},"schemaVersion":2})").value();
    EXPECT_FALSE(partial.updates.auto_download);
    EXPECT_TRUE(partial.updates.auto_check);
    EXPECT_EQ(partial.updates.last_checked_ms, std::nullopt);
    EXPECT_EQ(partial.schema_version, 2u);  // validation, not reading, refuses it
    // The timestamp is signed, so a negative number is read as it stands.
    EXPECT_EQ(read(R"({"updates":{"lastCheckedMs":-1}})")->updates.last_checked_ms, -1);

    // A float member accepts an integer, although integer members refuse 1.0.
    EXPECT_EQ(read(R"({"appearance":{"fontScale":1}})")->appearance.font_scale, 1.0f);
    // 1e39 is beyond the largest float, about 3.4e38. The read succeeds and yields infinity, so a
    // caller that needs a finite scale has to check for it separately.
    EXPECT_TRUE(std::isinf(read(R"({"appearance":{"fontScale":1e39}})")->appearance.font_scale));
    // Reading keeps repeated and unknown item names in their order. A list given as empty stays
    // empty; only a missing list takes the default one.
    auto repeats = read(R"({"shell":{"toolbarItems":["copyPath","copyPath","nope"]},"sidebar":{"sectionOrder":[]}})");
    EXPECT_EQ(repeats->shell.toolbar_items, (std::vector<std::string>{"copyPath", "copyPath", "nope"}));
    EXPECT_TRUE(repeats->sidebar.section_order.empty());
}

TEST(SettingsRecord, ListItemsTakeTheirMissingValues) {
    auto record = read(R"({"extras":{
        "workspaces":[{},{"id":"w","tabs":[{},{"location":["local","/srv","srv"],"viewMode":""}],"activeIndex":7}],
        "bookmarks":[["a","b"],{"location":[{"wsl":null},"/","Ubuntu"]}],
        "viewPresets":[{"id":"vp-1","name":"Mine"}],
        "keybindings":[{}]},
      "actions":{"customActions":[{"id":"x","icon":""}]}})");
    const ExtrasSettings extras = record.value().extras;
    EXPECT_EQ(extras.workspaces[0], WorkspaceDefinition{});
    const auto& tabs = extras.workspaces[1].tabs;
    // An empty tab object takes the tab defaults, whose location is home, so a location is
    // required only to be complete when it is given: one without its display name is an error.
    EXPECT_EQ(tabs[0], default_workspace_tab());
    EXPECT_EQ(tabs[0].location, core::home_location());
    EXPECT_EQ(tabs[1].title, "Home");  // not the location's display name
    // An empty viewMode is a value of its own and must not collapse into "not set".
    EXPECT_EQ(tabs[1].view_mode, std::optional<std::string>(""));
    // The index 7 is kept although this workspace has two tabs, so reading does not tie
    // activeIndex to the length of the list.
    EXPECT_EQ(extras.workspaces[1].active_index, 7u);
    // The array form with two elements fills the first two members, and the missing third one, the
    // location, becomes home.
    EXPECT_EQ(extras.bookmarks[0], (BookmarkDefinition{"a", "b", core::home_location()}));
    // A provider can be written as a plain name or as a map with that name as its single key and
    // null as its value. Here {"wsl":null} reads the same as "wsl".
    EXPECT_EQ(extras.bookmarks[1].location, (LocationRef{LocationProvider::wsl, "/", "Ubuntu"}));
    ViewPreset preset = default_view_preset();
    preset.id = "vp-1";
    preset.name = "Mine";
    EXPECT_EQ(extras.view_presets[0], preset);
    EXPECT_EQ(extras.keybindings[0], KeybindingOverride{});

    // A list of actions can also be read on its own, outside a settings record. The unknown key is
    // skipped and the four missing flags read as false.
    auto actions =
        json::read<std::vector<core::CustomActionDefinition>>(json::parse(R"([{"id":"a","extra":1}])").value()).value();
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_FALSE(actions[0].open_terminal || actions[0].run_hidden || actions[0].confirm_before_run ||
                 actions[0].shell_mode);
}

TEST(SettingsRecord, ListItemsWriteEveryKeyButTheEmptyIconAndAnAbsentViewMode) {
    WorkspaceTab tab;
    // The default tab has no view mode, so its key is missing from the text. The next line shows
    // that an explicit null reads back to the same unset state.
    EXPECT_EQ(json::to_compact(tab), R"({"location":{"provider":"home","path":"","display":"Home"},"title":"Home"})");
    EXPECT_EQ(json::read<WorkspaceTab>(json::parse(R"({"viewMode":null})").value()).value().view_mode, std::nullopt);
    // Only the unset state drops the key; an empty string is still written.
    tab.view_mode = "";
    EXPECT_TRUE(json::to_compact(tab).ends_with(R"(,"title":"Home","viewMode":""})"));

    core::CustomActionDefinition action;
    action.id = "a";
    action.name = "A";
    action.command = "echo";
    // The empty icon is the one member left out here. Other empty values, such as args and
    // workingDirectory, are written in full.
    EXPECT_EQ(json::to_compact(action),
              R"({"id":"a","name":"A","command":"echo","args":[],"workingDirectory":"","openTerminal":false,)"
              R"("runHidden":false,"confirmBeforeRun":false,"shellMode":false})");
    action.icon = "★";
    // The length is in bytes: the star takes three in UTF-8, so these 36 characters make 38 bytes.
    // The icon sits between name and command.
    EXPECT_EQ(json::to_compact(action).substr(0, 38), R"({"id":"a","name":"A","icon":"★","com)");
    EXPECT_EQ(json::read<core::CustomActionDefinition>(json::to_value(action)).value(), action);
}

// Each value set here differs from the default, so a member lost in writing or reading breaks
// equality. Sections not touched here, such as views, are not covered by the round trip.
Settings changed_settings() {
    Settings s;
    s.general.default_location = "documents";
    s.general.spring_load_delay_ms = 250;
    s.appearance.font_scale = 1.1f;
    // Mixes characters that JSON must escape (tab, quote, backslash, control character) with a
    // slash and a two-byte UTF-8 letter that pass unchanged. The space after \x01 also ends the
    // hex escape in this literal.
    s.appearance.theme = "tab\there \"q\" back\\slash \x01 / \xc3\xa9";
    s.sidebar.section_order = {"trash", "favorites"};
    s.search.indexed_locations = {"/home/u/src"};
    // The default list has entries, so clearing it checks that an empty list is written and not
    // read back as the default.
    s.search.exclusion_patterns.clear();
    s.nearby_transfer.allowed_devices = {"dev-1"};
    s.updates.last_checked_ms = 1700000000123;
    s.updates.repository = "owner/name";
    s.shell.toolbar_items.clear();
    core::CustomActionDefinition action;
    action.id = "run";
    action.name = "Run";
    action.icon = "R";
    action.command = "sh";
    action.args = {"{path}"};
    action.confirm_before_run = true;
    s.actions.custom_actions.push_back(action);
    s.extras.keybindings.push_back({"palette", "Ctrl+K"});
    WorkspaceTab tab{core::local_location_ref("/tmp"), "tmp", "list"};
    // One tab has a view mode and the other has none, so the written and the omitted key both take
    // part in the round trip.
    s.extras.workspaces.push_back({"ws-1", "Work", {tab, WorkspaceTab{}}, 1});
    s.extras.bookmarks.push_back({"bm-1", "Root", LocationRef{LocationProvider::local, "/", ""}});
    s.extras.view_presets.push_back(default_view_preset());
    return s;
}

TEST(SettingsRecord, ChangedRecordRoundTripsThroughEveryForm) {
    const Settings s = changed_settings();
    const std::string pretty = write_settings_pretty(s);
    EXPECT_EQ(read(pretty).value(), s);
    EXPECT_EQ(read(write_settings_json(s)).value(), s);
    EXPECT_EQ(json::read<Settings>(settings_to_value(s)).value(), s);
    EXPECT_EQ(without_layout(pretty), write_settings_json(s));

    const std::string escaped_theme = R"("theme": "tab\there \"q\" back\\slash \u0001 / )"
                                      "\xc3\xa9\"";
    EXPECT_NE(pretty.find(escaped_theme), std::string::npos);
    EXPECT_NE(pretty.find("\"toolbarItems\": []"), std::string::npos);
    EXPECT_NE(pretty.find("\"lastCheckedMs\": 1700000000123\n"), std::string::npos);
    EXPECT_NE(pretty.find("        \"display\": \"\"\n"), std::string::npos);  // a bookmark's location, 8 deep
    // The tree holds the float widened to double, about 1.10000002, so comparing with the literal
    // 1.1 would fail. The text forms print the shorter 1.1 instead.
    EXPECT_DOUBLE_EQ(settings_to_value(s)["appearance"]["fontScale"].get<double>(), static_cast<double>(1.1f));
}

TEST(SettingsRecord, FloatKeysPrintShortestWithAFraction) {
    struct Case {
        float value;
        std::string_view text;
    };
    // A whole number keeps its fraction, so 1.0f is written as 1.0 and stays a floating point
    // number in the text.
    const Case cases[] = {{1.0f, "1.0"}, {1.1f, "1.1"}, {1.25f, "1.25"}, {0.75f, "0.75"}, {1.5f, "1.5"}};
    for (const auto& c : cases) {
        Settings s;
        s.appearance.font_scale = c.value;
        // The closing comma matters: without it, a longer print such as 1.10000002 would also
        // match 1.1.
        const std::string expected = "\"fontScale\":" + std::string(c.text) + ",";
        EXPECT_NE(write_settings_json(s).find(expected), std::string::npos) << c.text;
        EXPECT_NE(write_settings_pretty(s).find("\"fontScale\": " + std::string(c.text) + ",\n"), std::string::npos);
    }
    // JSON has no form for NaN, so it becomes null in the text and in the tree. Reading null into
    // fontScale is refused, so such a record does not read back.
    Settings not_finite;
    not_finite.appearance.font_scale = std::nanf("");
    EXPECT_NE(write_settings_json(not_finite).find("\"fontScale\":null,"), std::string::npos);
    EXPECT_TRUE(settings_to_value(not_finite)["appearance"]["fontScale"].is_null());
}

TEST(SettingsRecord, SectionResetReplacesOneSectionByItsDefault) {
    const auto keys = settings_section_keys();
    // Stops the test on a mismatch, because the lines below index into the list.
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.front(), "general");
    EXPECT_EQ(keys[10], "nearbyTransfer");
    EXPECT_EQ(keys.back(), "extras");

    Settings s = changed_settings();
    // A change outside the reset section, made to show that it survives.
    s.views.default_view = "list";
    ASSERT_TRUE(reset_settings_section(s, "appearance"));
    EXPECT_EQ(s.appearance, AppearanceSettings{});
    EXPECT_EQ(s.views.default_view, "list");
    EXPECT_EQ(s.general, changed_settings().general);
    // Section keys must match in full and in case. schemaVersion is a key of the record but not a
    // section, and there is no name that resets everything.
    for (std::string_view bad : {"Appearance", "nearby", "schemaVersion", "all", ""})
        EXPECT_FALSE(reset_settings_section(s, bad)) << bad;
    // Resetting every section in turn must undo all of changed_settings. The schema version
    // belongs to none of them, so it is set by hand before the whole records are compared.
    for (auto key : keys) ASSERT_TRUE(reset_settings_section(s, key)) << key;
    s.schema_version = kSettingsSchemaVersion;
    EXPECT_EQ(s, default_settings());
}

}  // namespace
}  // namespace tervane::desktop
