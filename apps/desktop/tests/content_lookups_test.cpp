/*
 * Checks how tags, comments and folder customizations are looked up for many paths at once, and
 * how tags carried in file streams enter the store. Most tests put rows into the store or a stream
 * onto a real file, run one lookup, and compare both the answer and the rows it leaves behind.
 * Rows are found by path key or by file identity, so some tests use paths that exist only in the
 * store, while those on moves, hard links and reused inodes need real or scripted files. The last
 * tests cover the lock, tagged-item lists and the rules for tag names and colours.
 */
#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "browsing/listing_enrichment.hpp"
#include "content/content_commands.hpp"
#include "content/content_follow_up.hpp"
#include "content/content_lookups.hpp"
#include "content/key_batches.hpp"
#include "content/listing_content_lookups.hpp"
#include "content/portable_streams.hpp"
#include "content/tag_rules.hpp"
#include "content/tagged_items.hpp"
#include "content_fixture.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using tervane::test_support::write_file;

// Keeps the order of the tags, so comparing the ids also checks how a list is sorted.
std::vector<std::string> ids(const std::vector<search::TagEntry>& tags) {
    std::vector<std::string> out;
    out.reserve(tags.size());
    for (const auto& tag : tags) out.push_back(tag.id);
    return out;
}

class ContentLookupTest : public testing::ContentTest {
protected:
    // A file whose tags stream holds the given document.
    std::string streamed(const std::string& name, std::string_view document) {
        // The file has to exist before a stream can be attached to it.
        write_file(path(name), "x");
        EXPECT_TRUE(write_portable_stream(store_->files(), path(name), kTagsStream, document).value());
        return path(name);
    }
    // Gives the key the store would use for this item, so a row planted by a test matches the real
    // file.
    std::string identity(const std::string& item) { return file_identity_key(store_->files(), item).key; }
};

// Accepts and discards whatever is sent, for a test that looks only at the entries returned.
class DroppingSink final : public BatchSink {
public:
    bool send(std::string) override { return true; }
};

// The listing asks the content store itself: its batch entries carry what content.db holds.
TEST_F(ContentLookupTest, AListingBatchCarriesTheStoresTagsCommentsAndFolderColours) {
    tag("one", "/d/report.txt", "red");
    comment("one", "/d/report.txt", "see me");
    // Neither the folder nor the file exists on disk; the lookups find these rows by path alone.
    exec(
        "INSERT INTO folder_customizations (path_key, path, color, label, icon, updated_at) "
        "VALUES ('/d/photos', '/d/photos', '#00ff00', NULL, NULL, 1);");
    const auto item = [](std::string name, EntryKind kind) {
        DirectoryItem out;
        // The path is built first, because the next line moves the name away.
        out.path = "/d/" + name;
        out.name = std::move(name);
        out.kind = kind;
        out.modified_ms = 1;
        return out;
    };
    StoreContentLookups lookups(*store_);
    DroppingSink sink;
    const auto entries = enrich_items({lookups, no_link_info(), false, "/d", "r", sink},
                                      {item("report.txt", EntryKind::file), item("photos", EntryKind::folder)});
    ASSERT_EQ(entries.size(), 2u);
    // A listing entry carries the tag's display name, not its id.
    EXPECT_EQ(entries[0].tags, std::vector<std::string>{"Red"});
    EXPECT_EQ(entries[0].comments, "see me");
    EXPECT_EQ(entries[1].folder_color, "#00ff00");
    // An item without tags has no list at all, not an empty one.
    EXPECT_FALSE(entries[1].tags);
}

TEST(KeyBatches, CutsIntoRunsOfFourHundred) {
    // 801 keys is two full runs and one key over, so both the full cut and the short remainder are
    // seen.
    const std::vector<std::string> keys(801, "k");
    std::vector<std::size_t> sizes;
    for (const auto batch : split_key_batches(keys)) sizes.push_back(batch.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{400, 400, 1}));
    // No keys means no batch, so a loop over the batches runs no query at all.
    EXPECT_TRUE(split_key_batches(std::span<const std::string>{}).empty());
    EXPECT_EQ(placeholder_list(3), "?,?,?");
}

