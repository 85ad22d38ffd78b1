// The tag export document written and read back, and the rules of its import.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "content/tag_export_document.hpp"
#include "content/tag_rules.hpp"
#include "content/tag_transfer.hpp"
#include "content_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using tervane::test_support::read_file;
using tervane::test_support::write_file;

// The real file system, except that putting the new file in place fails.
class FailingRename final : public core::FileWriter {
public:
    core::Result<void> create_directories(const fs::path& folder) override {
        return core::local_file_writer().create_directories(folder);
    }
    // The temporary file is really written, so when the replacement fails there is something on
    // disk that the export has to clear away.
    core::Result<fs::path> write_temporary(const fs::path& target, std::string_view content,
                                           core::Flush flush) override {
        return core::local_file_writer().write_temporary(target, content, flush);
    }
    // Touches neither path, so the target still holds its old content when the error is returned.
    core::Result<void> replace_file(const fs::path&, const fs::path&) override {
        return core::fail(ErrorCode::DiskFull, "no room");
    }
    core::Result<void> rename_without_replacing(const fs::path& from, const fs::path& to) override {
        return core::local_file_writer().rename_without_replacing(from, to);
    }
    // Must work for real: the test counts the files left in the folder, and a removal that did
    // nothing would leave the temporary file there.
    void remove_file(const fs::path& file) noexcept override { core::local_file_writer().remove_file(file); }
};

class TransferTest : public testing::ContentTest {
protected:
    // Just the config folder is set, as the place of the default document tags-export.json.
    core::AppDirectories dirs() const {
        core::AppDirectories dirs;
        dirs.config = dir_ / "config";
        return dirs;
    }
    // Each call overwrites in.json, so summaries in these tests name the same path whichever
    // document was imported.
    core::Result<TagTransferSummary> import(const std::string& text) {
        write_file(path("in.json"), text);
        return import_tags(*store_, dirs(), path("in.json"));
    }
    // Every row of the tables an import writes.
    std::vector<std::string> everything() {
        // Rows of three tables go into one list, each table in a fixed order, so two snapshots can
        // be compared with a single equality. Times are included for assignments and comments.
        auto all = rows("SELECT id, name, color, builtin, sort_order FROM tags ORDER BY id");
        for (auto& row : rows("SELECT identity_key, path_key, path, tag_id, updated_at FROM file_tags ORDER BY 1, 4"))
            all.push_back(row);
        for (auto& row : rows("SELECT identity_key, path, comments, updated_at FROM file_properties ORDER BY 1"))
            all.push_back(row);
        return all;
    }
};

TEST_F(TransferTest, EmptyStoreExportGolden) {
    // The built-in tags are ordinary rows and would be exported, so they have to go for an empty
    // document.
    exec("DELETE FROM tags");
    // Without a path the export goes to tags-export.json in the config folder.
    const auto summary = export_tags(*store_, dirs(), std::nullopt).value();
    const auto file = dir_ / "config" / "tags-export.json";
    EXPECT_EQ(summary, (TagTransferSummary{file.string(), 0, 0, 0, 0}));
    EXPECT_EQ(core::json::to_compact(summary),
              R"({"path":")" + file.string() + R"(","tags":0,"assignments":0,"comments":0,"skipped":0})");
    // The layout is fixed to the byte: two spaces of indentation, empty lists as [] on one line
    // and no newline at the end. The time comes from the test's clock.
    EXPECT_EQ(read_file(file),
              "{\n  \"version\": 1,\n  \"exportedAtMs\": 1700000000000,\n  \"tags\": [],\n  \"assignments\": [],\n"
              "  \"comments\": []\n}");
}

