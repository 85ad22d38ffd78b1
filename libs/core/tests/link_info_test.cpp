/*
 * Pins the exact JSON text of a link record: the order of its members, the spelling of its kind,
 * and which members disappear when they hold no value. One record is written, changed in place and
 * written again, so the second text still carries the values set for the first.
 */
#include <cstddef>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "tervane/core/link_info.hpp"

namespace tervane::core {
namespace {

TEST(LinkInfo, LeavesOutAbsentTargetAndDetail) {
    LinkInfo link{"/home/u/Desktop/app.desktop",
                  "app",
                  LinkKind::desktop,
                  std::nullopt,
                  "missing",
                  "",
                  true,
                  false,
                  true,
                  std::nullopt};
    // The two nullopt members leave no trace, while the empty targetDisplay is still written as
    // "".
    EXPECT_EQ(json::to_compact(link),
              R"({"path":"/home/u/Desktop/app.desktop","name":"app","kind":"desktop","targetKind":"missing",)"
              R"("targetDisplay":"","broken":true,"loopDetected":false,"editable":true})");
    link.kind = LinkKind::url;
    link.target = "https://example.org/a?b=c";
    // Empty is not absent: this detail now appears, as the last member.
    link.detail = "";
    EXPECT_EQ(json::to_compact(link),
              R"({"path":"/home/u/Desktop/app.desktop","name":"app","kind":"url","target":"https://example.org/a?b=c",)"
              R"("targetKind":"missing","targetDisplay":"","broken":true,"loopDetected":false,"editable":true,)"
              R"("detail":""})");

    const std::string_view kinds[] = {"lnk", "desktop", "symlink", "url"};
    // The cast ties the table to the enumerators' values: 1 must be desktop, so reordering
    // LinkKind fails here.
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

}  // namespace
}  // namespace tervane::core
