// Batch rename planning: the request checks, the template and find-and-replace names, the case
// modes, the naming rules, and the statuses against real files.

#include "tervane/power/batch_rename_plan.hpp"

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/power/rename_text.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

// 2026-03-07 12:00 UTC.
constexpr std::int64_t kNow = 1772884800000;

// Runs the planner on the fixture's file system at the fixed time kNow. After a failed expectation
// the helpers hand back default values, so a test goes on instead of reading an absent result.
class PlanTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    BatchRenamePlan plan(std::vector<std::string> paths, const BatchRenameOptions& options) {
        auto made = plan_batch_rename_items(*file_system, {std::move(paths), options}, kNow);
        EXPECT_TRUE(made) << made.error().message;
        return made ? *made : BatchRenamePlan{};
    }
    core::TervaneError refusal(std::vector<std::string> paths, const BatchRenameOptions& options) {
        auto made = plan_batch_rename_items(*file_system, {std::move(paths), options}, kNow);
        EXPECT_FALSE(made);
        return made ? core::TervaneError{} : made.error();
    }
    // Plans a single path without creating the file. The new name is worked out even for an item
    // that does not exist, which lets the text rules be tested with names alone.
    std::string named(const std::string& name, const BatchRenameOptions& options) {
        auto made = plan({(root() / name).string()}, options);
        return made.items.empty() ? "" : made.items[0].new_name;
    }
};

BatchRenameOptions tmpl(std::string text, std::string case_mode = "preserve") {
    BatchRenameOptions options;
    options.template_text = std::move(text);
    options.case_mode = std::move(case_mode);
    return options;
}

// Plain text and case-sensitive unless the caller says otherwise; the template stays unset, so the
// find text decides the name.
BatchRenameOptions find(std::string what, std::string with, bool regex = false, bool case_sensitive = true) {
    BatchRenameOptions options;
    options.find = std::move(what);
    options.replace = std::move(with);
    options.use_regex = regex;
    options.case_sensitive = case_sensitive;
    return options;
}

