/*
 * Checks how text is folded, how a parsed query is judged against one candidate, how dates resolve
 * and how result rows are sorted. The query tests build a candidate with file() and hand it with
 * query text to matches(), which parses the text and evaluates the tree against a fixed clock and
 * UTC offset. The ordering tests sort short lists in place and compare the joined names.
 */
#include <gtest/gtest.h>

#include "tervane/search/fold_text.hpp"
#include "tervane/search/query.hpp"
#include "tervane/search/query_evaluation.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::search {
namespace {

// 2024-03-10 (a Sunday) 00:30 local time at UTC+2.
constexpr std::int32_t kOffset = 7200;
constexpr std::int64_t kLocalMidnight = 1710021600000;  // 2024-03-10 00:00 at UTC+2
// In UTC this moment is still 9 March, 22:30, so a day taken without the offset would come out one
// too early.
constexpr std::int64_t kNow = kLocalMidnight + 30 * 60000;
constexpr std::int64_t kDay = 86400000;

bool matches(const SearchCandidate& c, std::string_view query) {
    auto node = parse_search_query(query, false);
    EXPECT_TRUE(node && *node) << query;
    return node && *node && evaluate_query(c, **node, kNow, kOffset);
}

SearchCandidate file(std::string name, std::string folder = "C:\\Users\\Me") {
    SearchCandidate c;
    c.path = folder + "\\" + name;
    c.name = std::move(name);
    c.folder = std::move(folder);
    c.kind = "other";
    return c;
}

TEST(FoldText, LowersAndStripsLatinDiacritics) {
    EXPECT_EQ(fold_text("Résumé.DOCX"), "resume.docx");
    EXPECT_EQ(fold_text("Æsop Œuvre İstanbul ŁÓDŹ"), "aesop oeuvre istanbul lodz");
    // The folding leaves ß and þ alone, so a search for strasse does not find Straße.
    EXPECT_EQ(fold_text("Straße Þór ΣΟΦΙΑ"), "straße þor σοφια");
    EXPECT_EQ(fold_text("bad\xff"), "bad\xff");
}

TEST(QueryEvaluation, TextFiltersFoldAndSearchTheirFields) {
    auto resume = file("Résumé.docx", "C:\\Work\\Projects");
    resume.tags = {"Project"};
    resume.comment = "final";
    resume.content = "quarterly numbers";
    // Only the folder contains projects, so a bare word reaches the folder while the quoted word
    // does not. tag:proj fails where tag:project holds: a tag must match whole, but comment:fin
    // needs only a part.
    struct Case {
        std::string_view query;
        bool expected;
    } cases[] = {
        {"resume", true},
        {"RESUME", true},
        {"projects", true},
        {"\"projects\"", false},
        {"proj", true},
        {"tag:proj", false},
        {"tag:project", true},
        {"quarterly", true},
        {"content:NUMBERS", true},
        {"comment:fin", true},
        {"name:sum", true},
        {"path:work/proj", true},
        {"path:\\\\", true},
        {"-final", false},
        {"final OR zzz", true},
        {"hidden:false system:no", true},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(resume, c.query), c.expected) << c.query;
    EXPECT_TRUE(matches(file("Æsop.txt"), "aesop"));
    EXPECT_FALSE(matches(file("Straße"), "strasse"));
    EXPECT_FALSE(matches(file("x"), "content:x")) << "absent content never matches";
}

TEST(QueryEvaluation, KindExtSizeAndFolderFilters) {
    auto folder = file("photos.zip");
    folder.kind = "folder";
    auto photo = file("a.JPG");
    photo.kind = "image";
    photo.extension = "JPG";
    photo.size = 2048;
    auto other = file("Makefile");
    // All filters of the query must hold together. At 2048 bytes the photo sits on the inclusive
    // upper end of 1KB..2KB, while >2048 below leaves it out.
    EXPECT_TRUE(matches(photo, "kind:file kind:media ext:jpg size:2KB size:1KB..2KB size:<=2048"));
    EXPECT_FALSE(matches(folder, "kind:file"));
    EXPECT_TRUE(matches(other, "kind:other"));
    EXPECT_FALSE(matches(photo, "kind:other"));
    EXPECT_FALSE(matches(other, "ext:jpg"));
    EXPECT_FALSE(matches(photo, "size:>2048"));

    EXPECT_TRUE(matches(file("a", "C:\\Users"), "folder:C:/Users"));
    EXPECT_TRUE(matches(file("a", "C:\\Users\\Me\\Deep"), "folder:c:\\\\users\\\\"));
    // UsersOld begins with the same letters as Users but is another folder: the prefix has to end
    // at a separator.
    EXPECT_FALSE(matches(file("a", "C:\\UsersOld"), "folder:C:/Users"));
    EXPECT_TRUE(matches(file("a", "/home/me/docs"), "folder:/home/me"));
    EXPECT_TRUE(matches(file("a", "/home"), "folder:/")) << "the root covers its tree";
}

TEST(QueryEvaluation, DatePresetsFollowTheLocalDay) {
    auto c = file("x");
    const auto at = [&](std::int64_t ms) {
        c.modified_ms = ms;
        return c;
    };
    EXPECT_TRUE(matches(at(kLocalMidnight), "modified:today"));
    EXPECT_TRUE(matches(at(kLocalMidnight + kDay - 1), "modified:today"));
    EXPECT_FALSE(matches(at(kLocalMidnight - 60000), "modified:today"));
    EXPECT_TRUE(matches(at(kLocalMidnight - 60000), "modified:yesterday"));
    // Seven days are today and the six before it, so the range opens at local midnight less 6
    // days. Thirty days likewise reach back 29.
    EXPECT_TRUE(matches(at(kLocalMidnight - 6 * kDay), "modified:last7days"));
    EXPECT_FALSE(matches(at(kLocalMidnight - 6 * kDay - 1), "modified:last7days"));
    EXPECT_TRUE(matches(at(kLocalMidnight - 29 * kDay), "modified:last30"));
    c.modified_ms.reset();
    EXPECT_FALSE(matches(c, "modified:today"));
    EXPECT_TRUE(matches(c, "NOT modified:today"));

    const DateFilter this_week = DatePreset::this_week;
    // Weeks start on Monday: for Sunday 10 March that is the 4th, six days back; a day later the
    // new week starts on the 11th itself.
    EXPECT_EQ(resolve_date_range(this_week, kNow, kOffset).start, kLocalMidnight - 6 * kDay) << "Sunday";
    EXPECT_EQ(resolve_date_range(this_week, kNow + kDay, kOffset).start, kLocalMidnight + kDay) << "Monday";
    const DateFilter this_year = DatePreset::this_year;
    EXPECT_EQ(resolve_date_range(this_year, kNow, kOffset), (ResolvedDateRange{1704060000000, 1735682400000}));
    const DateFilter day = CalendarRange{CalendarDate{2024, 3, 10}, CalendarDate{2024, 3, 10}};
    // Both calendar dates are included, so one date given twice spans a full day. The clock
    // argument of 0 shows that a fixed range ignores the present.
    EXPECT_EQ(resolve_date_range(day, 0, kOffset), (ResolvedDateRange{kLocalMidnight, kLocalMidnight + kDay}));
    c.created_ms = 0;
    EXPECT_TRUE(matches(c, "created:.."));
}

TEST(QueryEvaluation, ParsesMetadataDates) {
    EXPECT_EQ(parse_iso_date("2023:05:17 14:03:22"), 1684332202000);
    EXPECT_EQ(parse_iso_date(" 2023-05-17T14:03:22Z "), 1684332202000);
    EXPECT_EQ(parse_iso_date("2023-05-17"), 1684281600000);
    EXPECT_EQ(parse_iso_date("+970-01-01"), -31556908800000) << "a sign and three digits";
    for (auto bad : {"2023-02-30", "23-05-17", "2023-05-17 25:00:00", "2023-0é-17"})
        EXPECT_EQ(parse_iso_date(bad), std::nullopt) << bad;
}

SearchItem row(std::string name, std::uint64_t size, std::optional<std::int64_t> modified = std::nullopt) {
    SearchItem item;
    item.path = "/d/" + name;
    item.name = std::move(name);
    item.size = size;
    item.modified_ms = modified;
    return item;
}

std::string names(const std::vector<SearchItem>& rows) {
    std::string out;
    for (const auto& r : rows) out += r.name + " ";
    return out;
}

TEST(SearchOrdering, KeysDirectionsAndTieBreak) {
    std::vector<SearchItem> rows = {row("b", 10, 5), row("A", 30), row("c", 10, 1), row("É", 20, 3)};
    // b and c tie at size 10; descending order also reverses the tie-break by name, so c precedes
    // b.
    sort_search_items(rows, "size", "DESC");
    EXPECT_EQ(names(rows), "A É c b ");
    sort_search_items(rows, "modified", "asc");
    EXPECT_EQ(names(rows), "A c É b ");
    // Keys are matched by exact case, directions are not: Size falls back to the name, while Desc
    // still reverses. The word descending is not recognised and sorts ascending.
    sort_search_items(rows, "Size", "Desc");
    EXPECT_EQ(names(rows), "É c b A ");
    sort_search_items(rows, "name", "descending");
    EXPECT_EQ(names(rows), "A b c É ");
    EXPECT_LT(compare_search_items(row("b", 1), row("a", 1), "size", true), 0) << "the tie-break reverses too";

    std::vector<SearchItem> folders = {row("x", 1), row("y", 1), row("z", 1)};
    folders[0].folder = "/Zeta";
    folders[1].folder = "/Ärger";
    folders[2].folder = "/beta";
    // The folders decide here, since the paths /d/x, /d/y and /d/z would give x y z. By raw bytes
    // /Zeta would come first.
    sort_search_items(folders, "path", "asc");
    EXPECT_EQ(names(folders), "y z x ");
}

}  // namespace
}  // namespace tervane::search