TEST_F(TransferTest, ExportGoldenOrdersTagsByIdBytes) {
    exec("DELETE FROM tags WHERE id NOT IN ('blue', 'red')");
    // The ids are chosen to sort around the built-ins: 0aaaaaaa, blue, c0ffee00, red. They are
    // added in another order, so neither insertion nor sort order could give the expected list.
    add_tag("c0ffee00-0000-4000-8000-000000000001", "Café \"q\"");
    add_tag("0aaaaaaa-0000-4000-8000-000000000002", "Zero");
    // Assignments come out by path: /a is first although it is added second and its key "path:/a"
    // sorts after "ntfs:1:2".
    tag("ntfs:1:2", "/b/Äpfel", "red");
    tag("path:/a", "/a", "blue");
    comment("ntfs:1:2", "/b/Äpfel", "line\nnext\ttab");
    // An empty comment is left out of the document. It counts neither as a comment nor as skipped
    // in the summary.
    comment("ntfs:9:9", "/empty", "");
    const auto target = path("out/deeper/tags.json");
    // The spaces and newline around the path are trimmed, and the missing folders out/deeper are
    // created.
    const auto summary = export_tags(*store_, dirs(), "  " + target + " \n").value();
    EXPECT_EQ(summary, (TagTransferSummary{target, 4, 2, 1, 0}));
    // Letters outside ASCII are written as they are, while quotes, newlines and tabs are escaped.
    // Comments carry a path but no identityKey, unlike assignments.
    EXPECT_EQ(read_file(target), R"({
  "version": 1,
  "exportedAtMs": 1700000000000,
  "tags": [
    {
      "id": "0aaaaaaa-0000-4000-8000-000000000002",
      "name": "Zero",
      "color": "#000000",
      "builtin": false
    },
    {
      "id": "blue",
      "name": "Blue",
      "color": "#007aff",
      "builtin": true
    },
    {
      "id": "c0ffee00-0000-4000-8000-000000000001",
      "name": "Café \"q\"",
      "color": "#000000",
      "builtin": false
    },
    {
      "id": "red",
      "name": "Red",
      "color": "#ff3b30",
      "builtin": true
    }
  ],
  "assignments": [
    {
      "identityKey": "path:/a",
      "path": "/a",
      "tagId": "blue"
    },
    {
      "identityKey": "ntfs:1:2",
      "path": "/b/Äpfel",
      "tagId": "red"
    }
  ],
  "comments": [
    {
      "path": "/b/Äpfel",
      "comments": "line\nnext\ttab"
    }
  ]
})");
}

