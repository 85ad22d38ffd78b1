#include <gtest/gtest.h>

#include "records/link_info.hpp"
#include "records/smart_folder.hpp"
#include "records/tag_entry.hpp"
#include "records/window_session.hpp"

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

TEST(CommandRecords, LinkInfoLeavesOutAbsentTargetAndDetail) {
    LinkInfo link{"/home/u/Desktop/app.desktop", "app", LinkKind::desktop, std::nullopt, "missing", "", true,
                  false, true, std::nullopt};
    EXPECT_EQ(json::to_compact(link),
              R"({"path":"/home/u/Desktop/app.desktop","name":"app","kind":"desktop","targetKind":"missing",)"
              R"("targetDisplay":"","broken":true,"loopDetected":false,"editable":true})");
    link.kind = LinkKind::url;
    link.target = "https://example.org/a?b=c";
    link.detail = "";
    EXPECT_EQ(json::to_compact(link),
              R"({"path":"/home/u/Desktop/app.desktop","name":"app","kind":"url","target":"https://example.org/a?b=c",)"
              R"("targetKind":"missing","targetDisplay":"","broken":true,"loopDetected":false,"editable":true,)"
              R"("detail":""})");

    const std::string_view kinds[] = {"lnk", "desktop", "symlink", "url"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(json::enum_name(static_cast<LinkKind>(i)), kinds[i]);

    // The field of a file entry: the record, or null when handed none.
    json::TextWriter writer;
    writer.begin_object();
    writer.key("name");
    writer.string("a");
    serialize_link_field(std::nullopt, writer);
    writer.end_object();
    EXPECT_EQ(writer.text(), R"({"name":"a","link":null})");
}

TEST(CommandRecords, TagEntryAndSmartFolderGoldenForms) {
    EXPECT_EQ(json::to_compact(TagEntry{"t-red", "Red", "#ff3b30", true, 4294967295u}),
              R"({"id":"t-red","name":"Red","color":"#ff3b30","builtin":true,"count":4294967295})");

    SmartFolder folder{"sf1", "Photos", std::nullopt, std::nullopt, "kind:image", {"/home/u"}, "all",
                       std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, -1, 1700000000000,
                       1700000000001};
    EXPECT_EQ(json::to_compact(folder),
              R"({"id":"sf1","name":"Photos","query":"kind:image","scopes":["/home/u"],"matchMode":"all",)"
              R"("pinned":false,"sortOrder":-1,"createdAt":1700000000000,"updatedAt":1700000000001})");
    folder = {"sf2", "Docs", "star", "#00ff00", "ext:pdf", {}, "any", "grid", "name", "asc", "kind", true, 2, 1, 2};
    EXPECT_EQ(json::to_compact(folder),
              R"({"id":"sf2","name":"Docs","icon":"star","color":"#00ff00","query":"ext:pdf","scopes":[],)"
              R"("matchMode":"any","viewMode":"grid","sortKey":"name","sortDir":"asc","groupBy":"kind",)"
              R"("pinned":true,"sortOrder":2,"createdAt":1,"updatedAt":2})");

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
    EXPECT_EQ(read_error<WindowSession>(R"({"activeTabIndex":0})"), "missing field `tabs`");
}

TEST(CommandRecords, StringsEscapeOnlyWhatJsonRequires) {
    const TagEntry tag{"q\"b\\s/", "\b\t\n\f\r\x01\x1f é ✓", "#000000", false, 0};
    EXPECT_EQ(json::to_compact(tag), "{\"id\":\"q\\\"b\\\\s/\",\"name\":\"\\b\\t\\n\\f\\r\\u0001\\u001f é ✓\","
                                     "\"color\":\"#000000\",\"builtin\":false,\"count\":0}");
}

}  // namespace
}  // namespace tervane::desktop
