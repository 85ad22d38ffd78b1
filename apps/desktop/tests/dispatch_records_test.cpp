/*
 * Pins the JSON form of a window session against golden text, then reads that text back and
 * compares the value. The session is written first without a split and then with one, and both
 * expectations share the text of the tabs. The short inputs at the end show what the reader fills
 * in for missing members.
 */
#include <gtest/gtest.h>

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

TEST(CommandRecords, WindowSessionGoldenForms) {
    const LocationRef home{LocationProvider::home, "", "Home"};
    const LocationRef music{LocationProvider::local, "/home/u/Music", "/home/u/Music"};
    // The second tab holds index 7 over a single history entry, and the window holds index 5 over
    // two tabs, so a writer that clamped indexes would change the text.
    WindowSession session{
        {TabSession{home, "Home", {HistoryEntrySession{home, {}, std::nullopt}}, 0, std::nullopt, std::nullopt, false},
         TabSession{
             music, "Music", {HistoryEntrySession{music, {"/home/u/Music/a.mp3"}, "a"}}, 7, "grid", "secondary", true}},
        5,
        std::nullopt};
    // Empty optionals inside a tab or a history entry are written as null, while an absent split
    // leaves its key out altogether.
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
    // An empty tab list with no other key equals a default session, so the missing split reads as
    // absent.
    EXPECT_EQ(json::read_text<WindowSession>(R"({"tabs":[]})").value(), WindowSession{});
    // Every member has its default when missing.
    EXPECT_EQ(json::read_text<WindowSession>(R"({"activeTabIndex":0})").value(), WindowSession{});
}

}  // namespace
}  // namespace tervane::desktop
