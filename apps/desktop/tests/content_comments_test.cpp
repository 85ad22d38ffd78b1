// Comments on items and the customisations of folders, as content.db keeps them.

#include <gtest/gtest.h>

#include "content/comments.hpp"
#include "content/folder_customization_command.hpp"
#include "content_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

using core::ErrorCode;
using tervane::test_support::write_file;

// Sets comments through the real call with portable sync off, and reads the rows back ordered by
// path, so that the expected lists do not depend on the order of writing.
class CommentTest : public testing::ContentTest {
protected:
    std::uint64_t comment_on(const std::vector<std::string>& paths, const std::string& text) {
        return set_comments(*store_, *settings(false), paths, text).value();
    }
    std::vector<std::string> stored() {
        return rows("SELECT identity_key, path, comments FROM file_properties ORDER BY path");
    }
    // Worked out from the file as it is now, so a test has to keep the value before it puts
    // another file at that path.
    std::string identity(const std::string& item) { return file_identity_key(store_->files(), item).key; }
};

TEST_F(CommentTest, OneTextOnManyPathsStoredClearedAndReplaced) {
    // Rows written after the files' birth belong to them.
    clock_->set(core::system_clock()->now_epoch_ms() + 1000);
    const auto a = path("a.txt"), b = path("b.txt");
    write_file(a, "a");
    write_file(b, "b");
    EXPECT_EQ(comment_on({}, "x"), 0u);
    // The count is of the paths given, 3 with a named twice, while only two rows are stored.
    // Trimming takes the outer blanks and leaves the line break and the space inside.
    EXPECT_EQ(comment_on({a, b, a}, "  keep\n inner  "), 3u);
    EXPECT_EQ(stored(), (std::vector<std::string>{identity(a) + "|" + a + "|keep\n inner",
                                                  identity(b) + "|" + b + "|keep\n inner"}));

    // Replaced by another file at the same path: the old identity's row goes.
    const auto old_identity = identity(a);
    // Both files exist before the rename, so the new one cannot have been given the old one's
    // inode number.
    write_file(path("fresh"), "new");
    std::filesystem::rename(path("fresh"), a);
    ASSERT_NE(identity(a), old_identity);
    comment_on({a}, "new one");
    EXPECT_EQ(rows("SELECT identity_key, comments FROM file_properties WHERE path = '" + a + "'"),
              std::vector<std::string>{identity(a) + "|new one"});

    // Moved without the follow-up: found by identity, the row takes the new path.
    const auto moved = path("moved.txt");
    std::filesystem::rename(b, moved);
    comment_on({moved}, "moved");
    EXPECT_EQ(rows("SELECT path, comments FROM file_properties WHERE identity_key = '" + identity(moved) + "'"),
              std::vector<std::string>{moved + "|moved"});

    // Clearing removes the identity's row and every row of the path key.
    comment("other-identity", a, "stale");
    // A text of nothing but blanks trims to empty, and so clears.
    comment_on({a, moved}, " \n\t ");
    EXPECT_TRUE(stored().empty());
}

// The scripted status carries the time kContentNow + 10, while the fixture stamps its comment row
// with 1. The row has the new file's identity but is older than the file, so it belongs to the one
// that had the inode before, and clearing must leave it.
TEST_F(CommentTest, ClearingLeavesAReusedInodesEarlierRow) {
    auto files = std::make_shared<testing::ScriptedFiles>();
    open(files);
    files->statuses[path("new")] = ItemStatus{3, 9, testing::kContentNow + 10, false};
    comment(file_identity_key(*files, path("new")).key, path("gone"), "the gone file's");
    comment_on({path("new")}, "");
    EXPECT_EQ(rows("SELECT path FROM file_properties"), std::vector<std::string>{path("gone")});
}

TEST_F(CommentTest, FolderCustomizations) {
    struct Case {
        std::string what;
        std::optional<std::string> color, label, icon;
        std::string answer;  // the JSON answered, or the error code's name
        std::vector<std::string> row;
    };
    // ß takes two bytes in UTF-8, so wide64 is 128 bytes long and still accepted: the limit of 64
    // counts letters, not bytes.
    std::string wide64, wide65;
    for (int i = 0; i < 64; ++i) wide64 += "ß";
    wide65 = wide64 + "ß";
    // The cases run in order on one row, that of /f. An accepted call replaces all three fields
    // and empties those not given; a refused call leaves the row as it was, so the refusals expect
    // what the case of 64 letters stored. Moving a case changes what the ones after it must
    // expect.
    const Case cases[] = {
        {"colour trimmed, case kept",
         " #AbC123 ",
         std::nullopt,
         std::nullopt,
         R"({"color":"#AbC123"})",
         {"/f|#AbC123||"}},
        {"a label clears the colour", std::nullopt, "Work", std::nullopt, R"({"label":"Work"})", {"/f||Work|"}},
        {"only an icon", std::nullopt, " ", "★", R"({"icon":"★"})", {"/f|||★"}},
        {"64 wide letters",
         "#000000",
         wide64,
         "x",
         R"({"color":"#000000","label":")" + wide64 + R"(","icon":"x"})",
         {"/f|#000000|" + wide64 + "|x"}},
        {"65 wide letters", std::nullopt, wide65, std::nullopt, "NAME_TOO_LONG", {"/f|#000000|" + wide64 + "|x"}},
        {"six characters", "#abcde", std::nullopt, std::nullopt, "INVALID_INPUT", {"/f|#000000|" + wide64 + "|x"}},
        {"no hash", "1abcdef", std::nullopt, std::nullopt, "INVALID_INPUT", {"/f|#000000|" + wide64 + "|x"}},
        {"beyond f, colour before label",
         "#abcdeg",
         wide65,
         std::nullopt,
         "INVALID_INPUT",
         {"/f|#000000|" + wide64 + "|x"}},
        {"all blank: removed", " ", "\t", std::nullopt, "{}", {}},
        {"removing again is no error", std::nullopt, std::nullopt, std::nullopt, "{}", {}},
    };
    for (const auto& c : cases) {
        const auto answer = set_folder_customization(*store_, "/f", c.color, c.label, c.icon);
        EXPECT_EQ(answer ? core::json::to_compact(*answer) : std::string(core::error_code_name(answer.error().code)),
                  c.answer)
            << c.what;
        EXPECT_EQ(rows("SELECT path, color, label, icon FROM folder_customizations"), c.row) << c.what;
    }
    // Two spellings of one key address one row, which keeps the latest spelling.
    ASSERT_TRUE(set_folder_customization(*store_, "/d//e/", "#111111", std::nullopt, std::nullopt));
    ASSERT_TRUE(set_folder_customization(*store_, "/d/e", std::nullopt, "L", std::nullopt));
    // The second call gave no colour, so #111111 is gone and that column is empty.
    EXPECT_EQ(rows("SELECT path_key, path, color, label FROM folder_customizations"),
              std::vector<std::string>{"/d/e|/d/e||L"});
    EXPECT_FALSE(std::filesystem::exists("/d")) << "nothing is written into the folder";
}

}  // namespace
}  // namespace tervane::desktop