TEST_F(ContentLookupTest, TagsOfManyPathsAcrossBatches) {
    std::vector<std::string> paths;
    PathTags expected;
    // 401 tagged paths is one more than a batch holds, so the last of them is found only if the
    // results of the batches are joined. Even numbers get blue and odd ones red.
    for (int i = 0; i < 401; ++i) {
        paths.push_back("/data/f" + std::to_string(i));
        tag("id" + std::to_string(i), paths.back(), i % 2 ? "red" : "blue");
        expected[paths.back()] = {
            search::TagEntry{i % 2 ? "red" : "blue", i % 2 ? "Red" : "Blue", i % 2 ? "#ff3b30" : "#007aff", true, 0}};
    }
    // A path without tags must be absent from the answer, not present with an empty list.
    paths.push_back("/data/untagged");
    EXPECT_EQ(tags_for_paths(*store_, paths, false), expected);
    EXPECT_TRUE(tags_for_paths(*store_, {}, false).empty());
}

TEST_F(ContentLookupTest, TagListsAreByNameOnceEachAndSkipUnknownIds) {
    add_tag("b", "beta");
    add_tag("a", "Alpha");
    tag("one", "/d/x", "b");
    tag("one", "/d/x", "a");
    tag("two", "/d/x", "a");  // a second identity under the same path
    // The row names a tag that does not exist, which the foreign key would refuse, so the check is
    // turned off first.
    exec("PRAGMA foreign_keys = OFF; INSERT INTO file_tags VALUES ('one', '/d/x', '/d/x', 'nosuch', 1);");
    tag("three", "/d/Y", "red");
    // The first two spellings share one key, and each gets its own entry under the text the caller
    // used. The third differs from the tagged path in case only.
    const auto result = tags_for_paths(*store_, {"/d/x", "//d/x/", "/d/y"}, false);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(ids(result.at("/d/x")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ids(result.at("//d/x/")), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(result.contains("/d/y"));  // A.txt and a.txt are different files here
}

TEST_F(ContentLookupTest, CommentsGoToTheLastPathOfAKeyAndCustomizationsToEvery) {
    comment("one", "/d/x", "first");
    // An empty comment and a NULL one both count as no comment, so neither path appears in the
    // answer.
    comment("two", "/d/empty", "");
    exec("INSERT INTO file_properties VALUES ('three', '/d/null', '/d/null', NULL, 1);");
    exec("INSERT INTO folder_customizations VALUES ('/d/x', '/d/x', '#ff0000', NULL, 'star', 1);");
    // Both spellings lead to the same key, and only the later one, /d//x, receives the comment.
    EXPECT_EQ(comments_for_paths(*store_, {"/d/x", "/d//x", "/d/empty", "/d/null"}),
              (std::map<std::string, std::string>{{"/d//x", "first"}}));
    const FolderCustomization custom{"#ff0000", std::nullopt, "star"};
    // Here both spellings receive the customization, while /d/X is another folder and gets
    // nothing. The label that is NULL in the row comes back unset.
    EXPECT_EQ(folder_customizations_for_paths(*store_, {"/d/x", "/d//x", "/d/X"}),
              (std::map<std::string, FolderCustomization>{{"/d/x", custom}, {"/d//x", custom}}));
}

TEST_F(ContentLookupTest, ImportTakesStreamedTagsIntoTheStore) {
    add_tag("mine", "Work");
    // The id is unknown to the store, but the name matches "Work" when case is ignored, so the
    // file gets the existing tag mine instead of a new one.
    const auto known = streamed("known.txt", R"({"tags":[{"id":"elsewhere","name":"WORK"}]})");
    // The first tag has its name trimmed and its colour lowered, the second has only blanks for a
    // name and is skipped, and the third has an unusable colour and gets a grey default.
    const auto fresh = streamed("new.txt", R"({"tags":[{"id":"p1","name":"  Trip ","color":"#AABBCC"},)"
                                           R"({"id":"p2","name":"  "},{"id":"p3","name":"Odd","color":"x"}]})");
    const auto malformed = streamed("bad.txt", R"({"tags":"red"})");
    // The stream of this file is no valid tag list. The stored tag must survive that, and the
    // lookup must not fail for the other files.
    tag(identity(malformed), malformed, "green");

    // Without the setting the streams are not read.
    EXPECT_EQ(tags_for_paths(*store_, {known, fresh}, false), PathTags{});

    const auto result = tags_for_paths(*store_, {known, fresh, malformed}, true);
    EXPECT_EQ(ids(result.at(known)), (std::vector<std::string>{"mine"}));
    EXPECT_EQ(result.at(known)[0].name, "Work");
    // Odd comes before Trip: the answer goes by name, although the stream lists them the other way
    // round.
    EXPECT_EQ(ids(result.at(fresh)), (std::vector<std::string>{"p3", "p1"}));
    EXPECT_EQ(ids(result.at(malformed)), (std::vector<std::string>{"green"}));
    // New tags take the next sort positions in stream order. The skipped p2 uses none up, so p1
    // gets 7 and p3 gets 8.
    EXPECT_EQ(
        rows("SELECT id, name, color, builtin, sort_order, created_at FROM tags WHERE id IN ('p1', 'p3') ORDER BY id"),
        (std::vector<std::string>{"p1|Trip|#aabbcc|0|7|" + std::to_string(testing::kContentNow),
                                  "p3|Odd|#8e8e93|0|8|" + std::to_string(testing::kContentNow)}));
    EXPECT_TRUE(rows("SELECT id FROM tags WHERE id = 'p2'").empty());
    // The import only adds: a second run leaves the rows as they are.
    const auto before = rows("SELECT * FROM file_tags ORDER BY path, tag_id");
    // With the clock moved on, a row written again would carry a later time and the comparison
    // below would show it.
    clock_->advance_ms(1000);
    (void)tags_for_paths(*store_, {known, fresh, malformed}, true);
    EXPECT_EQ(rows("SELECT * FROM file_tags ORDER BY path, tag_id"), before);
}

TEST_F(ContentLookupTest, AMovedFilesTagFollowsItButAHardLinksTwinKeepsIt) {
    // Rows must not predate the real files' birth.
    clock_->set(core::system_clock()->now_epoch_ms() + 1000);
    const auto moved = streamed("old.txt", R"({"tags":[{"id":"red","name":"Red"}]})");
    // The key is taken before the rename, which keeps the file's identity, so the same key must
    // still be on the row afterwards.
    const auto key = identity(moved);
    tag(key, moved, "red", clock_->now_epoch_ms());
    fs::rename(moved, path("new.txt"));
    const auto result = tags_for_paths(*store_, {path("new.txt")}, true);
    EXPECT_EQ(ids(result.at(path("new.txt"))), (std::vector<std::string>{"red"}));
    // The one row is updated in place: same identity, new path, and no second row left under the
    // old name.
    EXPECT_EQ(rows("SELECT identity_key, path FROM file_tags"),
              (std::vector<std::string>{key + "|" + path("new.txt")}));

    // The twin has the same identity as new.txt, but new.txt still exists, so this is no move and
    // the row must stay with its path.
    fs::create_hard_link(path("new.txt"), path("twin.txt"));
    (void)tags_for_paths(*store_, {path("twin.txt")}, true);
    EXPECT_EQ(rows("SELECT path FROM file_tags"), (std::vector<std::string>{path("new.txt")}));
}

TEST_F(ContentLookupTest, AGoneFilesRowUnderAReusedInodeFollowsTheNewFile) {
    auto files = std::make_shared<testing::ScriptedFiles>();
    // The store is opened again so that it reads through the scripted files; statuses set on them
    // from here on are the ones it sees.
    open(files);
    const auto reborn = streamed("reborn.txt", R"({"tags":[{"id":"red","name":"Red"}]})");
    // The status is the real one except for the birth time, which is set to the test clock's time
    // so that it can be compared with the row's.
    auto status = host_content_files()->status(reborn).value();
    status.birth_ms = testing::kContentNow;
    files->statuses[reborn] = status;
    // The gone file's path now names the same inode too, yet its row predates this file.
    files->statuses["/gone/old.txt"] = status;
    const auto key = identity(reborn);
    // One millisecond before the birth is enough to make the row the gone file's.
    tag(key, "/gone/old.txt", "red", testing::kContentNow - 1);
    (void)tags_for_paths(*store_, {reborn}, true);
    // The row has moved to the new file's path and carries the current time, so it now counts as
    // current for that file.
    EXPECT_EQ(rows("SELECT path, updated_at FROM file_tags"),
              (std::vector<std::string>{reborn + "|" + std::to_string(testing::kContentNow)}));
}

// Streams and identities are read from the disk with the store's lock free, for a listing batch
// and for a copy's follow-up; what they hold still reaches the store.
TEST_F(ContentLookupTest, DiskReadsOfABatchAndOfACopyHoldNoLock) {
    auto files = std::make_shared<testing::ScriptedFiles>();
    open(files);
    const auto first = streamed("a.txt", R"({"tags":[{"id":"red","name":"Red"}]})");
    const auto second = streamed("b.txt", R"({"tags":[{"id":"trip","name":"Trip"}]})");
    write_file(path("plain.txt"), "x");
    std::vector<std::future<void>> takers;
    int reads_under_lock = 0;
    // Runs on each scripted read, in the middle of the lookup, to see whether the store's lock is
    // free at that moment.
    files->on_read = [&] {
        // Another thread takes the lock at once only when nobody holds it.
        auto taker = std::async(std::launch::async, [&] { (void)store_->lock(); });
        // The wait is bounded: if the lookup held the lock while reading, the other thread could
        // not finish until the lookup let go, and waiting without a limit would hang the test.
        if (taker.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) ++reads_under_lock;
        // A future from std::async waits in its destructor. Kept here, it outlives this callback;
        // destroyed at its end, it would block the very thread that might be holding the lock.
        takers.push_back(std::move(taker));
    };
    const auto result = tags_for_paths(*store_, {first, second, path("plain.txt")}, true);
    EXPECT_EQ(ids(result.at(first)), (std::vector<std::string>{"red"}));
    EXPECT_EQ(ids(result.at(second)), (std::vector<std::string>{"trip"}));

    write_file(path("copy.txt"), "x");
    // The copy has no stream of its own, so the tag found on it at the end can only have come from
    // the source.
    copy_content_for_copied_items(*store_, first, path("copy.txt"));
    // The callback is taken away before the waiting starts, so no later read can add to the list
    // while it is being walked.
    files->on_read = nullptr;
    for (auto& taker : takers) taker.wait();
    EXPECT_EQ(reads_under_lock, 0);
    EXPECT_EQ(rows("SELECT tag_id FROM file_tags WHERE path = '" + path("copy.txt") + "'"),
              (std::vector<std::string>{"red"}));
}

// The same with a trailing blank is another file: each keeps its own tags.
TEST_F(ContentLookupTest, ANameWithATrailingBlankKeepsItsOwnTags) {
    // A blank is a valid last character of a file name, so no lookup may trim it: trimmed, both
    // files would end up under one path and share their tags.
    write_file(path("report"), "a");
    write_file(path("report "), "b");
    tag(identity(path("report")), path("report"), "red");
    tag(identity(path("report ")), path("report "), "blue");
    const auto result = tags_for_paths(*store_, {path("report"), path("report ")}, false);
    EXPECT_EQ(ids(result.at(path("report"))), (std::vector<std::string>{"red"}));
    EXPECT_EQ(ids(result.at(path("report "))), (std::vector<std::string>{"blue"}));
}

TEST_F(ContentLookupTest, TaggedItemsAreReadAfterTheLockIsReleased) {
    write_file(path("b.txt"), "12345");
    fs::create_directories(path("Alpha"));
    fs::create_symlink(path("Alpha"), path("c-link"));
    add_tag("work", "Work");
    // The identities are made up, since the list reaches each item by its stored path. gone.txt is
    // never created on disk.
    for (const auto* name : {"b.txt", "Alpha", "c-link", "gone.txt"}) tag(std::string("id-") + name, path(name), "red");
    tag("id-b.txt", path("b.txt"), "work");
    tag("id-b.txt", path("b.txt"), "blue");

    // Six assignments make four items, because the three tags on b.txt are gathered into one.
    const auto items = list_tagged_items(*store_, std::string(kEveryTag));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "Alpha");
    EXPECT_EQ(items[0].kind, "folder");
    // A folder is listed with size 0; its content is not added up here.
    EXPECT_EQ(items[0].size, 0u);
    EXPECT_FALSE(items[0].error);
    EXPECT_EQ(items[1].path, path("b.txt"));
    EXPECT_EQ(items[1].size, 5u);
    EXPECT_EQ(items[1].tags.size(), 3u);
    EXPECT_TRUE(items[1].modified_ms);
    EXPECT_EQ(items[2].kind, "file");  // a link to a folder
    EXPECT_EQ(items[3].name, "gone.txt");
    // An item that has vanished stays in the list, marked missing and with the system's error
    // text, and is shown as a file of size 0.
    EXPECT_TRUE(items[3].missing);
    EXPECT_EQ(items[3].kind, "file");
    EXPECT_EQ(items[3].error, "No such file or directory (os error 2)");
    // The time of change could not be read, so its member is left out of the text.
    EXPECT_EQ(core::json::to_compact(items[3]),
              R"({"path":")" + path("gone.txt") +
                  R"(","name":"gone.txt","kind":"file","size":0,"tags":["Red"],)"
                  R"j("missing":true,"error":"No such file or directory (os error 2)"})j");

    EXPECT_EQ(list_tagged_items(*store_, "work").size(), 1u);
    // An unknown tag id gives an empty list, not an error.
    EXPECT_TRUE(list_tagged_items(*store_, "nosuch").empty());
}

