/*
 * Checks the JSON layer from text to typed value and back. Text is parsed into a tree, the tree is
 * read into numbers, enums or records, and writers turn either form into text again. Records and
 * enums are described by tables specialized in this code, and reading and writing both go through
 * them. The error texts are compared word for word, since they are part of the expected behavior.
 * Number formatting, escaping, nesting depth and NUL bytes are tested at their edges.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::core::json {
namespace {

// Turns success into "<ok>", so a text that is accepted by mistake shows up as a plain difference
// instead of an access to a missing error.
template <class T>
std::string read_error(std::string_view text) {
    auto result = read_text<T>(text);
    return result ? std::string("<ok>") : result.error();
}

TEST(JsonRead, WrongKindTextsForEveryValueKind) {
    struct Case {
        std::string_view text, error;
    };
    // The found value is printed from the parsed tree and not copied from the text, which is why
    // 1e3 appears as 1000.0. Sequences and maps are named without their content.
    const Case as_bool[] = {
        {"null", "invalid type: null, expected a boolean"},
        {"0", "invalid type: integer `0`, expected a boolean"},
        {"-3", "invalid type: integer `-3`, expected a boolean"},
        {"2.5", "invalid type: floating point `2.5`, expected a boolean"},
        {"1e3", "invalid type: floating point `1000.0`, expected a boolean"},
        {R"("yes")", "invalid type: string \"yes\", expected a boolean"},
        {R"("a\"b\\c\nd\u0001")", R"(invalid type: string "a\"b\\c\nd\u{1}", expected a boolean)"},
        // U+0080..U+009F are control characters too; U+00A0 and U+00E9 are not.
        {R"("\u007f\u0080\u009f\u00a0\u00e9")",
         "invalid type: string \"\\u{7f}\\u{80}\\u{9f}\xc2\xa0\xc3\xa9\", expected a boolean"},
        {"[]", "invalid type: sequence, expected a boolean"},
        {"{}", "invalid type: map, expected a boolean"},
    };
    for (const auto& c : as_bool) EXPECT_EQ(read_error<bool>(c.text), c.error) << c.text;
    EXPECT_EQ(read_error<std::string>("true"), "invalid type: boolean `true`, expected a string");
    EXPECT_EQ(read_error<std::vector<int>>("{}"), "invalid type: map, expected a sequence");
    EXPECT_EQ(read_error<float>(R"("1")"), "invalid type: string \"1\", expected f32");
    // An optional handles null itself and leaves everything else to its inner type, so the text
    // names i64 and says nothing of null.
    EXPECT_EQ(read_error<std::optional<std::int64_t>>("true"), "invalid type: boolean `true`, expected i64");
    EXPECT_EQ(read_error<std::optional<std::string>>("1"), "invalid type: integer `1`, expected a string");
}

TEST(JsonRead, IntegerRanges) {
    EXPECT_EQ(read_text<std::uint32_t>("4294967295").value(), 4294967295u);
    // "Invalid value" means the right kind outside the range, "invalid type" the wrong kind.
    // 4294967296 is one more than 32 bits hold and is still an integer, whereas 1.0 below is
    // refused as a floating point number although it is whole.
    EXPECT_EQ(read_error<std::uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(read_error<std::uint32_t>("-1"), "invalid value: integer `-1`, expected u32");
    EXPECT_EQ(read_error<std::uint32_t>("1.0"), "invalid type: floating point `1.0`, expected u32");
    EXPECT_EQ(read_error<std::uint32_t>("2e2"), "invalid type: floating point `200.0`, expected u32");
    EXPECT_EQ(read_error<std::uint32_t>("600.0"), "invalid type: floating point `600.0`, expected u32");
    EXPECT_EQ(read_text<std::uint64_t>("18446744073709551615").value(), std::numeric_limits<std::uint64_t>::max());
    // The 64-bit unsigned type is called usize in these texts, not u64.
    EXPECT_EQ(read_error<std::uint64_t>("-5"), "invalid value: integer `-5`, expected usize");
    // The tree holds an integer beyond 64 bits as a double, so it is refused as one.
    EXPECT_EQ(read_error<std::uint64_t>("18446744073709551616"),
              "invalid type: floating point `1.8446744073709552e19`, expected usize");
    EXPECT_EQ(read_error<std::int64_t>("-9223372036854775809"),
              "invalid type: floating point `-9.223372036854776e18`, expected i64");
    // "-0" is the integer 0, and so is a non-negative integer that a tree holds as signed.
    EXPECT_EQ(read_text<std::uint32_t>("-0").value(), 0u);
    // Builds the tree value by hand to reach the signed storage, which a parsed "7" might not use.
    EXPECT_EQ(read<std::uint32_t>(Value(std::int64_t{7})).value(), 7u);
    EXPECT_EQ(read<std::uint64_t>(Value(std::numeric_limits<std::int64_t>::max())).value(),
              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(read<std::uint32_t>(Value(std::int64_t{4294967296})).error(),
              "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(read_text<std::int64_t>("-9223372036854775808").value(), std::numeric_limits<std::int64_t>::min());
    // One above the signed maximum still fits an unsigned 64-bit integer, so the text reports an
    // integer out of range. Only beyond 64 bits does it turn into a floating point number, as in
    // the cases above.
    EXPECT_EQ(read_error<std::int64_t>("9223372036854775808"),
              "invalid value: integer `9223372036854775808`, expected i64");
    EXPECT_EQ(read_text<std::optional<std::int64_t>>("null").value(), std::nullopt);
    EXPECT_EQ(read_text<float>("1").value(), 1.0f);
    EXPECT_EQ(read_text<float>("0.1").value(), 0.1f);
    // Beyond the float range: the infinity of the sign, never an undefined narrowing.
    EXPECT_EQ(read_text<float>("1e39").value(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_text<float>("-1e300").value(), -std::numeric_limits<float>::infinity());
    // Too small for a float is no error either: the value becomes zero.
    EXPECT_EQ(read_text<float>("1e-50").value(), 0.0f);
}

// The last enumerator, count, closes the list and is no variant: it has no name in the tables
// below. The three enums have three, two and one variants because the error text is worded
// differently for each of these sizes.
enum class Fruit { apple, blood_orange, cherry, count };
enum class Pair { left, right, count };
enum class Single { only, count };

}  // namespace

// Names are matched to enumerators by position, so the order here must follow the enum: the second
// name, "bloodOrange", belongs to blood_orange. The unnamed namespace is closed first because a
// template can only be specialized in a namespace that encloses it.
template <>
struct EnumNames<Fruit> {
    static constexpr auto names = enum_table<Fruit, std::string_view>({"apple", "bloodOrange", "cherry"});
};
template <>
struct EnumNames<Pair> {
    static constexpr auto names = enum_table<Pair, std::string_view>({"left", "right"});
};
template <>
struct EnumNames<Single> {
    static constexpr auto names = enum_table<Single, std::string_view>({"only"});
};

namespace {

TEST(JsonRead, EnumsFromStringOrSingleKeyMap) {
    EXPECT_EQ(read_text<Fruit>(R"("bloodOrange")").value(), Fruit::blood_orange);
    // A variant may also be written as a map whose single key is its name. The value must then be
    // null, since these variants carry no data.
    EXPECT_EQ(read_text<Fruit>(R"({"bloodOrange":null})").value(), Fruit::blood_orange);
    EXPECT_EQ(read_error<Fruit>(R"("BloodOrange")"),
              "unknown variant `BloodOrange`, expected one of `apple`, `bloodOrange`, `cherry`");
    EXPECT_EQ(read_error<Pair>(R"("up")"), "unknown variant `up`, expected `left` or `right`");
    EXPECT_EQ(read_error<Single>(R"("x")"), "unknown variant `x`, expected `only`");
    // The name is valid here, so the complaint is about the value behind it.
    EXPECT_EQ(read_error<Fruit>(R"({"apple":true})"), "invalid type: boolean `true`, expected unit");
    // Neither no key nor two keys can name one variant, and both get the same text.
    EXPECT_EQ(read_error<Fruit>("{}"), "invalid value: map, expected map with a single key");
    EXPECT_EQ(read_error<Fruit>(R"({"apple":null,"cherry":null})"),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(read_error<Fruit>("[]"), "invalid type: sequence, expected string or map");
    EXPECT_EQ(to_compact(std::vector{Fruit::cherry, Fruit::apple}), R"(["cherry","apple"])");
    // A value cast from a stored number beyond the table has no name rather than a stray read.
    EXPECT_EQ(enum_name(Fruit::count), "");
    EXPECT_EQ(enum_name(static_cast<Fruit>(200)), "");
}

TEST(JsonRead, EchoedTextsAreQuotedAndCut) {
    // Exactly at the limit, so it must come back uncut. One byte more makes the 257 that the
    // expected texts mention, which puts the limit at 256.
    const std::string fits(kEchoedTextMaxBytes, 'a');
    const std::string over = fits + "b";
    std::string escaped_quotes;
    // Two output bytes for each quote: the limit counts bytes of the source before escaping, so
    // the quoted result may be about twice as long.
    for (std::size_t i = 0; i < kEchoedTextMaxBytes; ++i) escaped_quotes += "\\\"";
    struct Case {
        std::string text, quoted, echoed;
    };
    // Control characters are U+0000 to U+001F and U+007F to U+009F; everything else stays as written.
    const Case cases[] = {
        {"a\"b\\c\td\x01", R"("a\"b\\c\td\u{1}")", "a\"b\\c\td\x01"},
        {"x\x7f", R"("x\u{7f}")", "x\x7f"},
        {"a\xc2\x85"
         "b\xc2\x80\xc2\x9f",
         R"("a\u{85}b\u{80}\u{9f}")",
         "a\xc2\x85"
         "b\xc2\x80\xc2\x9f"},
        {"\xc2\xa0\xc3\xa9\xe2\x80\x85", "\"\xc2\xa0\xc3\xa9\xe2\x80\x85\"", "\xc2\xa0\xc3\xa9\xe2\x80\x85"},
        {fits, "\"" + fits + "\"", fits},
        // Beyond the limit the text is cut and marked, with its whole length.
        {over, "\"" + fits + "\"\u2026 (257 bytes)", fits + "\u2026 (257 bytes)"},
        {std::string(1'000'000, '"'), "\"" + escaped_quotes + "\"\u2026 (1000000 bytes)", ""},
        // Never inside a character: a two-byte é or a C1 control straddling the limit goes whole.
        {fits.substr(1) + "\xc3\xa9", "\"" + fits.substr(1) + "\"\u2026 (257 bytes)",
         fits.substr(1) + "\u2026 (257 bytes)"},
        {fits.substr(1) + "\xc2\x85", "\"" + fits.substr(1) + "\"\u2026 (257 bytes)",
         fits.substr(1) + "\u2026 (257 bytes)"},
        // Bytes that are not UTF-8 are cut where the limit falls.
        {std::string(300, '\x80'), "\"" + std::string(kEchoedTextMaxBytes, '\x80') + "\"\u2026 (300 bytes)",
         std::string(kEchoedTextMaxBytes, '\x80') + "\u2026 (300 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoted_text(c.text), c.quoted) << c.text.size();
        // An empty expected text means that the echoed form is not compared for this case.
        if (!c.echoed.empty()) {
            EXPECT_EQ(echoed_text(c.text), c.echoed) << c.text.size();
        }
    }

    // The cut has to reach every message that repeats input: the described value, the unknown
    // variant and the duplicate key. Otherwise a megabyte of input would come back as a megabyte
    // of error text.
    const std::string huge(1'000'000, 'x');
    const std::string cut = std::string(kEchoedTextMaxBytes, 'x') + "\u2026 (1000000 bytes)";
    EXPECT_EQ(describe_value(Value(huge)),
              "string \"" + std::string(kEchoedTextMaxBytes, 'x') + "\"\u2026 (1000000 bytes)");
    EXPECT_EQ(read_error<Fruit>("\"" + huge + "\""),
              "unknown variant `" + cut + "`, expected one of `apple`, `bloodOrange`, `cherry`");
    EXPECT_EQ(parse("{\"" + huge + "\":1,\"" + huge + "\":2}", {.refuse_duplicate_keys = true}).error().message,
              "duplicate key `" + cut + "`");
}

// Most defaults differ from a zero value, so a test can tell a member that kept its default from
// one that was cleared.
struct Sample {
    std::uint32_t width = 260;
    std::string name = "n";
    std::optional<std::string> icon;
    std::vector<std::string> tags;
    bool flag = true;
    float scale = 1.0f;
    bool operator==(const Sample&) const = default;
};

// Counterpart of the record above: both fields are required, so the defaults given here never
// stand in for a missing key.
struct Strict {
    std::string id;
    Fruit kind = Fruit::apple;
    bool operator==(const Strict&) const = default;
};

}  // namespace

// The table order does double duty: it is the order in which members are written and the position
// of each member when the record is read from an array.
template <>
struct Fields<Sample> {
    static constexpr std::string_view name = "Sample";
    static constexpr auto list = std::tuple{
        field("width", &Sample::width), field("name", &Sample::name), field("icon", &Sample::icon, omit_empty),
        field("tags", &Sample::tags),   field("flag", &Sample::flag), field("scale", &Sample::scale),
    };
};

// Marking a field as required turns its absence into an error, both by key and by position.
template <>
struct Fields<Strict> {
    static constexpr std::string_view name = "Strict";
    static constexpr auto list = std::tuple{
        field("id", &Strict::id, required),
        field("kind", &Strict::kind, required),
    };
};

namespace {

TEST(JsonRecord, MissingKeysTakeDefaultsAndUnknownKeysAreSkipped) {
    EXPECT_EQ(read_text<Sample>("{}").value(), Sample{});
    // An array fills the members by position and leaves the rest at their defaults, so an empty
    // one equals an empty object, and "[300]" sets only width.
    EXPECT_EQ(read_text<Sample>("[]").value(), Sample{});
    auto positional = read_text<Sample>("[300]").value();
    EXPECT_EQ(positional.width, 300u);
    EXPECT_EQ(positional.name, "n");
    // "Width" differs from "width" in case and is therefore an unknown key. Its value is a string,
    // which would be an error for the real field, but it is skipped unread and width stays 260.
    auto object = read_text<Sample>(R"({"name":"x","Width":"ignored","zzz":{"deep":[1,2]},"icon":null})").value();
    EXPECT_EQ(object.name, "x");
    EXPECT_EQ(object.width, 260u);
}

TEST(JsonRecord, ReadErrors) {
    struct Case {
        std::string_view text, error;
    };
    // Elements are read before the length is judged. Seven good elements for six fields fail on
    // the length, while the nine-element array already fails at its second element, where an
    // integer stands in place of the name.
    const Case sample[] = {
        {"null", "invalid type: null, expected struct Sample"},
        {"3", "invalid type: integer `3`, expected struct Sample"},
        {"[1,\"a\",null,[],true,1.5,7]", "invalid length 7, expected fewer elements in array"},
        {"[1,2,3,4,5,6,7,8,9]", "invalid type: integer `2`, expected a string"},
        // The first bad member in key order is reported: "flag" sorts before "width".
        {R"({"width":-1,"flag":"yes"})", "invalid type: string \"yes\", expected a boolean"},
        {R"({"width":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"width":260.5})", "invalid type: floating point `260.5`, expected u32"},
        {R"({"name":null})", "invalid type: null, expected a string"},
    };
    for (const auto& c : sample) EXPECT_EQ(read_error<Sample>(c.text), c.error) << c.text;
    // With both fields missing, the first one in the table is named.
    EXPECT_EQ(read_error<Strict>(R"({})"), "missing field `id`");
    EXPECT_EQ(read_error<Strict>(R"({"id":"a"})"), "missing field `kind`");
    // By position a missing required field is reported as a wrong length, and the text names no
    // field.
    EXPECT_EQ(read_error<Strict>(R"(["a"])"), "invalid length 1, expected struct Strict with 2 elements");
    // An enum inside a record accepts the map form as well.
    EXPECT_EQ(read_text<Strict>(R"(["a",{"cherry":null}])").value(), (Strict{"a", Fruit::cherry}));
}

TEST(JsonRecord, WritersShareTheFieldTable) {
    Sample s;
    s.tags = {"a", "b"};
    // The icon is unset and left out. Only fields marked omit_empty behave this way.
    EXPECT_EQ(to_compact(s), R"({"width":260,"name":"n","tags":["a","b"],"flag":true,"scale":1.0})");
    // An optional that holds an empty string is set, so it is written: the mark looks at the
    // optional, not at the text in it. The empty tags list further down is written as [] because
    // that field is not marked.
    s.icon = "";
    EXPECT_EQ(to_compact(s), R"({"width":260,"name":"n","icon":"","tags":["a","b"],"flag":true,"scale":1.0})");
    s.icon.reset();
    s.tags.clear();
    EXPECT_EQ(to_pretty(s),
              "{\n  \"width\": 260,\n  \"name\": \"n\",\n  \"tags\": [],\n  \"flag\": true,\n"
              "  \"scale\": 1.0\n}");
    // Going through a tree loses the table order: members come out sorted by name, so "flag" leads
    // and "width" is last.
    EXPECT_EQ(to_compact(to_value(s)), R"({"flag":true,"name":"n","scale":1.0,"tags":[],"width":260})");
    EXPECT_EQ(read<Sample>(to_value(s)).value(), s);
}

TEST(JsonWrite, PrettyLayoutOfNestedValues) {
    // The input puts "b" before "a", and the output shows them sorted. Empty objects and arrays
    // stay on one line even in the pretty layout, at whatever depth they stand.
    const auto tree = parse(R"({"b":[1,{"c":{}},[]],"a":{"x":null}})").value();
    EXPECT_EQ(to_pretty(tree),
              "{\n  \"a\": {\n    \"x\": null\n  },\n  \"b\": [\n    1,\n    {\n      \"c\": {}\n"
              "    },\n    []\n  ]\n}");
    EXPECT_EQ(to_pretty(Value::object()), "{}");
    EXPECT_EQ(to_compact(tree), R"({"a":{"x":null},"b":[1,{"c":{}},[]]})");
}

TEST(JsonWrite, EscapeTable) {
    struct Case {
        std::string_view input, output;
    };
    const Case cases[] = {
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x0b", R"("\u000b")"},
        {"/", R"("/")"},
        {"\x7f", "\"\x7f\""},
        {"\xc3\xa9", "\"\xc3\xa9\""},
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        // Bytes that are not UTF-8 (a file name's) and the escape's own U+FDD0 go through the
        // path escape.
        {"a\xff"
         "b",
         "\"a\xef\xb7\x90"
         "FFb\""},
        {"\xed\xa0\x80",
         "\"\xef\xb7\x90"
         "ED\xef\xb7\x90"
         "A0\xef\xb7\x90"
         "80\""},
        {"\xef\xb7\x90", "\"\xef\xb7\x90\xef\xb7\x90\""},
        // Escapes between, before and after long plain runs, and broken bytes behind a run of
        // eight plain ones.
        {"\"abcdefgh\\ijklmnop\n", R"("\"abcdefgh\\ijklmnop\n")"},
        {"abcdefghijklmnopqrstuvwxyz", R"("abcdefghijklmnopqrstuvwxyz")"},
        {"abcdefgh\xff",
         "\"abcdefgh\xef\xb7\x90"
         "FF\""},
        {"abcdefghi\xc3\xa9jklmnopq\x01", "\"abcdefghi\xc3\xa9jklmnopq\\u0001\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_json_string(c.input), c.output) << c.output;
}

TEST(JsonWrite, AnyBytesComeBackThroughTheReader) {
    // Split so that the hex escape \x90 ends before "FF".
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const std::string samples[] = {"bad\xff.txt", "bad\xef\xbf\xbd.txt",
                                   "\xef\xb7\x90"
                                   "FF",
                                   "\xc3", "plain"};
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const std::string& bytes : samples) {
        // The same bytes serve as key and as value, because both have to pass through the escape.
        // The comparison is with the original document, so the reader must undo the escape
        // completely. The sample with a genuine U+FFFD must not become the same as the one with
        // the broken byte.
        Value document = Value::object();
        document[bytes] = bytes;
        const std::string text = to_compact(document);
        auto parsed = parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed.value(), document) << text;
    }
}

TEST(JsonWrite, FloatsShortestWithFraction) {
    struct Case {
        float value;
        std::string_view text;
    };
    // Expected are the fewest digits that read back as the same float. Widening to double first
    // would give 1.1f stray digits, such as 1.10000002. Whole numbers keep ".0" so that they are
    // read back as floating point and not as integers, and the sign of negative zero survives.
    const Case cases[] = {
        {1.0f, "1.0"},
        {1.1f, "1.1"},
        {1.25f, "1.25"},
        {0.75f, "0.75"},
        {-2.0f, "-2.0"},
        {0.0f, "0.0"},
        {100.0f, "100.0"},
        {0.001f, "0.001"},
        {1e20f, "1e20"},
        {1.5e-7f, "1.5e-7"},
        {123456.7f, "123456.7"},
        // The edges of the plain window and of the type.
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {1e-45f, "1e-45"},
        {-1e-45f, "-1e-45"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::max(), "3.4028235e38"},
        {-0.0f, "-0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_f32(c.value), c.text) << c.text;
    // JSON has no notation for infinity or NaN, so both are written as null and do not survive a
    // round trip.
    EXPECT_EQ(format_f32(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(to_compact(std::nanf("")), "null");
    EXPECT_EQ(format_f64(0.1), "0.1");
    // The double has a plain window of its own: 1e15 is written out and 1e16 is not, and at the
    // small end the change lies between 1e-5 and 1e-6. For floats the same edges lie at 1e12 and
    // 1e-6.
    EXPECT_EQ(format_f64(1e16), "1e16");
    EXPECT_EQ(format_f64(123.0), "123.0");
    EXPECT_EQ(format_f64(1e15), "1000000000000000.0");
    EXPECT_EQ(format_f64(1e-5), "0.00001");
    EXPECT_EQ(format_f64(1e-6), "1e-6");
    // Shortest does not mean rounded: this sum is a different double from 0.3, so its 17 digits
    // are needed.
    EXPECT_EQ(format_f64(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(format_f64(5e-324), "5e-324");
    EXPECT_EQ(format_f64(std::numeric_limits<double>::max()), "1.7976931348623157e308");
}

TEST(JsonParse, RepeatedKeysAreNotedWithTheirPathAndKeepTheLastValue) {
    std::vector<RepeatedKey> repeats;
    // The path gives the object that holds the repeat, with array positions as text: "d" repeats
    // in the object at b, 1, c. Repeats are noted in the order in which the text reveals them, so
    // this one comes before the second "a", which has an empty path. The "a" under "e" belongs to
    // another object and is not counted.
    const auto tree = parse(R"({"a":1,"b":[{},{"c":{"d":1,"d":2}}],"a":3,"e":{"a":1}})", {.repeated_keys = &repeats});
    ASSERT_TRUE(tree);
    EXPECT_EQ((*tree)["a"], 3);
    EXPECT_EQ((*tree)["b"][1]["c"]["d"], 2);
    const std::vector<RepeatedKey> expected{{{"b", "1", "c"}, "d"}, {{}, "a"}};
    EXPECT_EQ(repeats, expected);

    repeats.clear();
    // The same key in a nested object or in neighboring array elements is no repeat; only keys
    // within one object are compared.
    EXPECT_TRUE(parse(R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})", {.repeated_keys = &repeats}));
    EXPECT_TRUE(repeats.empty());
}

TEST(JsonParse, OptionsAndErrors) {
    // Without an option the last value wins silently, and refusing must be asked for.
    EXPECT_EQ(parse(R"({"a":1,"a":2})").value()["a"], 2);
    auto dup = parse(R"({"a":1,"a":2})", {.refuse_duplicate_keys = true});
    ASSERT_FALSE(dup);
    EXPECT_EQ(dup.error().message, "duplicate key `a`");
    // Refusal, too, compares keys only within one object.
    EXPECT_EQ(parse(R"({"a":{"a":1},"b":{"a":2}})", {.refuse_duplicate_keys = true}).has_value(), true);

    // By default a byte-order mark is a fault with its own text and place, not a general syntax
    // error.
    auto bom = parse("\xEF\xBB\xBF{}");
    ASSERT_FALSE(bom);
    EXPECT_EQ(bom.error().text(), "byte-order mark is not allowed at line 1 column 1");
    EXPECT_TRUE(parse("\xEF\xBB\xBF{}", {.allow_byte_order_mark = true}).has_value());

    // Blanks and line breaks after the document are always fine; other text needs the option.
    EXPECT_FALSE(parse("{} x"));
    EXPECT_TRUE(parse("{} x", {.allow_trailing_data = true}).has_value());
    EXPECT_TRUE(parse(" {}\n\t ").has_value());

    // The default limit is 128 levels. With 129 brackets the last opening one is the first too
    // deep, which is why the column is 129. An empty max_depth removes the limit.
    const std::string deep = std::string(128, '[') + std::string(128, ']');
    const std::string deeper = std::string(129, '[') + std::string(129, ']');
    EXPECT_TRUE(parse(deep).has_value());
    auto too_deep = parse(deeper);
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");
    EXPECT_EQ(too_deep.error().column, 129u);
    EXPECT_TRUE(parse(deeper, {.max_depth = std::nullopt}).has_value());

    auto bad = parse("{\n  \"a\": tru\n}");
    ASSERT_FALSE(bad);
    // The bad literal stands on the second line, so counting must begin anew after the line break.
    EXPECT_EQ(bad.error().line, 2u);
    EXPECT_FALSE(parse(""));
    EXPECT_FALSE(parse("\"\xff\""));
    // Refused in turn: a lone high and a lone low surrogate, a high one followed by an ordinary
    // character, an overlong encoding, an encoded surrogate, a cut-off sequence, a trailing comma,
    // a name that is not a JSON number, and a leading zero.
    for (std::string_view refused : {R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", "\"\xc0\x80\"",
                                     "\"\xed\xa0\x80\"", "\"\xe2\x82\"", "[1,]", "NaN", "01"})
        EXPECT_FALSE(parse(refused)) << refused;

    // A number beyond a double's range is refused, not read as infinity.
    auto huge = parse(R"({"a":1e400})");
    ASSERT_FALSE(huge);
    // The number fills columns 6 to 10, and the place is that of its last character.
    EXPECT_EQ(huge.error().text(), "number overflow parsing '1e400' at line 1 column 10");
    EXPECT_EQ(parse("-1e400").error().message, "number overflow parsing '-1e400'");
    // Too small is treated differently from too large: the value becomes zero and the text is
    // accepted.
    EXPECT_EQ(parse("1e-400").value(), 0.0);
}

TEST(JsonParse, NulOutsideAStringIsRefusedWhereItStands) {
    using namespace std::string_literals;
    struct Case {
        // Holds the text as a string built with the s suffix. A plain literal would be taken only
        // up to its first NUL, and the cases would lose the very byte they test.
        std::string text;
        ParseOptions options;
        std::string error;  // empty: the text parses
    };
    // Columns count bytes, so the three bytes of a byte-order mark count too: the NUL after "{} "
    // is then at column 7. A brace or an escaped quote inside a string must not be taken for the
    // end of the document. Allowing trailing data only helps behind the document; a NUL within the
    // array is still refused.
    const Case cases[] = {
        {"{}\0garbage"s, {}, "unexpected NUL byte at line 1 column 3"},
        {"{\"a\":1}\0"s, {}, "unexpected NUL byte at line 1 column 8"},
        {"\0"s, {}, "unexpected NUL byte at line 1 column 1"},
        {"[1,\0]"s, {}, "unexpected NUL byte at line 1 column 4"},
        {"[1\0]"s, {}, "unexpected NUL byte at line 1 column 3"},
        {"{\"a\":\"}\\\"\"}\n \0"s, {}, "unexpected NUL byte at line 2 column 2"},
        {"\xEF\xBB\xBF{} \0"s, {.allow_byte_order_mark = true}, "unexpected NUL byte at line 1 column 7"},
        {"[1,\0]"s, {.allow_trailing_data = true}, "unexpected NUL byte at line 1 column 4"},
        // Trailing data may hold anything once it is allowed.
        {"{} \0x"s, {.allow_trailing_data = true}, ""},
        // A fault before the NUL keeps its own text.
        {"[tru]\0"s,
         {},
         "syntax error while parsing value - invalid literal; last read: '[tru]'"
         " at line 1 column 5"},
        // Inside a string a NUL is an unescaped control character.
        {"[\"a\0\"]"s,
         {},
         "syntax error while parsing value - invalid string: control character U+0000 (NUL) "
         "must be escaped to \\u0000; last read: '\"a<U+0000>' at line 1 column 4"},
    };
    for (const auto& c : cases) {
        auto parsed = parse(c.text, c.options);
        // PrintToString shows the NUL in a failure message, where printing the text directly could
        // hide it.
        EXPECT_EQ(parsed ? std::string() : parsed.error().text(), c.error) << testing::PrintToString(c.text);
    }
    // Written as an escape, a NUL is legal in a string and is decoded to the real byte.
    EXPECT_EQ(parse("[\"\\u0000\"]").value()[0], "\0"s);
}

TEST(JsonParse, MembersInByteOrder) {
    // The order is that of the bytes, not of an alphabet or of the input: B is 0x42, the
    // underscore 0x5F, a is 0x61, b is 0x62, and the accented letter starts with 0xC3 and so comes
    // last.
    const auto tree = parse(R"({"b":1,"B":2,"a":3,"\u00e9":4,"_":5})").value();
    std::string keys;
    for (auto it = tree.begin(); it != tree.end(); ++it) keys += it.key() + ",";
    EXPECT_EQ(keys, "B,_,a,b,\xc3\xa9,");
}

}  // namespace
}  // namespace tervane::core::json