TEST_F(TransferTest, FailedExportLeavesTheOldFileWholeAndNoDebris) {
    const auto target = path("keep/tags.json");
    fs::create_directories(path("keep"));
    write_file(target, "old");
    // An unusual mode, so that the check further down can tell kept permissions from the default
    // ones of a newly created file.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    FailingRename failing;
    const auto failed = export_tags_to(*store_, target, failing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(read_file(target), "old");
    // The single entry is the old document itself, so the temporary file was removed after the
    // failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("keep")), fs::directory_iterator()), 1);

    ASSERT_TRUE(export_tags_to(*store_, target, core::local_file_writer()));
    EXPECT_TRUE(read_file(target).starts_with("{\n  \"version\": 1,"));
    // The document is replaced by a new file, which would have its own mode if the old bits were
    // not carried over.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640)) << "permission bits kept";

    fs::create_directories(path("folder.json"));
    EXPECT_FALSE(export_tags(*store_, dirs(), path("folder.json"))) << "a folder is no document";
}

TEST_F(TransferTest, ImportRules) {
    // Present: the built-ins and "work" (ASCII case differs from the document's "WORK").
    add_tag("work-id", "work");
    write_file(path("exists.txt"), "x");
    // The identity the file has on this machine. The document names it as "ntfs:old:1", and the
    // import is expected to store this one instead.
    const auto here = file_identity_key(store_->files(), path("exists.txt")).key;
    // One document for all the matching rules: a tag new to the store, one found by name, one
    // found by id, one that repeats the name of a tag added just before it, and one plain new tag.
    // The assignments cover a file that exists, one that does not, and a tag that is unknown.
    const std::string document = R"({"version": 1, "exportedAtMs": -5, "extra": {"x": [1]},
      "tags": [
        {"id": "new-id", "name": "  Fresh ", "color": "#ABCDEF", "builtin": true, "other": 1},
        {"id": "doc-work", "name": "WORK", "color": "#010203"},
        {"id": "red", "name": "Renamed", "color": " #0A0B0C "},
        {"id": "second", "name": "fresh", "color": "#000000"},
        {"id": "plain", "name": "Plain", "color": "#222222"}
      ],
      "assignments": [
        {"identityKey": "ntfs:old:1", "path": ")" +
                                 path("exists.txt") + R"(", "tagId": "new-id"},
        {"identityKey": "ntfs:gone:2", "path": "/gone/file", "tagId": "doc-work"},
        {"identityKey": "ntfs:gone:3", "path": "/gone/file", "tagId": "nosuch"}
      ],
      "comments": [{"path": "/gone/file", "comments": ""}, {"path": "/c", "comments": " kept as is "}]})";
    const auto summary = import(document).value();
    // All 5 document tags are counted, also "second", which ended up in another tag. Two
    // assignments are stored, and the one for "nosuch" is skipped without refusing the document.
    EXPECT_EQ(summary, (TagTransferSummary{path("in.json"), 5, 2, 2, 1}));
    EXPECT_EQ(
        rows("SELECT id, name, color, builtin, sort_order FROM tags WHERE sort_order > 6 OR id IN ('red', 'work-id') "
             "ORDER BY sort_order, id"),
        (std::vector<std::string>{
            "red|Red|#0a0b0c|1|0",       // found by id: recoloured as create_tag takes it, its name kept
            "work-id|work|#010203|0|0",  // found by name in ASCII case: recoloured, id and name kept
            "new-id|Fresh|#000000|1|7",  // new, trimmed, built-in as the document says; "fresh" recoloured it
            "plain|Plain|#222222|0|8",   // new tags follow in document order
        }));
    // A tag matched by name gets no row under the document's id.
    EXPECT_TRUE(rows("SELECT * FROM tags WHERE id IN ('second', 'doc-work')").empty());
    // The existing file takes its current identity. For /gone/file there is nothing to look up, so
    // the document's key is kept.
    EXPECT_EQ(rows("SELECT identity_key, path_key, path, tag_id FROM file_tags ORDER BY tag_id"),
              (std::vector<std::string>{here + "|" + path("exists.txt") + "|" + path("exists.txt") + "|new-id",
                                        // The document's id of a tag found by name stands for the found tag.
                                        "ntfs:gone:2|/gone/file|/gone/file|work-id"}));
    // Comments come without an identity, so for missing files the key is built from the path. The
    // text is stored as given: the spaces stay, and an empty comment still gets a row.
    EXPECT_EQ(rows("SELECT identity_key, path, comments FROM file_properties ORDER BY path"),
              (std::vector<std::string>{"path:/c|/c| kept as is ", "path:/gone/file|/gone/file|"}));
    // One resync covers the whole import, however many rows it wrote.
    EXPECT_EQ(index_->calls, std::vector<std::string>{"resync"});
    EXPECT_FALSE(index_->called_under_lock);

    // The same document again: the same rows, renewed.
    const auto kept = [&] {
        // Leaves out updated_at, the one column that the second import is expected to change.
        auto all = rows("SELECT id, name, color, builtin, sort_order FROM tags ORDER BY id");
        for (auto& row : rows("SELECT identity_key, path, tag_id FROM file_tags ORDER BY 1, 3")) all.push_back(row);
        for (auto& row : rows("SELECT identity_key, path, comments FROM file_properties ORDER BY 1"))
            all.push_back(row);
        return all;
    };
    const auto before = kept();
    clock_->advance_ms(1);
    ASSERT_TRUE(import(document));
    EXPECT_EQ(kept(), before);
    // A single distinct value, 1 ms later, shows that both assignments were written again and not
    // passed over as already present.
    EXPECT_EQ(rows("SELECT DISTINCT updated_at FROM file_tags"),
              std::vector<std::string>{std::to_string(testing::kContentNow + 1)});
}

