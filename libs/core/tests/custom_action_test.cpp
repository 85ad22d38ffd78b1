// The rules of a custom action: the first broken rule of a definition, the placeholder check and
// the built-in table.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tervane/core/custom_action.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::core {
namespace {

// The count is in units, not bytes, so a multi-byte unit pulls the two measures apart: 120 euro
// signs make 360 bytes, and 8 emoji make 32. The length cases below rely on this to show that
// limits count characters.
std::string repeat(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Returns a definition that passes validation as long as the given id does, so a case that changes
// one field can only break the rule of that field.
CustomActionDefinition action(std::string id) {
    CustomActionDefinition a;
    a.id = std::move(id);
    a.name = "Run";
    a.command = "sh";
    return a;
}

TEST(CustomActionRules, FirstBrokenRuleIsReported) {
    // Builds a new action for every call, so one case's change never reaches the next. A
    // definition without a broken rule comes back as "<valid>", which lets accepted and refused
    // inputs share one table.
    const auto with = [](const std::function<void(CustomActionDefinition&)>& change) {
        CustomActionDefinition a = action("run");
        change(a);
        return validate_custom_action(a).value_or("<valid>");
    };
    struct Case {
        std::function<void(CustomActionDefinition&)> change;
        std::string text;
    };
    const std::string unknown_file = "Unknown placeholder {file} in argument. Use {path}, {paths}, {name} or {dir}.";
    // Limits are probed in pairs around the edge, such as 80 and 81 characters for the id. An id
    // of two blanks counts as empty while " spaced " passes, although a blank is not among the
    // allowed characters: the rules apply to the trimmed id. The colon is refused, which keeps a
    // custom id from equaling a built-in one such as "builtin:sha256". Arguments are numbered from
    // 1 in the texts, so the long one at index 2 is "Argument 3".
    const Case cases[] = {
        {[](auto& a) { a.id = repeat("i", 80); }, "<valid>"},
        {[](auto& a) { a.id = repeat("i", 81); }, "Action id must be 1..=80 characters."},
        {[](auto& a) { a.id = "  "; }, "Action id must be 1..=80 characters."},
        {[](auto& a) { a.id = " spaced "; }, "<valid>"},
        {[](auto& a) { a.id = "builtin:x"; }, "Action id may only contain letters, digits, '.', '_' and '-'."},
        {[](auto& a) { a.name = repeat("\xe2\x82\xac", 120); }, "<valid>"},
        {[](auto& a) { a.name = repeat("n", 121); }, "Action name must be 1..=120 characters."},
        {[](auto& a) { a.name = "a\tb"; }, "Action name may not contain control characters."},
        {[](auto& a) { a.icon = repeat("\xf0\x9f\x98\x80", 8); }, "<valid>"},
        {[](auto& a) { a.icon = repeat("\xf0\x9f\x98\x80", 9); }, "Action icon must be at most 8 characters."},
        {[](auto& a) { a.command = " "; }, "Action command must be 1..=2048 characters."},
        {[](auto& a) { a.command = repeat("c", 2049); }, "Action command must be 1..=2048 characters."},
        {[](auto& a) { a.command = "a\tb"; }, "Action command may not contain control characters."},
        {[](auto& a) { a.command = "echo\nrm"; }, "Action command may not contain control characters."},
        {[](auto& a) { a.args.assign(64, "{path}"); }, "<valid>"},
        {[](auto& a) { a.args.assign(65, "x"); }, "An action may define at most 64 argument templates."},
        {[](auto& a) { a.args = {"a", "b", repeat("x", 4097)}; }, "Argument 3 is too long."},
        {[](auto& a) { a.args = {std::string("a\0b", 3)}; }, "Argument 1 contains a NUL character."},
        {[&](auto& a) { a.args = {"{paths}", "--in={file}"}; }, unknown_file},
        {[](auto& a) { a.args = {"{}"}; }, "Unknown placeholder {} in argument. Use {path}, {paths}, {name} or {dir}."},
        {[](auto& a) { a.args = {"{Path}"}; },
         "Unknown placeholder {Path} in argument. Use {path}, {paths}, {name} or {dir}."},
        {[](auto& a) { a.args = {"{1}", "{ path }", "{", "{dir}\\{name}.bak", "{x-y}", "{a{path}"}; }, "<valid>"},
        {[](auto& a) { a.working_directory = repeat("w", 2049); }, "Working directory is invalid or too long."},
        {[](auto& a) { a.working_directory = std::string("\0", 1); }, "Working directory is invalid or too long."},
        {[](auto& a) { a.working_directory = "{here}"; },
         "Unknown placeholder {here} in working directory. Use {path}, {paths}, {name} or {dir}."},
    };
    // Several cases expect the same text, so a failure prints the index to tell them apart.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(with(cases[i].change), cases[i].text) << i;
}

TEST(CustomActionRules, PlaceholderCheckNamesTheTemplate) {
    // Braces count as a placeholder only around a name: a digit, a blank or a hyphen between them,
    // or a brace that is never closed, leaves the text literal and accepted.
    EXPECT_EQ(check_action_placeholders("{dir}/{paths} {1} {a b} {x-y} {", "argument"), std::nullopt);
    // The known {dir} is passed over and the first unknown name is reported. Names are
    // case-sensitive, so {Name} is not {name}. The second argument only supplies the words after
    // "in".
    EXPECT_EQ(check_action_placeholders("--to={dir}/{Name}", "working directory").value_or(""),
              "Unknown placeholder {Name} in working directory. Use {path}, {paths}, {name} or {dir}.");
    // The extra opening brace is literal text and does not spoil the known placeholder behind it.
    EXPECT_EQ(check_action_placeholders("{{path}", "argument"), std::nullopt);
}

TEST(CustomActionRules, BuiltinTableFollowsTheEditor) {
    const auto missing = builtin_custom_actions(false);
    ASSERT_EQ(missing.size(), 3u);
    // Comparing the whole text fixes the key order too, and shows that an available action carries
    // no unavailableReason key. In the second literal the first parenthesis belongs to the raw
    // string syntax and the next one to the text.
    EXPECT_EQ(json::to_compact(missing[0]),
              R"({"id":"builtin:open-terminal","name":"Open in Terminal","description":"Open the selected folder )"
              R"((or the folder containing the selected file) in your terminal.","available":true})");
    EXPECT_EQ(json::to_compact(missing[1]),
              R"({"id":"builtin:open-vscode","name":"Open in VS Code","description":"Open the selection with )"
              R"(Visual Studio Code when the code CLI is detected.","available":false,"unavailableReason":)"
              R"("Visual Studio Code (code command) was not detected on this computer."})");
    EXPECT_EQ(missing[2].id, "builtin:sha256");
    // With the editor found, the same entry at index 1 turns available and its reason must be
    // absent, not merely empty.
    const auto found = builtin_custom_actions(true);
    EXPECT_TRUE(found[1].available);
    EXPECT_EQ(found[1].unavailable_reason, std::nullopt);
}

TEST(CustomActionRules, ReadingFillsMissingKeysAndIgnoresUnknownOnes) {
    const auto read = json::read_text<CustomActionDefinition>(R"({"id":"a","name":"A","command":"x","more":1})");
    ASSERT_TRUE(read) << read.error();
    // The expected value is positional, so it has to follow the declaration order of the members.
    // The unknown key "more" leaves no trace, and the keys missing from the text show up as empty
    // strings, an empty list and false flags.
    EXPECT_EQ(read.value(), (CustomActionDefinition{"a", "A", "", "x", {}, "", false, false, false, false}));
    EXPECT_FALSE(json::read_text<CustomActionDefinition>(R"({"id":"a","args":"{path}"})"));
}

}  // namespace
}  // namespace tervane::core