TEST_F(ContentLookupTest, GetTagsForPathsReadsStreamsOnlyWithTheSetting) {
    const auto streamed_file = streamed("s.txt", R"({"tags":[{"id":"red","name":"Red"}]})");
    tag("plain", "/d/x", "blue");
    auto settings = default_settings();
    for (const bool portable : {false, true}) {
        settings.tags.portable_sync = portable;
        // A new settings store for each round, so the second lookup sees the changed flag.
        const SettingsStore store(path("config"), settings, false);
        // The answer's own text: each tag's keys in the record's order, not in byte order.
        std::string expected = R"({"/d/x":[{"id":"blue","name":"Blue","color":"#007aff","builtin":true,"count":0}])";
        // The stream holds only the id and the name; the colour and the built-in mark come from
        // the store's own tag. /d/none has no tags and is absent in both rounds.
        if (portable)
            expected += R"(,")" + streamed_file +
                        R"(":[{"id":"red","name":"Red","color":"#ff3b30","builtin":true,"count":0}])";
        expected += "}";
        EXPECT_EQ(core::json::to_compact(get_tags_for_paths(*store_, store, {"/d/x", "/d/none", streamed_file})),
                  expected)
            << portable;
    }
}

TEST(TagRules, NamesAndColours) {
    struct Case {
        std::string_view input;
        // Unset means that the input must be refused, and only then is the code below compared.
        std::optional<std::string_view> accepted;
        core::ErrorCode code = core::ErrorCode::Internal;
    };
    const std::string long_ok(64, 'x');
    const std::string too_long(65, 'x');
    // The letter é takes two bytes in UTF-8, so this name is 64 characters but 128 bytes long. It
    // must pass, which shows that the limit counts characters.
    std::string wide;
    for (int i = 0; i < 64; ++i) wide += "é";
    // The wide blank U+3000 is trimmed like an ordinary one, which leaves the second name empty
    // and so invalid. 64 letters are the most allowed, and 65 are refused with a code of their
    // own.
    const Case names[] = {
        {"  Work  ", "Work"}, {" \u3000 ", std::nullopt, core::ErrorCode::NameInvalid}, {long_ok, long_ok},
        {wide, wide},         {too_long, std::nullopt, core::ErrorCode::NameTooLong},
    };
    for (const auto& c : names) {
        const auto result = validate_tag_name(c.input);
        // This ends the test on a mismatch, because the lines after it read the value or the error
        // and would otherwise ask the result for the one it does not hold.
        ASSERT_EQ(result.has_value(), c.accepted.has_value()) << c.input;
        if (c.accepted)
            EXPECT_EQ(result.value(), *c.accepted) << c.input;
        else
            EXPECT_EQ(result.error().code, c.code) << c.input;
    }
    // An accepted colour is trimmed and lowered. The refusals are one digit too few, a missing #
    // and a letter that is no hexadecimal digit.
    const Case colors[] = {
        {"#FF9500", "#ff9500"},
        {" #ff9500 ", "#ff9500"},
        {"#ff950", std::nullopt, core::ErrorCode::InvalidInput},
        {"ff9500", std::nullopt, core::ErrorCode::InvalidInput},
        {"#gg9500", std::nullopt, core::ErrorCode::InvalidInput},
    };
    for (const auto& c : colors) {
        const auto result = validate_tag_color(c.input);
        ASSERT_EQ(result.has_value(), c.accepted.has_value()) << c.input;
        if (c.accepted)
            EXPECT_EQ(result.value(), *c.accepted) << c.input;
        else
            EXPECT_EQ(result.error().code, c.code) << c.input;
    }
}

}  // namespace
}  // namespace tervane::desktop
