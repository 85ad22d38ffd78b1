/*
 * Checks the naming rules for index rows and how those rows are written to a real database. The
 * first tests are tables over pure functions: kind, extension, file name, parent folder and the
 * tags' JSON form. The fixture then opens a store in a temporary directory, writes records through
 * the single and batch writers, and reads both `files` and `files_fts` back with SQL, since the
 * two must stay in step.
 */
#include <gtest/gtest.h>

#include "tervane/search/index_file_record.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

using core::PathDialect;

// A folder is a folder whatever its name. Next the extension decides, so x.jpg is an image even
// with a text type, and the media type counts only when the extension says nothing, as for
// data.bin. The name .py still counts as code, although lower_extension finds no extension in a
// name like .gitignore.
TEST(IndexFileNames, KindsExtensionsAndPathParts) {
    struct KindCase {
        std::string_view name;
        std::optional<std::string> mime;
        bool folder;
        std::string_view kind;
    } kinds[] = {
        {"photos.zip", std::nullopt, true, "folder"},   {"Report.PDF", std::nullopt, false, "document"},
        {"Makefile", std::nullopt, false, "other"},     {"data.bin", "image/png", false, "image"},
        {"notes", "text/plain", false, "text"},         {"x.jpg", "text/plain", false, "image"},
        {"a.verylongext", "video/mp4", false, "video"}, {".py", std::nullopt, false, "code"},
        {"a.", "application/pdf", false, "other"},
    };
    for (const auto& c : kinds) EXPECT_EQ(kind_for_extension(c.name, c.mime, c.folder), c.kind) << c.name;

    EXPECT_EQ(lower_extension("report.PDF"), "pdf");
    EXPECT_EQ(lower_extension(".gitignore"), "");
    EXPECT_EQ(lower_extension("archive."), "");
    EXPECT_EQ(lower_extension("a.b.TXT"), "txt");
    // Sixteen characters are the longest extension accepted; with seventeen the name counts as
    // having none.
    EXPECT_EQ(lower_extension("a.0123456789abcdef"), "0123456789abcdef");
    EXPECT_EQ(lower_extension("a.0123456789abcdefg"), "");

    // A trailing separator is ignored, so a folder path still gives its own name.
    EXPECT_EQ(path_file_name("C:\\Users\\Me\\", PathDialect::windows), "Me");
    EXPECT_EQ(path_file_name("notes.txt", PathDialect::windows), "notes.txt");
    EXPECT_EQ(path_file_name("/home/me/a\\b"), "a\\b") << "a backslash is part of a host name";
    struct ParentCase {
        std::string_view path, parent;
        PathDialect dialect;
    } parents[] = {
        {"C:\\Users\\Me\\file.txt", "C:\\Users\\Me", PathDialect::windows},
        {"C:\\file.txt", "C:", PathDialect::windows},
        {"\\\\server\\share\\a", "\\\\server\\share", PathDialect::windows},
        {"C:", "C:\\", PathDialect::windows},
        {"C:\\", "C:\\", PathDialect::windows},
        {"\\", "/", PathDialect::windows},
        {"", "", PathDialect::windows},
        {"name", "", PathDialect::windows},
        {"/", "/", PathDialect::posix},
        {"/home/me/file.txt", "/home/me", PathDialect::posix},
        {"/home", "/", PathDialect::posix},
        {"/home/me/a\\b", "/home/me", PathDialect::posix},
    };
    // A root is its own parent, and a bare name has an empty one. The bare drive C: answers C:\,
    // while a file directly under the drive answers C: without the separator.
    for (const auto& c : parents) EXPECT_EQ(path_parent_folder(c.path, c.dialect), c.parent) << c.path;
}

TEST(IndexFileNames, TagsJsonIsOneArrayOfStrings) {
    EXPECT_EQ(parse_tags_json(" [\"a\",\"b\"] ").value(), (std::vector<std::string>{"a", "b"}));
    // Elements that are not strings, text after the array and a missing bracket are all refused,
    // as is an empty text; only white space around the array is allowed.
    for (auto bad : {"", "[1]", "{}", "[\"a\"] x", "[\"a\""}) EXPECT_FALSE(parse_tags_json(bad)) << bad;
}

class IndexFileRecordTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = open_index_store(temp_.path() / "index.db").value(); }

    // The key is copied from `path` before the move empties it, and the folder is worked out from
    // r.path afterwards, so these lines must keep their order.
    static IndexFileRecord record(std::string path, std::string name) {
        IndexFileRecord r;
        r.location_key = "/data";
        r.identity_key = path;
        r.path = std::move(path);
        r.name = std::move(name);
        r.folder = path_parent_folder(r.path);
        r.kind = "text";
        r.tags = {"Wörk", "2024"};
        return r;
    }
    // Takes the store's lock itself, so the tests close the block that holds their own lock before
    // they call it.
    std::string query(std::string_view sql) {
        auto locked = store_->lock();
        return locked.db().query_text(sql).value().value_or("<none>");
    }

    test_support::TempDir temp_{"tervane-records"};
    core::ManualClock clock_{1000};
    std::shared_ptr<IndexStore> store_;
};

TEST_F(IndexFileRecordTest, RewritingAPathKeepsItsIdAndRefreshesTheFullText) {
    ASSERT_TRUE(store_->fts_available());
    auto first = record("/data/Äpfel.txt", "Äpfel.txt");
    std::int64_t id = 0;
    {
        auto locked = store_->lock();
        id = upsert_index_file(locked.db(), first, true, clock_).value();
    }
    // No content was set, so the row counts as not indexed. The rewrite below sets an empty text,
    // which counts as indexed content and turns the flag to 1.
    EXPECT_EQ(query("SELECT content_indexed || ':' || ifnull(content_text, 'NULL') FROM files"), "0:NULL");
    EXPECT_EQ(query("SELECT tags_json FROM files"), "[\"Wörk\",\"2024\"]");
    // The full-text row holds folded text, lower case and without accents, while the JSON above
    // keeps the tags as given.
    EXPECT_EQ(query("SELECT name || '|' || tags || '|' || content FROM files_fts"), "apfel.txt|work 2024|");

    auto second = first;
    second.name = "Renamed.TXT";
    second.content_text = "";
    clock_.set(2000);
    {
        auto locked = store_->lock();
        // The same path must give the same id, because the full-text row is tied to the file by
        // rowid, as checked below.
        EXPECT_EQ(upsert_index_file(locked.db(), second, true, clock_).value(), id);
    }
    EXPECT_EQ(query("SELECT COUNT(*) || ':' || name || ':' || content_indexed || ':' || indexed_at FROM files"),
              "1:Renamed.TXT:1:2000");
    EXPECT_EQ(query("SELECT rowid || ':' || name FROM files_fts"), std::to_string(id) + ":renamed.txt");
}

TEST_F(IndexFileRecordTest, ABatchIsAllOrNothing) {
    {
        auto locked = store_->lock();
        // Makes the third record of the batch fail inside SQLite, after two good ones have gone
        // in, so the zero count below can only come from undoing those two.
        ASSERT_TRUE(
            locked.db().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON files WHEN NEW.name = 'bad' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto failed = write_index_batch(*store_, {record("/data/a", "a"), record("/data/b", "b"), record("/data/c", "bad")},
                                    clock_);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "The search index operation failed.");
    EXPECT_EQ(failed.error().detail, "refused");
    EXPECT_EQ(query("SELECT COUNT(*) FROM files"), "0");
    EXPECT_EQ(write_index_batch(*store_, {record("/data/a", "a"), record("/data/b", "b")}, clock_).value(), 2u);
    // Two rows and no more: the refused batch left nothing behind in the full-text table either.
    EXPECT_EQ(query("SELECT COUNT(*) FROM files_fts"), "2");
}

}  // namespace
}  // namespace tervane::search