// These checks need no files: the paths do not have to exist, and a bad request is refused as a
// whole instead of giving a row per item.
TEST_F(PlanTest, RequestChecksInOrder) {
    struct Case {
        std::size_t paths;
        BatchRenameOptions options;
        std::string message;
    };
    BatchRenameOptions step0 = find("a", "b");
    step0.step = 0;
    BatchRenameOptions bad_mode = tmpl("{n}", "Lower");
    // With both a find text and a template set, the template is used, which shows in the complaint
    // about {dir}. A template of blanks counts as none, so that row asks for a find text or a
    // template.
    BatchRenameOptions both = find("x", "y");
    both.template_text = " {name}{dir} ";
    const Case cases[] = {
        {0, tmpl("{n}"), "Select at least one item to rename."},
        {5001, tmpl("{n}"), "Batch rename supports at most 5000 items at a time."},
        {1, step0, "Numbering step must be at least 1."},
        {1, bad_mode, "caseMode must be preserve, lower, upper or title."},
        {1, tmpl("{path}-{dir}"), "Unsupported template token {path}."},
        {1, both, "Unsupported template token {dir}."},
        {1, tmpl("   "), "Enter text to find or a template."},
        {1, find("[", "", true), "The regular expression is not valid."},
    };
    for (const auto& c : cases) {
        const auto error = refusal(std::vector<std::string>(c.paths, "/d/a.txt"), c.options);
        EXPECT_EQ(error.code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(error.message, c.message);
    }
    // The message stays fixed for every bad expression, while the reason goes into detail. The
    // nested repeat in the next check asks for 500 * 2 = 1000 copies of a Unicode letter class,
    // which passes the limit of 10 * 1024 * 1024 bytes.
    EXPECT_TRUE(refusal({"/d/a"}, find("[", "", true)).detail);
    EXPECT_EQ(refusal({"/d/a"}, find(R"((\pL{500}){2})", "", true)).detail,
              "Compiled regex exceeds size limit of 10485760 bytes.");
    // Exactly 5000 is still accepted, one below the refused 5001, and repeated missing paths keep
    // a row each.
    EXPECT_EQ(plan(std::vector<std::string>(5000, "/nowhere/a"), tmpl("{n}")).items.size(), 5000u);
}

// The extension starts at the last dot, so a.tar.gz has the stem a.tar, while .gitignore and
// "dot." have none. It is added back after the template unless the result already ends in it,
// whatever the case: {name}.TXT on a.txt gives a.TXT, but {original}.bak on report.txt gives
// report.bak.txt.
TEST_F(PlanTest, NewNames) {
    struct Case {
        std::string old_name;
        BatchRenameOptions options;
        std::string expected;
    };
    BatchRenameOptions numbered = tmpl("{name}-{nn}");
    // 4294967295 is the largest 32-bit unsigned number; as a start number it must print whole and
    // not wrap to 0.
    BatchRenameOptions saturated = tmpl("x{n}");
    saturated.start_number = 4294967295u;
    // The count of n letters is a least width: 12345 already has five digits, so all four tokens
    // print it in full, while {nn} turns 1 into 01.
    BatchRenameOptions wide = tmpl("{nnnn}-{nnn}-{nn}-{n}");
    wide.start_number = 12345;
    BatchRenameOptions whole = find("a", "X");
    whole.include_extension = true;
    // The same template under two settings: the case mode leaves the extension .TXT alone here,
    // but lowers it once include_extension is set.
    BatchRenameOptions lower_ext = tmpl("{name}.TXT", "lower");
    BatchRenameOptions lower_all = tmpl("{name}.TXT", "lower");
    lower_all.include_extension = true;
    // In the replacement for ab12, $1st is read as a group called "1st", which does not exist and
    // gives nothing, as does $3; ${2}st gives 12st and $$ a single dollar sign. The old name goes
    // in before the numbering, so p{n} becomes p1. Lowering İ makes it longer: in xİy the y is at
    // byte 4 of the lowered text but byte 3 of the original, so matches must be mapped back before
    // cutting.
    const Case cases[] = {
        {"IMG_001.JPG", numbered, "IMG_001-01.JPG"},
        {"IMG_001.JPG", tmpl("{name}.{ext}"), "IMG_001.JPG"},
        {"report.txt", tmpl("{original}.bak"), "report.bak.txt"},
        {"a.txt", tmpl("{name}.TXT"), "a.TXT"},
        {"a.txt", lower_ext, "a.TXT"},
        {"a.txt", lower_all, "a.txt"},
        {"a.tar.gz", tmpl("{name}"), "a.tar.gz"},
        {".gitignore", tmpl("{name}-{ext}"), ".gitignore-"},
        {"dot.", tmpl("{name}!"), "dot.!"},
        {"p.txt", tmpl("{date}_{yyyy}{mm}{dd}"), "2026-03-07_20260307.txt"},
        {"p.txt", saturated, "x4294967295.txt"},
        {"p", wide, "12345-12345-12345-12345"},
        {"p{n}", tmpl("{name}"), "p1"},
        {"p", tmpl("{other}"), "{other}"},
        {"Banana.txt", find("A", "b", false, false), "Bbnbnb.txt"},
        {"Banana.txt", find("a", "X"), "BXnXnX.txt"},
        {"a.a", whole, "X.X"},
        {"track7.mp3", find(R"((\d+))", "#$1", true), "track#7.mp3"},
        {"ab12", find(R"((?P<word>[a-z]+)(\d+))", "${2}st-$word-$$-$3-$1st", true), "12st-ab-$--"},
        {"AbC", find("b", "_", true, false), "A_C"},
        {"aaa", find("x*", "-", true), "-a-a-a-"},
        {"my_photo 2nd-try.JPG", tmpl("{name}", "title"), "My_Photo 2nd-Try.JPG"},
        {"don't", tmpl("{name}", "title"), "Don'T"},
        {"straße", tmpl("{name}", "upper"), "STRASSE"},
        {"İx", tmpl("{name}", "lower"), "i\u0307x"},
        {"ŞİŞ.TXT", find("i\u0307", "I", false, false), "ŞIŞ.TXT"},
        {"xİy", find("y", "z", false, false), "xİz"},
        {"Xİİ", find("x", "y", false, false), "yİİ"},
    };
    for (const auto& c : cases) EXPECT_EQ(named(c.old_name, c.options), c.expected) << c.old_name;
}

// A name may break several rules, and the earliest one answers: ".." also ends with a dot yet is
// called reserved, and three spaces count as empty, not as a trailing space.
TEST_F(PlanTest, NamingRulesInOrder) {
    struct Case {
        std::string name;
        std::optional<std::string_view> message;
    };
    // Device names are compared without regard to case on the part before the dot. "CON .txt"
    // passes because its stem is "CON " with a space, and COM0 is not on the list. U+0085 shows
    // that control characters beyond ASCII are caught too.
    const Case cases[] = {
        {"   ", "The new name is empty."},
        {"..", "The new name is reserved."},
        {"a\x01", "The new name contains control characters."},
        {"a\u0085b", "The new name contains control characters."},
        {"a/b", "The new name cannot contain path separators."},
        {"a\\b", "The new name cannot contain path separators."},
        {"a:b", "The new name contains characters that are not allowed in file names."},
        {"a.", "The new name cannot end with a dot or space."},
        {"aux.log", "The new name is a reserved device name."},
        {"Lpt1", "The new name is a reserved device name."},
        {"con.txt", "The new name is a reserved device name."},
        {"console", std::nullopt},
        {"CON .txt", std::nullopt},
        {"COM0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(validate_new_name(c.name), c.message) << c.name;
}

TEST_F(PlanTest, StatusesOnRealFiles) {
    // a.txt and A.TXT must be two separate files, so this test needs a file system that tells case
    // apart.
    const std::string a = file("a.txt"), b = file("b.txt"), c = file("c.txt"), big = file("A.TXT");
    EXPECT_EQ(plan({a, b}, tmpl("{name}")).unchanged, 2u);
    // a -> b while b stays: b is "unchanged", its partner a "duplicate".
    auto clash = plan({a, b}, find("a", "b"));
    // Only the stem is searched: a.txt becomes b.txt, while b.txt has no "a" in it and keeps its
    // name.
    EXPECT_EQ(clash.items[0].status, "duplicate");
    EXPECT_EQ(clash.items[0].error, "Another item in this batch has the same new name.");
    EXPECT_EQ(clash.items[1].status, "unchanged");

    // A chain 1 -> 2 -> 3: a target that is another source is no conflict.
    const std::string one = file("1.txt"), two = file("2.txt");
    BatchRenameOptions shifted = tmpl("{n}");
    shifted.start_number = 2;
    for (const auto& item : plan({one, two}, shifted).items) EXPECT_EQ(item.status, "ok") << item.new_name;

    // On the host A.TXT is another file: a.txt -> A.TXT conflicts, a.txt -> A.txt is free.
    auto upper = plan({a}, tmpl("{name}", "upper"));
    EXPECT_EQ(upper.items[0].target_path, (root() / "A.txt").string());
    EXPECT_EQ(upper.items[0].status, "ok");
    BatchRenameOptions whole = tmpl("{name}", "upper");
    whole.include_extension = true;
    auto onto = plan({a}, whole);
    EXPECT_EQ(onto.items[0].status, "conflict");
    EXPECT_EQ(onto.items[0].error, "An item with that name already exists in the folder.");

    const std::string gone = (root() / "gone.txt").string();
    // Two rows for one missing path share a target, and the duplicate is reported ahead of the
    // missing file. A single row, below, reports the missing file.
    EXPECT_EQ(plan({gone, gone}, tmpl("new")).items[0].status, "duplicate");
    auto lost = plan({gone}, tmpl("new"));
    EXPECT_EQ(lost.items[0].status, "invalid");
    EXPECT_EQ(lost.items[0].error, "The item no longer exists.");

    // A dangling link at the target is no conflict (links are followed).
    fs::create_symlink(root() / "nothing", root() / "dangling.txt");
    EXPECT_EQ(plan({a}, tmpl("dangling")).items[0].status, "ok");
    // a, b and c all become x.txt, while A.TXT becomes x.TXT, which is a different name here. The
    // three duplicates are counted under conflicts and the fourth row can be renamed.
    auto counted = plan({a, b, c, big}, tmpl("x"));
    EXPECT_EQ(counted.conflicts, 3u);
    EXPECT_EQ(counted.renamable, 1u);
    EXPECT_EQ(counted.errors + counted.unchanged, 0u);
}

TEST_F(PlanTest, WindowsDialectFoldsCaseInKeys) {
    EXPECT_EQ(rename_key("C:\\D\\ß.TXT", core::PathDialect::windows), "c:\\d\\ß.txt");
    EXPECT_EQ(rename_key("/D/A.txt", core::PathDialect::posix), "/D/A.txt");
    // A case-only rename plans as "ok" under the Windows keys, with another row's target
    // differing only in case a "duplicate".
    auto made = plan_batch_rename_items(*file_system, {{"/w/a.txt", "/w/B.txt"}, tmpl("{name}", "upper")}, kNow,
                                        core::PathDialect::windows);
    ASSERT_TRUE(made);
    // The stem B is already upper case, so the name does not change; this is decided before the
    // missing file counts. Its neighbour does change, and so reports the missing item.
    EXPECT_EQ(made->items[1].status, "unchanged");
    EXPECT_EQ(made->items[0].status, "invalid");  // gone: nothing at /w
}

TEST_F(PlanTest, PlanReadsAndWritesItsKeys) {
    auto made = plan({(root() / "a.txt").string()}, tmpl("b"));
    const std::string text = core::json::to_compact(made);
    EXPECT_EQ(text.substr(0, 9), R"({"items":)");
    // Pins the order of the keys as well: error closes an item, and the four counts close the
    // plan.
    EXPECT_NE(text.find(R"("status":"invalid","error":"The item no longer exists."})"), std::string::npos);
    EXPECT_NE(text.find(R"(,"renamable":0,"conflicts":0,"errors":1,"unchanged":0})"), std::string::npos);
    auto back = core::json::read_text<BatchRenamePlan>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, made.items);
    // A plan must carry its counts to be read, while a request may leave out its paths and most
    // options, which then take their defaults.
    EXPECT_FALSE(core::json::read_text<BatchRenamePlan>(R"({"items":[]})"));
    auto options = core::json::read_text<BatchRenameRequest>(R"({"options":{"step":3}})");
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->options.case_sensitive);
    EXPECT_EQ(options->options.step, 3u);
    // The step is unsigned, so -1 must be refused and not wrap to a huge value.
    EXPECT_FALSE(core::json::read_text<BatchRenameRequest>(R"({"options":{"step":-1}})"));
}

}  // namespace
}  // namespace tervane::power
