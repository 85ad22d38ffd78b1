#include <gtest/gtest.h>

#include "tervane/metadata/markup_text.hpp"

namespace tervane::metadata {
namespace {

TEST(MarkupText, TagsCommentsCdataEntitiesAndBlanks) {
    struct Case {
        std::string_view markup, text;
    };
    constexpr Case cases[] = {
        {"<w:p><w:t>Hello</w:t><w:t>world</w:t></w:p>", "Hello world"},
        {"a<br/>b", "a b"},
        {"  one \t\n two  ", "one two"},
        {"x<!-- hidden <b>bold</b> -->y", "x y"},
        {"<![CDATA[a < b && c]]>", "a < b && c"},
        {"&amp;&lt;&gt;&quot;&apos;&#39;", "&<>\"''"},
        {"fish&nbsp;&amp;&nbsp;chips", "fish & chips"},
        {"&#233;t&#+233;", "été"},
        {"&#x41; &#55296; &#; &copy; & alone", "&#x41; &#55296; &#; &copy; & alone"},
        {"&AMP; &amp", "&AMP; &amp"},            // names are exact; a ";" must close them
        {"&averylongname;", "&averylongname;"},  // past the entity's reach
        {"caf\xC3\xA9\xC2\xA0\xE3\x80\x80"
         "bar",
         "caf\xC3\xA9 bar"},  // no-break and ideographic spaces
        {"before<!-- never closed", "before"},
        {"text <unclosed tag", "text"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(markup_to_text(c.markup), c.text) << c.markup;
}

}  // namespace
}  // namespace tervane::metadata
