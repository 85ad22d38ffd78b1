/*
 * Checks trimming, UTF-8 validation and repair, and case handling, with broken bytes among the
 * inputs. Trimming and lower-casing pass such bytes through unchanged, while utf8_lossy() and
 * code_points() replace them with U+FFFD.
 */
#include <gtest/gtest.h>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

TEST(UnicodeText, TrimsWhiteSpacePropertyOnly) {
    EXPECT_EQ(trim_blanks(" \t\n\v\f\r a b \u00a0\u2009\u3000\u0085"), "a b");
    EXPECT_EQ(trim_blanks("\u200bx\u200b"), "\u200bx\u200b");  // zero-width space is not White_Space
    EXPECT_EQ(trim_blanks("   "), "");
    EXPECT_EQ(trim_blanks(" \xff "), "\xff");
    EXPECT_TRUE(contains_unicode_white_space("a\u202fb"));
    // The text ends in the first two bytes of a three-byte character such as U+202F, so it must
    // neither match nor be read past its end.
    EXPECT_FALSE(contains_unicode_white_space("ab\xe2\x80"));
}

TEST(UnicodeText, Utf8ValidityAndLossyText) {
    EXPECT_TRUE(is_valid_utf8("\u00e9\U0001F600"));
    EXPECT_FALSE(is_valid_utf8("a\xc3"));
    EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));  // a surrogate
    // Broken bytes behind and inside runs of eight plain ones.
    EXPECT_FALSE(is_valid_utf8("abcdefgh\xc3"));
    EXPECT_FALSE(is_valid_utf8("abcdefghijklmnop\xed\xa0\x80qrstuvwx"));
    EXPECT_TRUE(is_valid_utf8("abcdefghij\u00e9klmnopqrstuvwxyz"));
    EXPECT_EQ(utf8_lossy("a\xffz"), "a\ufffdz");
    EXPECT_EQ(utf8_lossy("a\xe2\x82z"), "a\ufffdz");  // one replacement per broken sequence
    EXPECT_EQ(code_points("a\xff\u00e9"), (std::u32string{U'a', U'\ufffd', U'\u00e9'}));
}

TEST(UnicodeText, FullLowerCasing) {
    EXPECT_EQ(to_lower_full("C:/USERS/\u00c9"), "c:/users/\u00e9");
    // One character becomes two here, so the result can be longer than the input.
    EXPECT_EQ(to_lower_full("\u0130"), "i\u0307");
    EXPECT_EQ(to_lower_full("\u039f\u03a3"), "\u03bf\u03c2");  // final sigma
    // The literals are split because a hex escape would otherwise take the following B as another
    // digit.
    EXPECT_EQ(to_lower_full("A\xff"
                            "B"),
              "a\xff"
              "b");
    EXPECT_TRUE(equals_ascii_ignore_case("Home", "hOME"));
    // Letters outside ASCII are compared exactly.
    EXPECT_FALSE(equals_ascii_ignore_case("\u00c9", "\u00e9"));
    EXPECT_TRUE(starts_with_ascii_ignore_case("FiLe:///x", "file://"));
}

}  // namespace
}  // namespace tervane::core
