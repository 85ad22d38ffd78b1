#include "tervane/metadata/markup_text.hpp"

#include <gtest/gtest.h>

using tervane::metadata::markup_to_text;

namespace {

TEST(MarkupText, ConvertsTheMarkupTable) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<p>Hello <b>World</b></p>", "Hello World"},
        {"one<!-- gone -->two", "onetwo"},
        {"<![CDATA[a < b & c]]>", "a < b & c"},
        {"a&nbsp;b", "a&nbsp;b"},
        {"&#65;&#x41;&#X41;&#+65;&#x+41;", "AAAAA"},
        {"&#xD800;", "&#xD800;"},
        {"&#x110000;", "&#x110000;"},
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&amp;lt;", "&lt;"},
        {"&abcdefghi;x", "&abcdefghi;x"},  // nine characters, not a known name
        {"&#00000065;", "A"},              // nine characters between & and ;
        {"&#000000065;", "&#000000065;"},  // ten: out of reach
        {"&", "&"},
        {"before<!-- never closed", "before"},
        {"before<![CDATA[open", "before"},
        {"<?xml version=\"1.0\"?><a>x</a>", "x"},
        {"<!DOCTYPE html><p>y", "y"},
        {"a<", "a"},
        {"<open tag never closed and text", ""},
        {"", ""},
        {"<a><b/></a>", ""},
        {"  a \t\r\n b  ", "a b"},
        {"a\u00a0\u2003\u3000b", "a b"},
        {"a\x01\x7f\u0085b", "ab"},  // NEL is a C1 control: dropped
        {"a&#x85;b", "a b"},         // decoded, so kept, then white space
        {"x > y", "x > y"},
        {"<a title='1 > 0'>t</a>", "0'>t"},  // a tag ends at its first ">"
        {"a<b>c</b>d", "a c d"},
    };
    for (const auto& [markup, text] : cases) EXPECT_EQ(markup_to_text(markup), text) << markup;
}

}  // namespace
