/*
 * Checks the settings rules by spoiling a default Settings value and comparing the complete
 * failure text. A case is a function that edits the settings; failures_after applies it to new
 * defaults and turns the answer of validate_settings into a string, with "<valid>" for no failure.
 * One table of failing values, kept in check order, feeds both the test that tries them singly and
 * the test that piles them into one value. Since whole strings are compared, an extra failure or a
 * changed order breaks a test just as a changed word does. The last two tests call the repository
 * rule and the text helpers directly, apart from one more settings case.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "settings/settings_validation.hpp"
#include "settings/update_repository_rule.hpp"
#include "tervane/core/custom_action.hpp"
#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {
namespace {

using Mutation = std::function<void(Settings&)>;

// Counts units, not bytes: repeat("\xc3\xa9", 81) is 81 characters in 162 bytes, which tells a
// limit on characters from a limit on bytes. Zero times gives an empty string.
std::string repeat(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// An empty optional means the settings passed. The marker lets passing and failing cases share one
// string comparison and stand in the same table.
std::string failures(const Settings& s) { return validate_settings(s).value_or("<valid>"); }

// Builds new defaults on each call, so no case sees the edits of another. The text then holds only
// what this mutation caused, which relies on the defaults passing, as DefaultsPass checks.
std::string failures_after(const Mutation& mutate) {
    Settings s = default_settings();
    mutate(s);
    return failures(s);
}

// The default name and command pass the checks, so a test spells out just the id, or the id and
// the name it wants refused.
core::CustomActionDefinition action(std::string id, std::string name = "Run", std::string command = "sh") {
    core::CustomActionDefinition a;
    a.id = std::move(id);
    a.name = std::move(name);
    a.command = std::move(command);
    return a;
}

// The tabs are default-constructed and active_index keeps its default, which passes with one tab.
// Passing 0 or 101 tabs leaves the count as the failure to report.
WorkspaceDefinition workspace(std::string id, std::string name = "Work", std::size_t tabs = 1) {
    WorkspaceDefinition w;
    w.id = std::move(id);
    w.name = std::move(name);
    w.tabs.resize(tabs);
    return w;
}

// Makes items with the distinct ids id0, id1 and so on, so a list that is too long fails for its
// length and not for a repeat. Item has to be named by the caller, because it cannot be deduced
// from the arguments.
template <class Item, class Make>
std::vector<Item> many(std::size_t count, Make make) {
    std::vector<Item> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(make("id" + std::to_string(i)));
    return items;
}

// The text is the entire output for the mutation, not a fragment. A mutation that trips two checks
// lists both, joined by "; ", as the custom actions row does.
struct Check {
    Mutation mutate;
    std::string text;
};

// One failing value per check, in check order.
const std::vector<Check>& every_check() {
    // The row order matters: AllFailuresAreReportedInCheckOrder applies the rows to one value and
    // joins their texts as they stand here. A new row belongs where validate_settings reports its
    // failure, and must not edit a field in a way that undoes another row; turning on
    // views.show_hidden, for example, would silence the showProtectedOsFiles row.
    static const std::vector<Check> checks = {
        {[](Settings& s) { s.schema_version = 0; }, "schemaVersion must be 1 (got 0)"},
        {[](Settings& s) { s.general.keyboard_preset = "mac"; },
         R"(general.keyboardPreset must be one of windows, macos-style (got "mac"))"},
        {[](Settings& s) { s.general.default_location = "Desktop"; },
         R"(general.defaultLocation must be one of home, desktop, documents, downloads (got "Desktop"))"},
        {[](Settings& s) { s.general.new_tab_location = "pictures"; },
         R"(general.newTabLocation must be one of home, desktop, documents, downloads (got "pictures"))"},
        {[](Settings& s) { s.general.new_window_location = "a\"b\\c\n"; },
         R"(general.newWindowLocation must be one of home, desktop, documents, downloads (got "a\"b\\c\n"))"},
        {[](Settings& s) { s.general.spring_load_delay_ms = 199; },
         "general.springLoadDelayMs must be within 200..=2000 ms"},
        {[](Settings& s) { s.general.trash_auto_purge_days = 3651; }, "general.trashAutoPurgeDays must be 0..=3650"},
        {[](Settings& s) { s.appearance.theme = "Dark"; },
         R"(appearance.theme must be one of light, dark, system (got "Dark"))"},
        {[](Settings& s) { s.appearance.density = "cozy"; },
         R"(appearance.density must be one of comfortable, compact (got "cozy"))"},
        {[](Settings& s) { s.appearance.reduced_motion = "none"; },
         R"(appearance.reducedMotion must be one of system, reduce, allow (got "none"))"},
        {[](Settings& s) { s.appearance.toolbar_labels = "sometimes"; },
         R"(appearance.toolbarLabels must be one of auto, always, never (got "sometimes"))"},
        {[](Settings& s) { s.appearance.accent = "OS"; }, R"(appearance.accent must be "os" or a #rrggbb hex color)"},
        {[](Settings& s) { s.appearance.font_scale = 0.7f; }, "appearance.fontScale must be within 0.75..=1.5"},
        {[](Settings& s) { s.views.default_view = "grid"; },
         R"(views.defaultView must be one of icons, tiles, content, list, details, columns, rows, gallery (got "grid"))"},
        {[](Settings& s) { s.views.show_protected_os_files = true; },
         "views.showProtectedOsFiles requires views.showHidden"},
        {[](Settings& s) { s.views.default_icon_size = "huge"; },
         R"(views.defaultIconSize must be one of small, medium, large, xlarge (got "huge"))"},
        {[](Settings& s) { s.views.default_text_size = "xlarge"; },
         R"(views.defaultTextSize must be one of small, medium, large (got "xlarge"))"},
        {[](Settings& s) { s.views.default_grid_spacing = "tight"; },
         R"(views.defaultGridSpacing must be one of compact, normal, wide (got "tight"))"},
        {[](Settings& s) { s.preview.slideshow_interval_ms = 60001; },
         "preview.slideshowIntervalMs must be within 500..=60000"},
        {[](Settings& s) { s.preview.thumbnail_cache_limit_mb = 31; },
         "preview.thumbnailCacheLimitMb must be within 32..=10240"},
        {[](Settings& s) { s.search.default_scope = "all"; },
         R"(search.defaultScope must be one of current, current-and-subfolders, all-indexed (got "all"))"},
        {[](Settings& s) { s.nearby_transfer.save_to = "Downloads"; },
         R"(nearbyTransfer.saveTo must be one of downloads, documents, desktop, ask (got "Downloads"))"},
        {[](Settings& s) { s.nearby_transfer.device_name = repeat("\xc3\xa9", 81); },
         "nearbyTransfer.deviceName must be at most 80 characters without control characters"},
        {[](Settings& s) { s.nearby_transfer.device_id = repeat("d", 101); }, "nearbyTransfer.deviceId is invalid"},
        {[](Settings& s) { s.nearby_transfer.allowed_devices = {"ok", " \t ", "\x01"}; },
         "nearbyTransfer.allowedDevices contains an invalid device id"},
        {[](Settings& s) { s.sidebar.section_order = {"trash", "trash", "drives"}; },
         "sidebar.sectionOrder: Duplicate sidebar section: trash"},
        {[](Settings& s) { s.shell.toolbar_items = {"new", "Settings"}; },
         "shell.toolbarItems: Unknown toolbar item: Settings"},
        {[](Settings& s) { s.actions.custom_actions = {action("a"), action("a", " ")}; },
         "actions.customActions: Action name must be 1..=120 characters.; actions.customActions: duplicate id a"},
        {[](Settings& s) { s.advanced.log_level = "Info"; },
         R"(advanced.logLevel must be one of error, info, debug (got "Info"))"},
        {[](Settings& s) { s.updates.channel = "Beta"; },
         R"(updates.channel must be one of stable, beta (got "Beta"))"},
        {[](Settings& s) { s.updates.repository = "a/b/c"; },
         "updates.repository must be empty or a GitHub owner/name (letters, digits, . _ -)"},
        {[](Settings& s) { s.shell.sidebar_width = 100; }, "shell.sidebarWidth must be within 180..=520"},
        {[](Settings& s) { s.shell.preview_pane_width = 199; }, "shell.previewPaneWidth must be within 200..=720"},
        {[](Settings& s) { s.shell.details_pane_width = 721; }, "shell.detailsPaneWidth must be within 200..=720"},
        {[](Settings& s) { s.shell.active_view = "Details"; },
         R"(shell.activeView must be one of icons, tiles, content, list, details, columns, rows, gallery (got "Details"))"},
        {[](Settings& s) { s.extras.icon_theme = "dark"; },
         R"(extras.iconTheme must be one of system, colorful, monochrome (got "dark"))"},
        {[](Settings& s) {
             // The 101 overrides share one combo but have different ids. Only the count is
             // reported, so two actions bound to the same keys are not a failure here.
             s.extras.keybindings = many<KeybindingOverride>(
                 101, [](const std::string& id) { return KeybindingOverride{id, "Ctrl+K"}; });
         },
         "extras.keybindings supports at most 100 overrides"},
        {[](Settings& s) {
             // One workspace above the limit of 20, each valid by itself, so the count is the
             // single failure.
             s.extras.workspaces = many<WorkspaceDefinition>(21, [](const std::string& id) { return workspace(id); });
         },
         "extras.workspaces supports at most 20 workspaces"},
        {[](Settings& s) {
             s.extras.bookmarks = many<BookmarkDefinition>(
                 101, [](const std::string& id) { return BookmarkDefinition{id, "Place", core::home_location()}; });
         },
         "extras.bookmarks supports at most 100 bookmarks"},
        {[](Settings& s) {
             // The view mode and sort direction stay at their defaults, and the expected text
             // shows that these pass.
             s.extras.view_presets = many<ViewPreset>(31, [](const std::string& id) {
                 ViewPreset p;
                 p.id = id;
                 p.name = "Preset";
                 return p;
             });
         },
         "extras.viewPresets supports at most 30 presets"},
    };
    return checks;
}

// The baseline for the other cases: if the defaults failed, their failure would show up in the
// text of each mutation.
TEST(SettingsValidation, DefaultsPass) { EXPECT_EQ(validate_settings(default_settings()), std::nullopt); }

// Tries each row alone on new defaults, which shows that it trips its own check and no other.
TEST(SettingsValidation, EachCheckHasItsText) {
    for (const auto& check : every_check()) EXPECT_EQ(failures_after(check.mutate), check.text);
}

// Here the mutations add up in a single value. The joined text shows that one failure does not
// keep later checks from running.
TEST(SettingsValidation, AllFailuresAreReportedInCheckOrder) {
    Settings s = default_settings();
    std::string expected;
    for (const auto& check : every_check()) {
        check.mutate(s);
        // The separator goes between failures only, so the first one gets none in front.
        if (!expected.empty()) expected += "; ";
        expected += check.text;
    }
    EXPECT_EQ(failures(s), expected);
}

TEST(SettingsValidation, BoundsAndFormatsPassOnBothSides) {
    // Several of these sit right beside a failing value in every_check: 200 ms against 199, 3650
    // days against 3651, 80 characters against 81. Others fix what may be left out or look odd:
    // empty section and toolbar lists, a repository of blanks, a padded device id, and a last
    // check time of -1.
    const Mutation passing[] = {
        [](Settings& s) { s.general.spring_load_delay_ms = 200; },
        [](Settings& s) { s.general.spring_load_delay_ms = 2000; },
        [](Settings& s) { s.general.trash_auto_purge_days = 0; },
        [](Settings& s) { s.general.trash_auto_purge_days = 3650; },
        [](Settings& s) { s.appearance.font_scale = 0.75f; },
        [](Settings& s) { s.appearance.font_scale = 1.5f; },
        [](Settings& s) { s.appearance.accent = "#1a2B3c"; },
        [](Settings& s) { s.appearance.accent = "#ABCDEF"; },
        [](Settings& s) { s.views.show_hidden = s.views.show_protected_os_files = true; },
        [](Settings& s) { s.views.default_icon_size = "xlarge"; },
        [](Settings& s) { s.preview.slideshow_interval_ms = 500; },
        [](Settings& s) { s.preview.thumbnail_cache_limit_mb = 10240; },
        [](Settings& s) { s.nearby_transfer.device_name = repeat("\xc3\xa9", 80); },
        [](Settings& s) { s.nearby_transfer.device_id = repeat("d", 100); },
        [](Settings& s) { s.nearby_transfer.allowed_devices = {repeat("d", 100), " padded "}; },
        [](Settings& s) { s.sidebar.section_order = {"trash", "favorites"}; },
        [](Settings& s) { s.sidebar.section_order.clear(); },
        [](Settings& s) { s.shell.toolbar_items.clear(); },
        [](Settings& s) { s.updates.repository = "   "; },
        [](Settings& s) { s.shell.sidebar_width = 520; },
        [](Settings& s) { s.shell.details_pane_width = 200; },
        [](Settings& s) { s.updates.last_checked_ms = -1; },
    };
    // The index is printed because a lambda has no readable form to show on failure.
    for (std::size_t i = 0; i < std::size(passing); ++i) EXPECT_EQ(failures_after(passing[i]), "<valid>") << i;

    // Each value breaks one part of the format: capital letters in "os", nothing at all, five
    // digits, seven digits, a last digit that is not hex, and a missing "#".
    const std::string_view bad_accents[] = {"OS", "", "#12345", "#1234567", "#12345g", "1a2b3c"};
    for (auto accent : bad_accents)
        EXPECT_EQ(failures_after([&](Settings& s) { s.appearance.accent = std::string(accent); }),
                  R"(appearance.accent must be "os" or a #rrggbb hex color)")
            << accent;
    // Infinity is caught by the upper bound like any large number.
    EXPECT_EQ(failures_after([](Settings& s) { s.appearance.font_scale = std::numeric_limits<float>::infinity(); }),
              "appearance.fontScale must be within 0.75..=1.5");
    // NaN compares false with both bounds, so a check written as "below 0.75 or above 1.5" would
    // let it through. The check has to ask whether the value lies inside the range.
    EXPECT_EQ(failures_after([](Settings& s) { s.appearance.font_scale = std::nanf(""); }),
              "appearance.fontScale must be within 0.75..=1.5");
    // The bytes c2 85 are U+0085, a control character above the ASCII range. Neither byte is below
    // 0x20, so a test for ASCII controls alone would miss it.
    EXPECT_EQ(failures_after([](Settings& s) {
                  // The literal is split because "b" is a hex digit: written in one piece, it
                  // would become part of the \x85 escape.
                  s.nearby_transfer.device_name =
                      "a\xc2\x85"
                      "b";
              }),
              "nearbyTransfer.deviceName must be at most 80 characters without control characters");
}

// The section and toolbar lists stop at their first bad entry: "drives" is unknown, so the
// repeated "trash" behind it is not mentioned.
TEST(SettingsValidation, OrderedListsReportTheirFirstBadEntryOnce) {
    EXPECT_EQ(failures_after([](Settings& s) { s.sidebar.section_order = {"drives", "trash", "trash"}; }),
              "sidebar.sectionOrder: Unknown sidebar section: drives");
    EXPECT_EQ(failures_after([](Settings& s) { s.shell.toolbar_items = {"copyPath", "copyPath"}; }),
              "shell.toolbarItems: Duplicate toolbar item: copyPath");
    // Custom actions differ: each bad entry adds its own failure. Of three equal ids the second
    // and the third are repeats, so the text appears twice.
    EXPECT_EQ(failures_after([](Settings& s) { s.actions.custom_actions = {action("x"), action("x"), action("x")}; }),
              "actions.customActions: duplicate id x; actions.customActions: duplicate id x");
}

// The text may also be "<valid>", so accepted and refused lists can stand side by side in one
// table.
struct ListCase {
    Mutation mutate;
    std::string text;
};

// A repeat is found in one pass: a long list whose last entry repeats the first.
TEST(SettingsValidation, RepeatsInLongListsAreFoundInOnePass) {
    // Comparing each entry with the earlier ones would take about 100 000 * 100 000 / 2, or five
    // billion, comparisons; remembering the ids seen takes one lookup per entry.
    constexpr std::size_t kEntries = 100'000;
    // Puts the repeat at the far end, id0 ... id99999, id0, so it is found only after the whole
    // list has been read. The argument refers into the same vector, which push_back must handle
    // even when it reallocates.
    const auto with_repeat = [](auto items) {
        items.push_back(items.front());
        return items;
    };
    const auto bookmarks = with_repeat(many<BookmarkDefinition>(
        kEntries, [](const std::string& id) { return BookmarkDefinition{id, "Place", core::home_location()}; }));
    const auto actions = with_repeat(
        many<core::CustomActionDefinition>(kEntries, [](const std::string& id) { return action(id); }));
    const auto keys = with_repeat(
        many<KeybindingOverride>(kEntries, [](const std::string& id) { return KeybindingOverride{id, "K"}; }));
    // The mode and direction are set to accepted values, so that besides the count only the
    // repeated id is left to report.
    const auto presets = with_repeat(many<ViewPreset>(kEntries, [](const std::string& id) {
        ViewPreset p;
        p.id = id, p.name = "View", p.view_mode = "list", p.sort_dir = "asc";
        return p;
    }));
    // The lambdas refer to the lists above and copy them when run. For bookmarks, key bindings and
    // presets the count failure does not end the check, so the repeat is reported too; custom
    // actions stop at the count.
    const ListCase cases[] = {
        {[&](Settings& s) { s.extras.bookmarks = bookmarks; },
         "extras.bookmarks supports at most 100 bookmarks; extras.bookmarks contains an invalid or duplicate id"},
        {[&](Settings& s) { s.actions.custom_actions = actions; },
         "actions.customActions supports at most 1000 actions"},
        {[&](Settings& s) { s.extras.keybindings = keys; },
         "extras.keybindings supports at most 100 overrides; extras.keybindings contains duplicate action id0"},
        {[&](Settings& s) { s.extras.view_presets = presets; },
         "extras.viewPresets supports at most 30 presets; extras.viewPresets contains an invalid or duplicate id"},
    };
    // Generous: only a check that compares every entry with every earlier one runs into it.
    constexpr auto kHangDeadline = std::chrono::seconds(10);
    // Does the steps of failures_after by hand so that the clock starts after the mutation.
    // Copying 100 001 entries into the settings is then not counted against the deadline.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Settings s = default_settings();
        cases[i].mutate(s);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(failures(s), cases[i].text) << i;
        EXPECT_LT(std::chrono::steady_clock::now() - started, kHangDeadline) << i;
    }
}

// Past its limit the list is refused as a whole, before any action is looked at: a file of
// 300 000 actions costs no per-action check at each start.
TEST(SettingsValidation, CustomActionsStopAtTheirLimit) {
    // The same list is tried at the limit and then one above it. The lambdas capture it by
    // reference, so the second one sees the added entry.
    auto actions = many<core::CustomActionDefinition>(core::kMaxCustomActions,
                                                      [](const std::string& id) { return action(id); });
    EXPECT_EQ(failures_after([&](Settings& s) { s.actions.custom_actions = actions; }), "<valid>") << "at the limit";
    actions.push_back(action("id0", " "));  // a repeat with a blank name: not reported past the limit
    EXPECT_EQ(failures_after([&](Settings& s) { s.actions.custom_actions = actions; }),
              "actions.customActions supports at most 1000 actions");
}

TEST(SettingsValidation, ExtrasListsStopAtTheirFirstBadEntry) {
    // These four helpers turn a list into a mutation. Although items is a reference, [=] copies
    // the list itself, so the case can still run after the braced list it was given is gone.
    const auto keys = [](const std::vector<KeybindingOverride>& items) {
        return [=](Settings& s) { s.extras.keybindings = items; };
    };
    const auto spaces = [](const std::vector<WorkspaceDefinition>& items) {
        return [=](Settings& s) { s.extras.workspaces = items; };
    };
    const auto marks = [](const std::vector<BookmarkDefinition>& items) {
        return [=](Settings& s) { s.extras.bookmarks = items; };
    };
    const auto presets = [](const std::vector<ViewPreset>& items) {
        return [=](Settings& s) { s.extras.view_presets = items; };
    };
    // The default mode and direction are valid, so a case names only the part it breaks.
    const auto preset = [](std::string id, std::string name, std::string mode = "list", std::string dir = "desc") {
        ViewPreset p;
        p.id = std::move(id), p.name = std::move(name), p.view_mode = std::move(mode), p.sort_dir = std::move(dir);
        return p;
    };
    const auto home = core::home_location();
    // Three tabs have the indexes 0 to 2, so 3 is the first value out of range.
    WorkspaceDefinition out_of_range = workspace("w", "Work", 3);
    out_of_range.active_index = 3;

    auto too_many_keys = many<KeybindingOverride>(101,
                                                  [](const std::string& id) { return KeybindingOverride{id, "K"}; });
    // Makes the second entry invalid in a list that is also too long, to show that both failures
    // are reported: going past the limit does not skip the entries.
    too_many_keys[1].action = "a b";

    // The cases also fix the order inside an entry and how blanks count. "w!" with a blank name
    // reports the id, so the id is looked at before the name. Action ids are compared without
    // outer blanks: "x" and " x" clash, and " x " is reported as x. Workspace ids are not trimmed,
    // so " w " is invalid. Names are measured in characters: 80 two-byte letters pass and 81 fail.
    const ListCase cases[] = {
        {keys({{" palette ", " Ctrl+K "}}), "<valid>"},
        {keys({{"a b", "K"}, {"", ""}}), "extras.keybindings contains an invalid action id"},
        {keys({{repeat("a", 61), "K"}}), "extras.keybindings contains an invalid action id"},
        {keys({{"x", "K"}, {" x", "J"}}), "extras.keybindings contains duplicate action x"},
        {keys({{"x", "  "}}), "extras.keybindings combo for x is invalid"},
        {keys({{" x ", "Ctrl\x01K"}}), "extras.keybindings combo for x is invalid"},
        {keys({{"x", repeat("k", 81)}}), "extras.keybindings combo for x is invalid"},
        {[&](Settings& s) { s.extras.keybindings = too_many_keys; },
         "extras.keybindings supports at most 100 overrides; extras.keybindings contains an invalid action id"},

        {spaces({workspace(" w ")}), "extras.workspaces contains an invalid id"},
        {spaces({workspace("w!", " ")}), "extras.workspaces contains an invalid id"},
        {spaces({workspace(repeat("w", 61))}), "extras.workspaces contains an invalid id"},
        {spaces({workspace("w"), workspace("w")}), "extras.workspaces duplicate id w"},
        {spaces({workspace("w", " ")}), "extras.workspaces name must be 1..=80 characters"},
        {spaces({workspace("w", repeat("\xc3\xa9", 81))}), "extras.workspaces name must be 1..=80 characters"},
        {spaces({workspace("w", repeat("\xc3\xa9", 80))}), "<valid>"},
        {spaces({workspace("w", "Work", 0)}), "extras.workspaces must contain 1..=100 tabs"},
        {spaces({workspace("w", "Work", 101)}), "extras.workspaces must contain 1..=100 tabs"},
        {spaces({out_of_range}), "extras.workspaces activeIndex is out of range"},

        {marks({{"", "Place", home}}), "extras.bookmarks contains an invalid or duplicate id"},
        {marks({{"a b", "Place", home}, {"a b", "Other", home}}),
         "extras.bookmarks contains an invalid or duplicate id"},
        {marks({{repeat("b", 61), "Place", home}}), "extras.bookmarks contains an invalid or duplicate id"},
        {marks({{"b", repeat("n", 121), home}}), "extras.bookmarks name must be 1..=120 characters"},
        {marks({{"b", repeat("n", 120), home}}), "<valid>"},

        {presets({preset("p", "A"), preset("p", "B")}), "extras.viewPresets contains an invalid or duplicate id"},
        {presets({preset("p", "\t")}), "extras.viewPresets name must be 1..=80 characters"},
        {presets({preset("p", "A", "grid")}), "extras.viewPresets has an invalid viewMode or sortDir"},
        {presets({preset("p", "A", "list", "up")}), "extras.viewPresets has an invalid viewMode or sortDir"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(failures_after(cases[i].mutate), cases[i].text) << i;
}

// Calls the rule without validate_settings around it, so the answer is a plain yes or no.
TEST(UpdateRepositoryRule, EmptyOrOwnerSlashName) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Blank text counts as empty, but blanks around a real name are refused. With the slash, 60 +
    // 1 + 59 = 120 bytes pass and one more fails; an owner of 61 fails even though the whole is
    // only 63 bytes. Dots are allowed within a part, yet a part that is just "." or ".." is not.
    // Letters outside ASCII are refused.
    const Case cases[] = {
        {"", true},
        {"  \t", true},
        {"owner/name", true},
        {"a.b-c_d/E.F", true},
        {repeat("o", 60) + "/" + repeat("n", 59), true},
        {repeat("o", 60) + "/" + repeat("n", 60), false},  // 121 bytes
        {repeat("o", 61) + "/n", false},
        {"a/b/c", false},
        {"/b", false},
        {"a/", false},
        {"ab", false},
        {"./b", false},
        {"a/..", false},
        {"a b/c", false},
        {" a/b", false},
        {"a/b ", false},
        {"\xc3\xb6/b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_update_repository(c.text), c.valid) << c.text;
}

TEST(TextRules, LengthsAndControls) {
    // A two-byte letter, a four-byte emoji and "x": seven bytes, but three code points.
    EXPECT_EQ(core::code_point_count("\xc3\xa9\xf0\x9f\x98\x80x"), 3u);
    // U+009F is the last control character of its block, and U+00A0, checked below, is the first
    // code point after it.
    EXPECT_TRUE(core::has_control_char("a\xc2\x9f"));
    // The length is given because a string built from the bare literal would end before the zero
    // byte.
    EXPECT_TRUE(core::has_control_char(std::string("a\0", 2)));
    EXPECT_FALSE(core::has_control_char("a\xc2\xa0"));
    EXPECT_EQ(failures_after([](Settings& s) { s.appearance.theme = "dark\xc2\x85"; }),
              R"(appearance.theme must be one of light, dark, system (got "dark\u{85}"))");
}

}  // namespace
}  // namespace tervane::desktop
