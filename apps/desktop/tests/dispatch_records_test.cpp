#include <gtest/gtest.h>

#include "records/job_error_record.hpp"
#include "records/operation_kind.hpp"
#include "records/operation_prompts.hpp"
#include "browsing/window_session.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using core::LocationProvider;
using core::LocationRef;

template <class T>
std::string read_error(std::string_view text) {
    auto result = json::read_text<T>(text);
    return result ? std::string("<ok>") : result.error();
}

TEST(CommandRecords, JobErrorGoldenForms) {
    JobErrorRecord error{"/a/b.txt", std::nullopt, "ACCESS_DENIED", "Access denied.", std::nullopt, false};
    EXPECT_EQ(json::to_compact(error), R"({"path":"/a/b.txt","code":"ACCESS_DENIED","message":"Access denied.",)"
                                       R"("retryable":false})");
    error = {"", "/dst/b.txt", "FILE_IN_USE", "In use.", "os error 26", true};
    EXPECT_EQ(json::to_compact(error), R"({"path":"","destination":"/dst/b.txt","code":"FILE_IN_USE",)"
                                       R"("message":"In use.","detail":"os error 26","retryable":true})");
    EXPECT_EQ(json::read_text<JobErrorRecord>(json::to_compact(error)).value(), error);
}

TEST(CommandRecords, OperationKindNamesByValue) {
    const std::string_view names[] = {"copy",   "move",   "trash",     "delete",
                                      "restore", "deleteFromTrash", "emptyTrash", "create",
                                      "rename", "duplicate", "newFolderWithItems", "extract", "compress"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const auto kind = static_cast<OperationKind>(i);
        EXPECT_EQ(json::to_compact(kind), json::quote_json_string(names[i]));
        EXPECT_EQ(json::read_text<OperationKind>(json::quote_json_string(names[i])).value(), kind);
    }
}

TEST(CommandRecords, WindowSessionGoldenForms) {
    const LocationRef home{LocationProvider::home, "", "Home"};
    const LocationRef music{LocationProvider::local, "/home/u/Music", "/home/u/Music"};
    WindowSession session{
        {TabSession{home, "Home", {HistoryEntrySession{home, {}, std::nullopt}}, 0, std::nullopt, std::nullopt,
                    false},
         TabSession{music, "Music", {HistoryEntrySession{music, {"/home/u/Music/a.mp3"}, "a"}}, 7, "grid",
                    "secondary", true}},
        5,
        std::nullopt};
    const std::string tabs =
        R"([{"location":{"provider":"home","path":"","display":"Home"},"title":"Home",)"
        R"("history":[{"location":{"provider":"home","path":"","display":"Home"},"selection":[],"anchorId":null}],)"
        R"("historyIndex":0,"activeView":null,"pane":null,"pinned":false},)"
        R"({"location":{"provider":"local","path":"/home/u/Music","display":"/home/u/Music"},"title":"Music",)"
        R"("history":[{"location":{"provider":"local","path":"/home/u/Music","display":"/home/u/Music"},)"
        R"("selection":["/home/u/Music/a.mp3"],"anchorId":"a"}],"historyIndex":7,"activeView":"grid",)"
        R"("pane":"secondary","pinned":true}])";
    // Indexes are written as held, out of range or not.
    EXPECT_EQ(json::to_compact(session), R"({"tabs":)" + tabs + R"(,"activeTabIndex":5})");

    session.split = SplitSession{true, "vertical", 35, false, "primary", 1};
    const std::string with_split = R"({"tabs":)" + tabs +
                                   R"(,"activeTabIndex":5,"split":{"enabled":true,"orientation":"vertical",)"
                                   R"("ratio":35,"linkedNavigation":false,"activePane":"primary",)"
                                   R"("secondaryActiveIndex":1}})";
    EXPECT_EQ(json::to_compact(session), with_split);
    EXPECT_EQ(json::read_text<WindowSession>(with_split).value(), session);
    EXPECT_EQ(json::read_text<WindowSession>(R"({"tabs":[]})").value(), WindowSession{});
    // Every member has its default when missing.
    EXPECT_EQ(json::read_text<WindowSession>(R"({"activeTabIndex":0})").value(), WindowSession{});
}

TEST(CommandRecords, PromptActionsReadFromANameOrASingleKeyMap) {
    struct Case {
        std::string_view text, expected;  // expected: the action's name, or the read error
    };
    const Case conflict[] = {
        {R"("keepBoth")", "keepBoth"},
        {R"({"keepBoth":null})", "keepBoth"},
        {R"("merge")", "merge"},
        {R"("KeepBoth")", "unknown variant `KeepBoth`, expected one of `replace`, `skip`, `keepBoth`, `merge`"},
        {R"({"skip":true})", "invalid type: boolean `true`, expected unit"},
        {"{}", "invalid value: map, expected map with a single key"},
        {R"({"skip":null,"merge":null})", "invalid value: map, expected map with a single key"},
        {"3", "invalid type: integer `3`, expected string or map"},
        {R"(["skip"])", "invalid type: sequence, expected string or map"},
    };
    for (const auto& c : conflict) {
        const auto read = json::read_text<ConflictAction>(c.text);
        EXPECT_EQ(read ? std::string(json::enum_name(*read)) : read.error(), c.expected) << c.text;
    }
    const Case error[] = {
        {R"("retryElevated")", "retryElevated"},
        {R"({"skipAll":null})", "skipAll"},
        {R"("abort")",
         "unknown variant `abort`, expected one of `retry`, `skip`, `skipAll`, `cancel`, `retryElevated`"},
    };
    for (const auto& c : error) {
        const auto read = json::read_text<ErrorAction>(c.text);
        EXPECT_EQ(read ? std::string(json::enum_name(*read)) : read.error(), c.expected) << c.text;
    }
}

TEST(CommandRecords, ResolutionsReadFromObjectsAndArrays) {
    EXPECT_EQ(json::read_text<ConflictResolution>(R"({"conflictId":"c1","action":"replace","note":[1]})").value(),
              (ConflictResolution{"c1", ConflictAction::replace, false}));
    EXPECT_EQ(json::read_text<ConflictResolution>(R"(["c1",{"merge":null},true])").value(),
              (ConflictResolution{"c1", ConflictAction::merge, true}));
    EXPECT_EQ(json::read_text<ErrorResolution>(R"({"action":"cancel","errorId":"e"})").value(),
              (ErrorResolution{"e", ErrorAction::cancel}));

    const std::pair<std::string_view, std::string_view> conflict_errors[] = {
        {R"({"action":"skip","applyToAll":true})", "missing field `conflictId`"},
        {R"({"conflictId":"c1"})", "missing field `action`"},
        {R"(["c1"])", "invalid length 1, expected struct ConflictResolution with 3 elements"},
        {R"(["c1","skip",false,null])", "invalid length 4, expected fewer elements in array"},
        {R"("c1")", "invalid type: string \"c1\", expected struct ConflictResolution"},
        {R"({"conflictId":"c1","action":"skip","applyToAll":"yes"})",
         "invalid type: string \"yes\", expected a boolean"},
    };
    for (const auto& [text, expected] : conflict_errors) EXPECT_EQ(read_error<ConflictResolution>(text), expected);
    EXPECT_EQ(read_error<ErrorResolution>("[]"), "invalid length 0, expected struct ErrorResolution with 2 elements");
    EXPECT_EQ(read_error<ErrorResolution>("true"), "invalid type: boolean `true`, expected struct ErrorResolution");
}

}  // namespace
}  // namespace tervane::desktop
