/*
 * Checks the text side of a Trash entry without touching the disk: reading and writing the
 * metadata group, escaping paths, and turning deletion dates into epoch milliseconds and back.
 * Tables of cases drive the parsing, path and local-time tests. Date conversions take their offset
 * from the clock passed in, which is the system clock under a fixed TZ or a ManualClock with a
 * given offset.
 */
#include "tervane/ops/trash_info.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tervane::ops {
namespace {

struct ParseCase {
    std::string_view text;
    TrashInfo expected;
};

// The first of two equal keys wins, and Path keeps its escapes, since decoding is a separate step.
// In the last row the line without "=" is skipped and does not count as the first Path, so the
// result is an empty string, not nullopt.
const ParseCase kParse[] = {
    {"[Trash Info]\nPath=/home/u/a%20b.txt\nDeletionDate=2024-01-15T10:00:00\n",
     {"/home/u/a%20b.txt", "2024-01-15T10:00:00"}},
    // Written by other programs: CR LF, blanks around "=", comments, keys in any order.
    {"[Trash Info]\r\n# note\r\nDeletionDate = 2024-01-15T10:00:00\r\nPath = x\r\n", {"x", "2024-01-15T10:00:00"}},
    {"[Trash Info]\nPath=first\nPath=second\n", {"first", std::nullopt}},
    {"[Trash Info]\nDeletionDate=2024-01-15T10:00:00", {std::nullopt, "2024-01-15T10:00:00"}},
    // Keys of other groups, or before any group, do not count.
    {"Path=/loose\n[Other]\nPath=/other\n[Trash Info]\nDeletionDate=d\n", {std::nullopt, "d"}},
    {"[Trash Info]\n[Other]\nPath=/other\n", {}},
    {"[trash info]\nPath=/case\n", {}},
    {"", {}},
    {"[Trash Info]\nPath\nPath=\n", {"", std::nullopt}},
};

TEST(TrashInfo, ParsesOnlyTheTrashInfoGroup) {
    for (const auto& c : kParse) EXPECT_EQ(parse_trash_info(c.text), c.expected) << c.text;
}

TEST(TrashInfo, WritesTheGroupAndBothKeys) {
    EXPECT_EQ(trash_info_text("/a%20b", "2024-01-15T10:00:00"),
              "[Trash Info]\nPath=/a%20b\nDeletionDate=2024-01-15T10:00:00\n");
}

struct PathCase {
    std::string_view path, encoded;
};

const PathCase kPaths[] = {
    {"/home/u/a b%c.txt", "/home/u/a%20b%25c.txt"},
    {"/home/u/x=y#z?&+;", "/home/u/x%3Dy%23z%3F%26%2B%3B"},
    {"/home/u/\xC3\xA9t\xC3\xA9", "/home/u/%C3%A9t%C3%A9"},
    {"/home/u/line\nfeed", "/home/u/line%0Afeed"},
    {"rel/a b", "rel/a%20b"},
    {"plain-name_1.~:x", "plain-name_1.~:x"},
    // A name on this host is bytes, UTF-8 or not.
    {"/home/u/bad\xFF\xFE", "/home/u/bad%FF%FE"},
};

// Both directions must match exactly, so rows hold only the spelling the encoder writes:
// upper-case hex, with "/" left as it is.
TEST(TrashInfo, PathsRoundTripThroughTheirEscapes) {
    for (const auto& c : kPaths) {
        EXPECT_EQ(encode_trash_path(c.path), c.encoded) << c.path;
        EXPECT_EQ(decode_trash_path(c.encoded), std::string(c.path)) << c.encoded;
    }
}

TEST(TrashInfo, DecodingRefusesBrokenOrUnsafeText) {
    // Lower-case escapes and unescaped blanks from other writers are read.
    EXPECT_EQ(decode_trash_path("/a%2fb c"), "/a/b c");
    // An empty text, a cut-off escape, non-hex digits and an escaped NUL each refuse the whole
    // path; no partly decoded result is returned.
    for (std::string_view bad : {"", "/a%2", "/a%zz", "a%00b", "%"})
        EXPECT_EQ(decode_trash_path(bad), std::nullopt) << bad;
}

// Central European time, without relying on installed zone files.
class BerlinTime : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. TZ
        // belongs to the whole process, so TearDown must put it back for later tests.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    void TearDown() override {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    core::SystemClock clock_;

private:
    std::optional<std::string> saved_;
};

struct DateCase {
    std::string_view local;
    std::int64_t epoch_ms;
};

// 10:00 at UTC+1 is 09:00 UTC, which is 1705309200 seconds. In the last row the local year is 2000
// while UTC is still at 1999-12-31T23:59:59.
const DateCase kBerlinDates[] = {
    {"2024-01-15T10:00:00", 1705309200000},  // winter, UTC+1
    {"2024-07-15T10:00:00", 1721030400000},  // summer, UTC+2
    {"2000-01-01T00:59:59", 946684799000},
};

TEST_F(BerlinTime, DeletionDatesAreLocalTimeBothWays) {
    for (const auto& c : kBerlinDates) {
        EXPECT_EQ(format_deletion_date(c.epoch_ms, clock_), c.local) << c.local;
        EXPECT_EQ(parse_deletion_date(c.local, clock_), c.epoch_ms) << c.local;
    }
    // Milliseconds are dropped, never rounded up.
    EXPECT_EQ(format_deletion_date(1705309200999, clock_), "2024-01-15T10:00:00");
}

TEST(TrashInfo, DeletionDatesFollowTheClocksOffset) {
    const core::ManualClock clock(0, -5 * 3600);
    EXPECT_EQ(format_deletion_date(1705309200000, clock), "2024-01-15T04:00:00");
    EXPECT_EQ(parse_deletion_date("2024-01-15T04:00:00", clock), 1705309200000);
    // One millisecond before the epoch rounds down to the previous second; cutting towards zero
    // would give 1970-01-01T00:00:00.
    EXPECT_EQ(format_deletion_date(-1, core::ManualClock()), "1969-12-31T23:59:59");
}

TEST(TrashInfo, MalformedDeletionDatesAreUnknown) {
    const core::ManualClock clock;
    // Shape and range are both checked: February 30 is well formed but no real day, and second 60
    // is refused too.
    for (std::string_view bad :
         {"", "2024-01-15", "2024-01-15 10:00:00", "2024-01-15T10:00", "2024-01-15T10:00:00Z", "2024-02-30T10:00:00",
          "2024-13-01T10:00:00", "2024-01-15T24:00:00", "2024-01-15T10:60:00", "2024-01-15T10:00:60",
          "20x4-01-15T10:00:00", "2024/01/15T10:00:00"})
        EXPECT_EQ(parse_deletion_date(bad, clock), std::nullopt) << bad;
}

}  // namespace
}  // namespace tervane::ops
