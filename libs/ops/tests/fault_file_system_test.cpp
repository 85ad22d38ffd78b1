/*
 * Checks the file-system body that injects faults, from the JSON text of its rules to their effect
 * on calls. The first test parses rule lists and loads them from disk. The second wraps the Linux
 * file system and calls it in a fixed order, because a rule with a count is used up by the calls
 * it matches. The last asks the Linux body itself about a path it must turn down before any system
 * call can report an errno.
 */
#include "tervane/ops/fault_file_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FaultRules, ReadFromJson) {
    struct Case {
        std::string_view text;
        // An empty vector is a valid answer, the one for `[]`, so refusal needs its own state.
        // Fields left out of the JSON read as no errno, no count limit and no delay.
        std::optional<std::vector<FaultRule>> rules;  // none: refused
        // Left empty where the wording of the detail is not compared, as for the negative count.
        std::string_view detail = "";
    };
    const Case cases[] = {
        {R"([])", std::vector<FaultRule>{}},
        {R"([{"op":"open","path":"*/a","errno":"EACCES"}])",
         std::vector<FaultRule>{{FsOp::open, "*/a", EACCES, std::nullopt, 0ms}}},
        {R"([{"op":"data","path":"*","count":2,"delayMs":30},{"op":"rename","path":"/x","errno":"EXDEV","count":1}])",
         std::vector<FaultRule>{{FsOp::data, "*", std::nullopt, 2, 30ms}, {FsOp::rename, "/x", EXDEV, 1, 0ms}}},
        {R"([{"op":"space","path":"*","errno":"ENOTSUP"}])",
         std::vector<FaultRule>{{FsOp::space, "*", ENOTSUP, {}, 0ms}}},
        {R"([{"op":"copy","path":"*"}])", std::nullopt,
         "unknown variant `copy`, expected one of `metadata`, `list`, `open`, `create`, `data`, `rename`, `mkdir`, "
         "`remove`, `symlink`, `times`, `mode`, `space`"},
        {R"([{"op":"open"}])", std::nullopt, "missing field `path`"},
        {R"([{"op":"open","path":"*","errno":"EWHAT"}])", std::nullopt, "unknown errno name `EWHAT`"},
        {R"([{"op":"open","path":"*","count":-1}])", std::nullopt},
        {R"({"op":"open"})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = parse_fault_rules(c.text);
        // Stops the test on a mismatch, so the branches below can read the value or the error
        // without asking again.
        ASSERT_EQ(read.has_value(), c.rules.has_value()) << (read ? "" : *read.error().detail);
        if (c.rules) {
            EXPECT_EQ(*read, *c.rules);
        } else {
            EXPECT_EQ(read.error().message, "The file-system fault rules are not valid.");
            if (!c.detail.empty()) {
                EXPECT_EQ(read.error().detail, c.detail);
            }
        }
    }
    test_support::TempDir dir;
    test_support::write_file(dir / "rules.json", R"([{"op":"mkdir","path":"*"}])");
    EXPECT_EQ(load_fault_rules(dir / "rules.json")->size(), 1u);
    EXPECT_EQ(load_fault_rules(dir / "none.json").error().code, core::ErrorCode::NotFound);
}

TEST(FaultFileSystem, FirstMatchingRuleWithCallsLeftWins) {
    test_support::TempDir dir;
    test_support::write_file(dir / "a", "a");
    FaultFileSystem faulty(linux_file_system(), {{FsOp::metadata, "*/a", EBUSY, 2, 0ms},
                                                 {FsOp::metadata, "*/a", std::nullopt, 1, 0ms},
                                                 {FsOp::metadata, "*", EACCES, {}, 0ms},
                                                 {FsOp::rename, "*/target", EXDEV, {}, 0ms}});
    // Calls 1 and 2 use up the EBUSY rule. Call 3 takes the second rule, which has no errno, so
    // the real file answers and 0 is recorded. Call 4 finds both spent and falls to the `*` rule:
    // EACCES.
    std::vector<int> numbers;
    for (int i = 0; i < 4; ++i) {
        auto info = faulty.metadata(dir / "a");
        numbers.push_back(info ? 0 : info.error().number);
    }
    EXPECT_EQ(numbers, (std::vector{EBUSY, EBUSY, 0, EACCES}));
    auto busy = faulty.metadata(dir / "b");
    EXPECT_EQ(busy.error().error.code, core::ErrorCode::AccessDenied);
    EXPECT_EQ(busy.error().error.location, (dir / "b").string());
    // Either side of a rename matches; other operations pass through.
    EXPECT_EQ(faulty.rename(dir / "target", dir / "c", RenameMode::no_replace).error().number, EXDEV);
    // Here the new name matches, above it was the old one. The rule has no count, so it refuses
    // both times.
    EXPECT_EQ(faulty.rename(dir / "a", dir / "target", RenameMode::no_replace).error().number, EXDEV);
    EXPECT_TRUE(faulty.make_folder(dir / "folder", 0755));
}

TEST(LinuxFileSystem, RefusesAPathHoldingANul) {
    // The length is given because the text would otherwise end at the NUL, leaving the valid path
    // /tmp/a.
    const std::string text("/tmp/a\0b", 8);
    auto info = linux_file_system()->metadata(fs::path(text));
    ASSERT_FALSE(info);
    EXPECT_EQ(info.error().number, 0);
    EXPECT_EQ(info.error().error.code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(info.error().error.message, "A path cannot contain NUL characters.");
}

}  // namespace
}  // namespace tervane::ops