TEST_F(TransferTest, RefusedDocumentsChangeNothing) {
    add_tag("work-id", "work");
    // Gives the store an own tag and an assignment, so that an import that cleared or replaced
    // rows before failing would be noticed.
    tag("ntfs:1:1", "/a", "work-id");
    const auto before = everything();
    const std::string valid_tail = R"("tags": [], "assignments": [])";
    struct Case {
        std::string text;
        ErrorCode code;
        std::string detail;  // a part of it
        // The default fits the cases where the text cannot be read as an export document. Cases
        // that are read but break a rule name their own message.
        std::string_view message = kTagExportNotJson;
    };
    // Builds a well-formed document around the given elements, so that the fault lies in a tag or
    // assignment and not in the JSON.
    const auto with_tags = [](std::string_view tags, std::string_view assignments = "") {
        return R"({"version": 1, "exportedAtMs": 0, "tags": [)" + std::string(tags) + R"(], "assignments": [)" +
               std::string(assignments) + "]}";
    };
    // A valid tag placed before the faulty entry. If tags were stored as they were read, this one
    // would remain after the refusal.
    const std::string tag_n = R"({"id": "n", "name": "New", "color": "#000000"})";
    // The first group fails while the text is read, and detail gives the place or the field. The
    // version must fit 32 unsigned bits: 4294967296 is one too large, and -1 is out of range. An
    // array in place of an object is refused for the document and for its tags. The later groups
    // are readable and fail on the rules.
    const Case cases[] = {
        {"", ErrorCode::InvalidInput, "line 1"},
        {R"({"version": 1, "exportedAtMs": 0, )" + valid_tail + "} x", ErrorCode::InvalidInput, "line 1 column"},
        {R"({"version": 1, "version": 1, "exportedAtMs": 0, )" + valid_tail + "}", ErrorCode::InvalidInput,
         "duplicate"},
        {R"({"version": 4294967296, "exportedAtMs": 0, )" + valid_tail + "}", ErrorCode::InvalidInput, "line 1 column"},
        {R"({"version": -1, "exportedAtMs": 0, )" + valid_tail + "}", ErrorCode::InvalidInput, "u32"},
        {R"({"exportedAtMs": 0, )" + valid_tail + "}", ErrorCode::InvalidInput, "missing field `version`"},
        {R"({"version": 1, )" + valid_tail + "}", ErrorCode::InvalidInput, "missing field `exportedAtMs`"},
        {R"({"version": 1, "exportedAtMs": 0, )" + valid_tail + R"(, "comments": {}})", ErrorCode::InvalidInput,
         "sequence"},
        {"[1, 0, [], []]", ErrorCode::InvalidInput, "struct TagExportBundle"},
        {"{\"version\": 1, \"exportedAtMs\": 0,\n \"tags\": [\n  [\"a\", \"A\", \"#000000\"]], \"assignments\": []}",
         ErrorCode::InvalidInput, "line 3 column 3"},
        {"{\"version\": 1, \"exportedAtMs\": 0, \"tags\": [],\n \"assignments\": [{\"path\": \"/p\", \"tagId\": "
         "\"red\"}]}",
         ErrorCode::InvalidInput, "missing field `identityKey` at line 2 column 18"},
        {"{\"version\": 1, \"exportedAtMs\": 0, \"tags\": [{\"id\": \"x\", \"name\": \"\xff\", \"color\": "
         "\"#000000\"}], "
         "\"assignments\": []}",
         ErrorCode::InvalidInput, "line 1"},
        {R"({"version": 1, "exportedAtMs": 0, "tags": [{"id": "x", "name": "X", "color": "#000000", "builtin": "yes"}], "assignments": []})",
         ErrorCode::InvalidInput, "bool"},
        // Valid documents whose second tag has a blank name: the first is not kept either.
        {R"({"version": 1, "exportedAtMs": 0, "tags": [{"id": "n", "name": "New", "color": "#000000"},
            {"id": "b", "name": " ", "color": "#000000"}], "assignments": [{"identityKey": "k", "path": "/p", "tagId": "n"}]})",
         ErrorCode::NameInvalid, "tag id \"b\"", kTagNameRequired},
        // The rules of create_tag hold for every document tag, and only this program's version is read.
        {R"({"version": 2, "exportedAtMs": 0, )" + valid_tail + "}", ErrorCode::InvalidInput, "version 2",
         kTagExportVersionUnknown},
        {R"({"version": 0, "exportedAtMs": 0, )" + valid_tail + "}", ErrorCode::InvalidInput, "version 0",
         kTagExportVersionUnknown},
        {with_tags(tag_n + R"j(, {"id": "j", "name": "J", "color": "javascript:alert(1)"})j"), ErrorCode::InvalidInput,
         "tag id \"j\"", kTagColorInvalid},
        {with_tags(tag_n + R"(, {"id": "l", "name": "L", "color": "#0000000"})"), ErrorCode::InvalidInput,
         "tag id \"l\"", kTagColorInvalid},
        {with_tags(tag_n + R"(, {"id": "n", "name": "Other", "color": "#000000"})"), ErrorCode::InvalidInput,
         "tag id \"n\"", kTagExportRepeatedId},
        {with_tags(tag_n + R"(, {"id": "m", "name": ")" + std::string(65, 'm') + R"(", "color": "#000000"})"),
         ErrorCode::NameTooLong, "tag id \"m\"", kTagNameTooLong},
        // Assignments name items by whole paths; one relative path refuses the document.
        {with_tags(
             tag_n,
             R"({"identityKey": "k", "path": "/p", "tagId": "n"}, {"identityKey": "k", "path": "rel/x", "tagId": "n"})"),
         ErrorCode::InvalidInput, "\"rel/x\"", kTagExportRelativePath},
        {with_tags(tag_n, R"({"identityKey": "k", "path": "", "tagId": "n"})"), ErrorCode::InvalidInput, "\"\"",
         kTagExportRelativePath},
    };
    for (const auto& c : cases) {
        const auto refused = import(c.text);
        ASSERT_FALSE(refused) << c.text;
        EXPECT_EQ(refused.error().code, c.code) << c.text;
        EXPECT_EQ(refused.error().message, c.message) << c.text;
        // The detail holds more than the expected part, so it is searched and not compared whole;
        // a missing detail counts as empty text.
        EXPECT_NE(refused.error().detail.value_or("").find(c.detail), std::string::npos)
            << c.text << "\n"
            << refused.error().detail.value_or("");
        // Compared after each case, so that a leftover is reported with the document that caused
        // it.
        EXPECT_EQ(everything(), before) << c.text;
    }
    EXPECT_TRUE(index_->calls.empty());
    // A document that does not exist is told apart from one that cannot be read as an export:
    // NotFound, not InvalidInput.
    const auto missing = import_tags(*store_, dirs(), path("no-such.json"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

// A document of many tags: up to the limit stored in one pass, each new tag one sort order after
// the last; past it refused before anything is written.
TEST_F(TransferTest, TagCountLimitIsCheckedFirstAndLargeDocumentsImportWhole) {
    // Tags are t0, t1 and so on with names that differ, so none is merged into another; the comma
    // is left out before the first. The one assignment uses t0.
    const auto document = [](std::size_t count) {
        std::string tags;
        for (std::size_t i = 0; i < count; ++i)
            tags += std::string(i ? "," : "") + R"({"id":"t)" + std::to_string(i) + R"(","name":"Tag )" +
                    std::to_string(i) + R"(","color":"#00ff00"})";
        return R"({"version":1,"exportedAtMs":0,"tags":[)" + tags +
               R"(],"assignments":[{"identityKey":"k","path":"/p","tagId":"t0"}]})";
    };
    const auto before = everything();
    const auto refused = import(document(200'000));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, kTagExportTooManyTags);
    // The detail gives both the count found and the limit, so the user can see how far over the
    // document is.
    EXPECT_EQ(refused.error().detail, "200000 tags; at most 20000");
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(index_->calls.empty());

    // One past the limit is refused too, so the limit itself is the highest count allowed.
    EXPECT_EQ(import(document(kMaxImportedTags + 1)).error().message, kTagExportTooManyTags);
    constexpr std::size_t kLarge = 16'000;
    // Large but below the limit, and the whole document is stored by one call.
    EXPECT_EQ(import(document(kLarge)).value(), (TagTransferSummary{path("in.json"), kLarge, 1, 0, 0}));
    // The built-ins end at 6, so 16000 new tags take 7 to 16006 without a gap: the count equals
    // the length of that range. No built-in id begins with t.
    EXPECT_EQ(rows("SELECT COUNT(*), MIN(sort_order), MAX(sort_order) FROM tags WHERE id LIKE 't%'"),
              std::vector<std::string>{std::to_string(kLarge) + "|7|" + std::to_string(kLarge + 6)});
    // The last tag of the document holds the last place, 7 + 15999 = 16006, so the order follows
    // the document and not the ids as text, where t9 would come after t15999.
    EXPECT_EQ(rows("SELECT sort_order FROM tags WHERE id = 't15999'"),
              std::vector<std::string>{std::to_string(kLarge + 6)});
}

// Comments may be missing from a document, while the other four fields are required.
TEST_F(TransferTest, MinimalDocumentImportsWithZeroCounts) {
    EXPECT_EQ(import(R"({"version":1,"exportedAtMs":0,"tags":[],"assignments":[]})").value(),
              (TagTransferSummary{path("in.json"), 0, 0, 0, 0}));
    // The default location serves both commands.
    ASSERT_TRUE(export_tags(*store_, dirs(), " "));
    // A blank path and no path mean the same default file, so this reads back what the line above
    // wrote: the seven built-in tags.
    EXPECT_EQ(import_tags(*store_, dirs(), std::nullopt)->tags, 7u);
    // The length is given because a plain literal would end at the zero byte. System calls would
    // also stop there and write to "a", so such a path is refused.
    const auto nul = export_tags(*store_, dirs(), std::string("a\0b", 3));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().code, ErrorCode::InvalidInput);
}

}  // namespace
}  // namespace tervane::desktop
