/*
 * Compares, mostly through tables, how an event becomes one line of text, how paths in it are
 * shortened, how times turn into UTC text, and which levels a directive string lets through. The
 * functions are called directly with fixed times, so no clock, file or sink takes part. Units
 * differ: format_log_line and utc_timestamp_text take microseconds, while utc_date_text and
 * utc_day_number take milliseconds. For filters, parse refuses bad text, whereas from_setting
 * turns the same text into a usable filter.
 */
#include <gtest/gtest.h>

#include "logging/log_level_filter.hpp"
#include "logging/log_line.hpp"
#include "logging/log_redaction.hpp"

namespace tervane::desktop {
namespace {

using core::LogLevel;

// 2026-12-20T13:10:26.123456Z in microseconds.
constexpr std::int64_t k20261220At131026_123456 = 1797772226123456;

// The default for source is evaluated where event is called, so it names this test file. The
// redacted case in GoldenFormats expects that path in its line.
core::LogEvent event(LogLevel level, std::string target, std::string message, std::vector<core::LogField> fields = {},
                     std::source_location source = std::source_location::current()) {
    return {level, std::move(target), std::move(message), std::move(fields), source};
}

TEST(LoggingLine, GoldenFormats) {
    struct Case {
        core::LogEvent event;
        bool redact;
        std::string expected;
    };
    // Level names are right-aligned to five characters, hence two spaces before INFO and one
    // before ERROR. Text fields are quoted, while numbers, flags, paths and display values stand
    // bare. With an empty message the first field follows the target after a single space, as in
    // "t: ok=true".
    const Case cases[] = {
        {event(LogLevel::info, "tervane_desktop_lib", "Tervane starting",
               {core::log_field("version", "1.3.2"), core::log_field("os", "linux"), core::log_field("arch", "x86_64"),
                core::log_flag("portable", false), core::log_path("config_dir", "/home/me/.config/Tervane")}),
         false,
         "2026-12-20T13:10:26.123456Z  INFO tervane_desktop_lib: Tervane starting version=\"1.3.2\" os=\"linux\" "
         "arch=\"x86_64\" portable=false config_dir=/home/me/.config/Tervane\n"},
        {event(LogLevel::error, "t", "m"), false, "2026-12-20T13:10:26.123456Z ERROR t: m\n"},
        {event(LogLevel::warn, "t", "m"), false, "2026-12-20T13:10:26.123456Z  WARN t: m\n"},
        {event(LogLevel::debug, "t", "m"), false, "2026-12-20T13:10:26.123456Z DEBUG t: m\n"},
        {event(LogLevel::trace, "t", "m", {core::log_number("n", -42)}), false,
         "2026-12-20T13:10:26.123456Z TRACE t: m n=-42\n"},
        // Text values get the usual escapes; display values keep their text but cannot break the line.
        {event(LogLevel::warn, "t::store", "m", {core::log_field("reason", "a \"b\" \\ c\nd")}), false,
         "2026-12-20T13:10:26.123456Z  WARN t::store: m reason=\"a \\\"b\\\" \\\\ c\\nd\"\n"},
        {event(LogLevel::error, "t", "bad\nline", {core::log_display("err", "cannot read /x/a\nb: gone")}), false,
         "2026-12-20T13:10:26.123456Z ERROR t: bad\\nline err=cannot read /x/a\\nb: gone\n"},
        // The log is UTF-8: a file name that is not keeps its valid part and gets replacement characters.
        {event(LogLevel::warn, "t", "m\xff",
               {core::log_path("path", "/x/caf\xe9"), core::log_field("name", "\xe9t\xe9")}),
         false, "2026-12-20T13:10:26.123456Z  WARN t: m\uFFFD path=/x/caf\uFFFD name=\"\uFFFDt\uFFFD\"\n"},
        {event(LogLevel::info, "t", "", {core::log_flag("ok", true)}), false,
         "2026-12-20T13:10:26.123456Z  INFO t: ok=true\n"},
        // Redaction: the source file after the target, and paths cut to their last name, also
        // inside other values: an error record's location and the paths in a reason.
        {event(LogLevel::info, "tervane_desktop_lib", "Tervane starting",
               {core::log_flag("portable", true), core::log_path("config_dir", "/home/ann/.config/Tervane"),
                core::log_field("label", "/home/ann/in-a-text-field"),
                core::log_display("error",
                                  "TervaneError { code: NotFound, message: \"Not found.\", location: "
                                  "Some(\"/home/ann/a b.txt\") }"),
                core::log_display("reason", "cannot read /home/ann/.config/Tervane/settings.json: gone")}),
         true,
         "2026-12-20T13:10:26.123456Z  INFO tervane_desktop_lib: apps/desktop/tests/logging_line_test.cpp: "
         "Tervane starting portable=true config_dir=Tervane label=\"in-a-text-field\" error=TervaneError { code: "
         "NotFound, message: \"Not found.\", location: Some(\"a b.txt\") } reason=cannot read settings.json: gone\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_log_line(c.event, k20261220At131026_123456, LogLineStyle{c.redact}), c.expected);
}

TEST(LoggingLine, EscapesEveryCharacterThatCouldForgeOrHideALine) {
    struct Case {
        // display is the expected form both as the message and as a display field; text is the
        // expected form as a text field, quotes included.
        std::string_view value, display, text;
    };
    // The groups are ASCII control characters, DEL, the controls U+0080 to U+009F, the line and
    // paragraph separators, and the marks that change text direction. The first literal is split
    // because a hex escape takes as many hex digits as follow: "\x01b" would be one character, not
    // two.
    const Case cases[] = {
        {"a\x01"
         "b",
         "a\\u0001b", "\"a\\u0001b\""},
        {"\x7f", "\\u007f", "\"\\u007f\""},
        {"\xc2\x80|\xc2\x85|\xc2\x9b[2J|\xc2\x9f", "\\u0080|\\u0085|\\u009b[2J|\\u009f",
         "\"\\u0080|\\u0085|\\u009b[2J|\\u009f\""},
        {"a\u2028"
         "b\u2029",
         "a\\u2028b\\u2029", "\"a\\u2028b\\u2029\""},
        {"\u202a\u202b\u202c\u202d\u202e", "\\u202a\\u202b\\u202c\\u202d\\u202e",
         "\"\\u202a\\u202b\\u202c\\u202d\\u202e\""},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069", "\"\\u2066\\u2067\\u2068\\u2069\""},
        // Their neighbours are ordinary text.
        {"\xc2\xa0\u2027\u202f\u2065\u206a caf\u00e9 \U0001f600",
         "\xc2\xa0\u2027\u202f\u2065\u206a caf\u00e9 \U0001f600",
         "\"\xc2\xa0\u2027\u202f\u2065\u206a caf\u00e9 \U0001f600\""},
    };
    for (const auto& c : cases) {
        const std::string value(c.value);
        // One value passes through all three places at once: message, display field and text
        // field. Time 0 gives the 1970 prefix, and the default style adds no source file.
        const std::string line = format_log_line(
            event(LogLevel::info, "t", value, {core::log_display("d", value), core::log_field("t", value)}), 0, {});
        EXPECT_EQ(line, "1970-01-01T00:00:00.000000Z  INFO t: " + std::string(c.display) +
                            " d=" + std::string(c.display) + " t=" + std::string(c.text) + "\n")
            << c.display;
    }
}

TEST(LoggingLine, RedactionCutsEveryPathInAValueToItsLastName) {
    struct Case {
        std::string_view text, redacted;
    };
    // A path starts at a slash that follows a space, quote, bracket or equals sign, or opens the
    // text; the slash in "3/4" follows a digit and is left alone. A colon before a space ends the
    // path and is kept, but a colon inside a name belongs to it, so "/a:b/c:d" gives "c:d". A
    // closing slash is dropped before the last name is taken, and a lone "/" has no name to cut
    // to.
    const Case cases[] = {
        {"/home/ann/x.txt", "x.txt"},
        {"cannot read /home/ann/.config/settings.json: No such file", "cannot read settings.json: No such file"},
        {"Some(\"/home/ann/My Files/a.txt\")", "Some(\"My Files/a.txt\")"},
        {"from '/srv/a/b' to (/srv/c/d), [/e/f]; x=/g/h", "from 'b' to (d), [f]; x=h"},
        {"/home/ann/dir/", "dir"},
        {"/", "/"},
        // Not absolute paths: a ratio, a relative path, a URL.
        {"3/4 done in a/b, see https://example.org/a", "3/4 done in a/b, see https://example.org/a"},
        {"/a:b/c:d", "c:d"},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_paths_in_text(c.text), c.redacted) << c.text;
}

TEST(LoggingLine, UtcTimesAndDates) {
    EXPECT_EQ(utc_timestamp_text(0), "1970-01-01T00:00:00.000000Z");
    // Times before 1970 must round down. Dividing towards zero would put this microsecond into the
    // first second of 1970 instead of the last one of 1969.
    EXPECT_EQ(utc_timestamp_text(-1), "1969-12-31T23:59:59.999999Z");
    // 2000 is a leap year although it ends a century, because 400 divides it, so 29 February has
    // to exist.
    EXPECT_EQ(utc_timestamp_text(951782400000001), "2000-02-29T00:00:00.000001Z");
    // This and the next value are neighbouring milliseconds, and the date changes exactly between
    // them.
    EXPECT_EQ(utc_date_text(1797811199999), "2026-12-20");
    EXPECT_EQ(utc_date_text(1797811200000), "2026-12-21");
    EXPECT_EQ(utc_day_number(1797811200000) - utc_day_number(1797811199999), 1);
    // One day has 86400000 ms, and plain integer division of -1 by that gives 0. The day number
    // has to be floored, or the last day of 1969 would share a number with the first of 1970.
    EXPECT_EQ(utc_day_number(-1), -1);
}

TEST(LoggingLevelFilter, DirectivesByLevelAndTarget) {
    struct Case {
        std::string_view directives;
        LogLevel level;
        std::string_view target;
        bool enabled;
    };
    // A bare level is the default for all targets; name=level overrides it for that target and
    // whatever lies below it after "::". The most specific name wins, so x=off silences a child of
    // a target set to debug. Names match whole parts only: "settings" does not cover
    // "settings_store". When no bare level is given, a target that no directive names gets
    // nothing. Case and surrounding spaces do not matter.
    const Case cases[] = {
        {"error", LogLevel::error, "tervane_desktop_lib", true},
        {"error", LogLevel::warn, "tervane_desktop_lib", false},
        {"info", LogLevel::warn, "x", true},
        {"info", LogLevel::info, "x", true},
        {"info", LogLevel::debug, "x", false},
        {"debug", LogLevel::debug, "anything::below", true},
        {"debug", LogLevel::trace, "x", false},
        {"INFO", LogLevel::info, "x", true},
        {"off", LogLevel::error, "x", false},
        {"error,tervane_desktop_lib::settings_store=debug", LogLevel::debug, "tervane_desktop_lib::settings_store",
         true},
        {"error,tervane_desktop_lib::settings_store=debug", LogLevel::debug, "tervane_desktop_lib::settings_store::io",
         true},
        {"error,tervane_desktop_lib::settings_store=debug", LogLevel::info, "tervane_desktop_lib", false},
        {"error,tervane_desktop_lib::settings=debug", LogLevel::info, "tervane_desktop_lib::settings_store", false},
        {"tervane_desktop_lib=warn", LogLevel::warn, "other", false},
        {"tervane_desktop_lib=debug,tervane_desktop_lib::x=off", LogLevel::error, "tervane_desktop_lib::x", false},
        {" info , a=trace ", LogLevel::trace, "a", true},
    };
    for (const auto& c : cases) {
        auto filter = LogLevelFilter::parse(c.directives);
        // Stops the test before the empty result of a failed parse could be dereferenced below.
        ASSERT_TRUE(filter) << c.directives;
        EXPECT_EQ(filter->enabled(c.level, c.target), c.enabled) << c.directives << " " << c.target;
    }
}

TEST(LoggingLevelFilter, UnparsableTextFallsBackToInfo) {
    // The first two hold no directive at all. In the last one "info" is valid, yet one bad part
    // makes parse refuse the whole text.
    for (std::string_view text : {"", " , ", "loud", "=debug", "a=loud", "info,verbose"}) {
        EXPECT_FALSE(LogLevelFilter::parse(text)) << text;
        const auto filter = LogLevelFilter::from_setting(text);
        // Passing info and refusing debug together pin the fallback to exactly info.
        EXPECT_TRUE(filter.enabled(LogLevel::info, "x")) << text;
        EXPECT_FALSE(filter.enabled(LogLevel::debug, "x")) << text;
    }
}

TEST(LoggingLevelFilter, CheapCheckPassesWhatSomeTargetPasses) {
    // may_enable is given no target, so it can only rule a level out when every target refuses it.
    // Here debug passes because of "a", although any other target would still be refused by
    // enabled; trace passes for none.
    const auto filter = *LogLevelFilter::parse("error,a=debug");
    EXPECT_TRUE(filter.may_enable(LogLevel::debug));
    EXPECT_FALSE(filter.may_enable(LogLevel::trace));
}

}  // namespace
}  // namespace tervane::desktop
