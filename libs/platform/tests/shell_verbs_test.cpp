/*
 * Checks how shell menu entries are named, searched and stored as JSON. The three helper functions
 * build ShellVerb values for commands, submenus and separators, and the tests arrange them into
 * small trees. The same trees serve lookups by id or by share verb and the exact text of
 * write_shell_verbs_json, which read_shell_verbs_json must turn back into an equal tree.
 */
#include <gtest/gtest.h>

#include "tervane/platform/shell_verbs.hpp"

namespace tervane::platform {
namespace {

ShellVerb command(std::uint32_t id, std::string label) {
    ShellVerb verb;
    verb.id = id;
    // Classified before the label is moved away on the next line; afterwards the parameter no
    // longer holds dependable text.
    verb.canonical = classify_shell_verb(label);
    verb.label = std::move(label);
    return verb;
}

// A submenu gets no id and no canonical verb, so both keep their defaults whatever its label says.
ShellVerb submenu(std::string label, std::vector<ShellVerb> children) {
    ShellVerb verb;
    verb.label = std::move(label);
    verb.is_submenu = true;
    verb.children = std::move(children);
    return verb;
}

ShellVerb separator(std::uint32_t id) {
    ShellVerb verb;
    verb.id = id;
    verb.is_separator = true;
    return verb;
}

TEST(ShellVerbs, WellKnownLabelsHaveTheirCanonicalVerb) {
    struct Case {
        std::string_view label;
        std::optional<std::string_view> canonical;
    };
    // Labels match as a whole, ignoring case, outer blanks and three trailing dots: "FORMAT..."
    // gives "format". The single ellipsis character is not stripped, "Open with" does not count as
    // "Open", and an untranslated match on a German label fails.
    const Case cases[] = {
        {"Open", "open"},
        {"edit", "edit"},
        {"Cut", "cut"},
        {"Copy", "copy"},
        {"Paste", "paste"},
        {"Delete", "delete"},
        {"Print", "print"},
        {"Share", "share"},
        {"Properties", "properties"},
        {" Create Shortcut ", "link"},
        {"Copy as path", "copyaspath"},
        {"Pin to Start", "pintostart"},
        {"Unpin from Start", "unpinstart"},
        {"Pin to taskbar", "pintotaskbar"},
        {"Unpin from taskbar", "unpintaskbar"},
        {"Restore previous versions", "previousversions"},
        {"Troubleshoot compatibility", "troubleshootcompatibility"},
        {"Scan with Microsoft Defender", "scan"},
        {"Turn on BitLocker", "bitlocker"},
        {"Optimize", "optimize"},
        {"Check", "chkdsk"},
        {"FORMAT...", "format"},
        {"Format\u2026", std::nullopt},
        {"Öffnen", std::nullopt},
        {"Open with", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = classify_shell_verb(c.label);
        EXPECT_EQ(found, c.canonical ? std::optional<std::string>(*c.canonical) : std::nullopt) << c.label;
    }
}

TEST(ShellVerbs, LookupsTakeTheFirstMatchInPreOrder) {
    ShellVerb disabled_share = command(3, "Share");
    disabled_share.disabled = true;
    const std::vector<ShellVerb> tree = {
        command(1, "Open"),
        separator(0),
        submenu("Send to", {command(2, "Mail"), disabled_share, command(4, "Share")}),
        command(2, "Second two"),
        command(5, "Share"),
    };
    // A submenu shares id 0 with the separator, and only the separator can be found by it.
    ASSERT_NE(find_verb_by_id(tree, 0), nullptr);
    EXPECT_TRUE(find_verb_by_id(tree, 0)->is_separator);
    // Id 2 occurs twice. The entry inside the submenu comes before the later sibling because
    // children are visited before the next entry at the same level.
    EXPECT_EQ(find_verb_by_id(tree, 2)->label, "Mail");
    EXPECT_EQ(find_verb_by_id(tree, 9), nullptr);
    // Entry 3 is a share verb but disabled, so it is passed over; entry 4 comes before entry 5 in
    // the same order.
    EXPECT_EQ(find_share_verb(tree)->id, 4u);
    // The tree here is a temporary, so the result may be compared but not dereferenced after the
    // statement.
    EXPECT_EQ(find_verb_by_id({submenu("Only", {})}, 0), nullptr);
}

TEST(ShellVerbs, JsonKeepsKeyOrderLeavesOutAbsentsAndRefusesRepeats) {
    ShellVerb open = command(1, "Open");
    open.icon_data_url = "data:image/png;base64,AA==";
    open.checked = true;
    const std::vector<ShellVerb> tree = {open, separator(0), submenu("More", {command(7, "x")})};
    const std::string text = write_shell_verbs_json(tree);
    // The comparison is on the exact text, so key order is part of the format. Entries without a
    // canonical verb or an icon have no such key at all, while the empty children list is written
    // out.
    EXPECT_EQ(
        text,
        R"([{"id":1,"label":"Open","isSeparator":false,"isSubmenu":false,"children":[],"disabled":false,)"
        R"("checked":true,"canonical":"open","iconDataUrl":"data:image/png;base64,AA=="},)"
        R"({"id":0,"label":"","isSeparator":true,"isSubmenu":false,"children":[],"disabled":false,"checked":false},)"
        R"({"id":0,"label":"More","isSeparator":false,"isSubmenu":true,"children":[{"id":7,"label":"x",)"
        R"("isSeparator":false,"isSubmenu":false,"children":[],"disabled":false,"checked":false}],)"
        R"("disabled":false,"checked":false}])");
    EXPECT_EQ(read_shell_verbs_json(text), tree);

    // Optional keys may be missing or null; unknown ones are skipped.
    const auto lenient = read_shell_verbs_json(
        R"([{"id":2,"label":"a","isSeparator":false,"isSubmenu":false,"canonical":null,"iconDataUrl":null,"x":1}])");
    ASSERT_TRUE(lenient) << lenient.error();
    // Missing children, disabled and checked take their defaults, which makes the entry equal to
    // one from command(). Its label "a" has no canonical verb, matching the null.
    EXPECT_EQ(*lenient, (std::vector<ShellVerb>{command(2, "a")}));

    // One bad entry refuses the whole text: a repeated id, a repeated label inside a child, a
    // second entry without isSubmenu, and a negative id.
    const std::string_view refused[] = {
        R"([{"id":1,"id":2,"label":"a","isSeparator":false,"isSubmenu":false}])",
        R"([{"id":0,"label":"m","isSeparator":false,"isSubmenu":true,"children":[)"
        R"({"id":1,"label":"a","label":"b","isSeparator":false,"isSubmenu":false}]}])",
        R"([{"id":1,"label":"a","isSeparator":false,"isSubmenu":false},{"id":2,"label":"b","isSeparator":false}])",
        R"([{"id":-1,"label":"a","isSeparator":false,"isSubmenu":false}])",
    };
    for (const auto text_case : refused) EXPECT_FALSE(read_shell_verbs_json(text_case)) << text_case;
}

}  // namespace
}  // namespace tervane::platform
