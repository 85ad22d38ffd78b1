// Tag definitions, their assignment as logged changes, and undo.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "content/comments.hpp"
#include "content/tag_assignment.hpp"
#include "content/tag_definitions.hpp"
#include "content/tag_rules.hpp"
#include "content_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

using core::ErrorCode;
using tervane::test_support::write_file;
using testing::kContentNow;

// The unit is repeated as a whole string, so 64 times "é" is 64 characters but 128 bytes of UTF-8.
// That difference is what the name limit tests rely on.
std::string repeat(std::string_view unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

class TagTest : public testing::ContentTest {
protected:
    // Hands back the generated id, since later steps name the tag by id in calls and in SQL.
    std::string created(const std::string& name, const std::string& color = "#112233") {
        return create_tag(*store_, name, color).value().id;
    }
    SetTagsResult set(const std::vector<std::string>& paths, const std::vector<std::string>& add,
                      const std::vector<std::string>& remove, bool portable = false) {
        return set_tags(*store_, *settings(portable), paths, add, remove).value();
    }
    // False means there was nothing left to undo. Tests that expect an error call undo_tag_change
    // themselves, because the value is unwrapped here.
    bool undo(bool portable = false) { return undo_tag_change(*store_, *settings(portable)).value(); }
    // Sorted by path and then tag, so the expected rows can be listed in a fixed order: blue comes
    // before red on one path, whichever was added first.
    std::vector<std::string> assignments() {
        return rows("SELECT identity_key, path_key, path, tag_id FROM file_tags ORDER BY path, tag_id");
    }
};

TEST_F(TagTest, CreateValidatesAtEachLimitAndInOrder) {
    // An empty stored_name marks a case that must be refused; code is compared just for those, and
    // stored_color just for accepted ones.
    struct Case {
        std::string name;
        std::string color;
        std::optional<std::string> stored_name;
        std::string stored_color;
        ErrorCode code = ErrorCode::Internal;
    };
    // The name limit counts characters: 64 times "é" passes although it takes 128 bytes, and 65 is
    // refused. Name and color are both trimmed, and the color is stored in lower case.
    const Case cases[] = {
        {repeat("é", 64), "#FF9500", repeat("é", 64), "#ff9500"},
        {repeat("é", 65), "#ff9500", std::nullopt, "", ErrorCode::NameTooLong},
        {repeat("あ", 65), "bad", std::nullopt, "", ErrorCode::NameTooLong},  // the name comes first
        {"  Work  ", " #aBc123 ", "Work", "#abc123"},
        {"\u3000\t ", "#ff9500", std::nullopt, "", ErrorCode::NameInvalid},
        {"Five", "#ff950", std::nullopt, "", ErrorCode::InvalidInput},
        {"NoHash", "ff9500", std::nullopt, "", ErrorCode::InvalidInput},
        {"NotHex", "#gg9500", std::nullopt, "", ErrorCode::InvalidInput},
        {"RED", "#ff9500", std::nullopt, "", ErrorCode::AlreadyExists},  // the built-in Red, ASCII case
        {"ÉTÉ", "#000000", "ÉTÉ", "#000000"},
        {"été", "#000000", "été", "#000000"},  // other letters' case is not folded
    };
    for (const auto& c : cases) {
        const auto answer = create_tag(*store_, c.name, c.color);
        if (!c.stored_name) {
            ASSERT_FALSE(answer) << c.name;
            EXPECT_EQ(answer.error().code, c.code) << c.name;
            continue;
        }
        ASSERT_TRUE(answer) << c.name << ": " << answer.error().message;
        EXPECT_EQ(answer->name, *c.stored_name);
        EXPECT_EQ(answer->color, c.stored_color);
        EXPECT_FALSE(answer->builtin);
        // The text form of a UUID has 36 characters, and the one at index 14 is its version digit.
        EXPECT_EQ(answer->id.size(), 36u);
        EXPECT_EQ(answer->id[14], '4') << "version 4";
    }
    // Seven built-in tags and the four accepted cases make 11.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tags"), std::vector<std::string>{"11"}) << "failures inserted nothing";
}

TEST_F(TagTest, ListingOrdersBySortOrderThenNameAndCounts) {
    const auto zed = created("zed");
    const auto alpha = created("Alpha");
    // These rows go straight into the table, so the counts below depend on the listing query alone
    // and not on set_tags.
    tag("i1", "/a", zed);
    tag("i2", "/b", zed);
    // The built-ins end at sort order 6. With 7, Alpha is listed before zed although zed was
    // created first.
    exec("UPDATE tags SET sort_order = 7 WHERE id = '" + alpha + "'");
    const auto listed = list_tags_with_counts(*store_);
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (const auto& t : listed) names.push_back(t.name + ":" + std::to_string(t.count));
    EXPECT_EQ(names, (std::vector<std::string>{"Red:0", "Orange:0", "Yellow:0", "Green:0", "Blue:0", "Purple:0",
                                               "Gray:0", "Alpha:0", "zed:2"}));
    // The listing has no way to return an error, so a failed query has to come out as an empty
    // list.
    exec("DROP TABLE tags");
    EXPECT_TRUE(list_tags_with_counts(*store_).empty()) << "an unreadable table lists nothing";
}

TEST_F(TagTest, UpdateChecksTheIdFirstThenNameThenColour) {
    const auto work = created("work");
    created("Other");
    struct Case {
        std::string id;
        std::optional<std::string> name, color;
        ErrorCode code;
    };
    // Each case shows which check wins. The first has an unknown id, a blank name and a bad color
    // and must answer NotFound; the second differs in the id alone and must answer NameInvalid.
    const Case refused[] = {
        {"nosuch", " ", "bad", ErrorCode::NotFound},
        {work, " ", "bad", ErrorCode::NameInvalid},
        {work, repeat("ü", 65), std::nullopt, ErrorCode::NameTooLong},
        {work, "fine", "#12345", ErrorCode::InvalidInput},
        {work, "OTHER", std::nullopt, ErrorCode::AlreadyExists},
    };
    for (const auto& c : refused) {
        const auto answer = update_tag(*store_, c.id, c.name, c.color);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, c.code) << c.id << " " << c.name.value_or("-");
    }
    // The refused calls with a valid id left its row as it was, including the one whose name was
    // fine and whose color was not.
    EXPECT_EQ(rows("SELECT name, color FROM tags WHERE id = '" + work + "'"), std::vector<std::string>{"work|#112233"});
    EXPECT_TRUE(index_->calls.empty());

    tag("i1", "/a", work);
    // With neither name nor color given the call is accepted, changes nothing and returns the
    // current entry with its count, here 1 from the row just added.
    EXPECT_EQ(update_tag(*store_, work, std::nullopt, std::nullopt).value(),
              (search::TagEntry{work, "work", "#112233", false, 1}));
    EXPECT_EQ(update_tag(*store_, work, std::nullopt, "#ABCDEF")->color, "#abcdef");
    EXPECT_TRUE(index_->calls.empty()) << "a recolouring leaves the index alone";
    // The new name equals the tag's own name in ASCII case. The check for a name in use must leave
    // out the tag being updated, or this would be refused as AlreadyExists.
    EXPECT_EQ(update_tag(*store_, work, "  Work ", std::nullopt)->name, "Work");
    // A built-in tag can be renamed and recolored; it keeps its id and stays marked built-in.
    EXPECT_EQ(update_tag(*store_, "red", "Rot", "#ff0000").value(),
              (search::TagEntry{"red", "Rot", "#ff0000", true, 0}));
    // Each rename reaches the index once, with the trimmed name that was stored, not the text
    // passed in. The no-op and the recoloring added no call.
    EXPECT_EQ(index_->calls, (std::vector<std::string>{"rename work -> Work", "rename Red -> Rot"}));
    EXPECT_FALSE(index_->called_under_lock);
}

TEST_F(TagTest, DeleteRemovesAssignmentsAndAnswersNotFoundForNoRow) {
    tag("i1", "/a", "red");
    // Built-in tags can be deleted like others, and their assignments go with them.
    ASSERT_TRUE(delete_tag(*store_, "red"));
    EXPECT_TRUE(rows("SELECT * FROM file_tags").empty());
    EXPECT_TRUE(rows("SELECT * FROM tags WHERE id = 'red'").empty());
    const auto again = delete_tag(*store_, "red");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, ErrorCode::NotFound);
    EXPECT_EQ(again.error().message, kTagNotFound);
    EXPECT_EQ(index_->calls, std::vector<std::string>{"resync"}) << "only the successful delete resyncs";
    EXPECT_FALSE(index_->called_under_lock);
}

TEST_F(TagTest, SetTagsCases) {
    const std::string a = path("a.txt"), b = path("b.txt"), gone = path("gone.txt");
    write_file(a, "a");
    write_file(b, "b");
    // The key comes from the same function and file access the store uses, so the expected rows
    // match on whatever file system the test runs.
    const auto id_a = file_identity_key(store_->files(), a).key;
    struct Case {
        std::string what;
        std::vector<std::string> paths, add, remove;
        // Counts changed assignments, not paths: with one path, adding blue and removing red is 2.
        std::uint64_t updated;
        std::vector<std::string> after;  // identity|path key|path|tag of every row, by path and tag
    };
    const std::string row_red_a = id_a + "|" + a + "|" + a + "|red";
    const std::string row_blue_a = id_a + "|" + a + "|" + a + "|blue";
    // A file that does not exist has no identity of its own, so its key is built from its path
    // with the prefix "path:".
    const std::string row_gone = "path:" + gone + "|" + gone + "|" + gone + "|red";
    // The cases share one store and each starts from the rows the one before left, so their order
    // matters. The last finds a's red and blue and the missing file's red, hence 3 removals.
    const Case cases[] = {
        {"adds", {a}, {"red"}, {}, 1, {row_red_a}},
        {"adding again changes nothing", {a}, {"red"}, {}, 0, {row_red_a}},
        {"in both lists: removed, not added", {a}, {"red", "blue"}, {"red"}, 2, {row_blue_a}},
        {"removing what is not there", {a}, {}, {"red"}, 0, {row_blue_a}},
        {"a path twice", {a, a}, {"red"}, {}, 1, {row_blue_a, row_red_a}},
        {"a missing path: its fallback identity", {gone}, {"red"}, {}, 1, {row_blue_a, row_red_a, row_gone}},
        {"remove reaches by either key", {a, gone}, {}, {"red", "blue"}, 3, {}},
    };
    std::size_t logged = 0;
    for (const auto& c : cases) {
        const auto answer = set(c.paths, c.add, c.remove);
        EXPECT_EQ(answer.updated, c.updated) << c.what;
        // A call that changed nothing writes no log entry. The updates 1, 0, 2, 0, 1, 1 and 3 give
        // five entries, and can_undo stays true from the first on.
        if (c.updated) ++logged;
        EXPECT_EQ(answer.can_undo, logged > 0) << c.what;
        EXPECT_EQ(assignments(), c.after) << c.what;
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tag_change_log"), std::vector<std::string>{std::to_string(logged)});
    const auto last = read_tag_change_record(
        rows("SELECT payload_json FROM tag_change_log ORDER BY id DESC LIMIT 1")[0]);
    ASSERT_TRUE(last);
    // One call's removals are logged together as one record; its first item is red on the first
    // path, following the order of the argument lists.
    EXPECT_EQ(last->changes.front(), (TagChangeItem{"remove", id_a, a, a, "red"}));
    // The index is told of every call, even the two that changed no row.
    EXPECT_EQ(index_->calls.size(), std::size(cases));
    EXPECT_EQ(index_->calls[0], "sync " + a);
    EXPECT_FALSE(index_->called_under_lock);
}

TEST_F(TagTest, AMovedItemIsFoundByItsIdentity) {
    // Rows written before the file's birth would be an earlier file's.
    clock_->set(core::system_clock()->now_epoch_ms() + 1000);
    const std::string a = path("a.txt");
    write_file(a, "a");
    const auto id_a = file_identity_key(store_->files(), a).key;
    set({a}, {"red", "blue"}, {});
    EXPECT_EQ(assignments(),
              (std::vector<std::string>{id_a + "|" + a + "|" + a + "|blue", id_a + "|" + a + "|" + a + "|red"}));
    // The item moved without the follow-up: found by identity, its row takes the new path, no change logged.
    const std::string moved = path("moved.txt");
    // A rename within one directory keeps the file's identity, so the rows are still found
    // although their path is now stale.
    std::filesystem::rename(a, moved);
    // The tag is already on the item, so the count is 0. Correcting the stored path is not a
    // change a user could undo.
    EXPECT_EQ(set({moved}, {"red"}, {}).updated, 0u);
    EXPECT_EQ(rows("SELECT path FROM file_tags WHERE tag_id = 'red'"), std::vector<std::string>{moved});
}

TEST_F(TagTest, UnknownTagRefusedOnlyWithPathsAndNothingWritten) {
    // With no paths there is nothing to assign, so the unknown ids are not looked at and the
    // default result comes back.
    const auto empty = set_tags(*store_, *settings(true), {}, {"nosuch"}, {"nosuch"});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, SetTagsResult{});
    // An unknown id in either list refuses the whole call. The valid red beside it must not be
    // written.
    for (const auto& [add, remove] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"red", "nosuch"}, {}}, {{"red"}, {"nosuch"}}}) {
        const auto refused = set_tags(*store_, *settings(true), {path("x")}, add, remove);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, ErrorCode::NotFound);
    }
    EXPECT_TRUE(rows("SELECT * FROM file_tags").empty());
    EXPECT_TRUE(rows("SELECT * FROM tag_change_log").empty());
    // The single sync, with no path after it, is from the call with the empty list; the refused
    // calls did not reach the index.
    EXPECT_EQ(index_->calls, std::vector<std::string>{"sync"});
}

TEST_F(TagTest, RelativePathsAreRefusedBeforeAnythingIsWritten) {
    for (const std::string relative : {"rel/x", ""}) {
        // The good path comes first on purpose: if paths were checked one by one while writing,
        // a.txt would already be tagged when the second is refused.
        const auto refused = set_tags(*store_, *settings(false), {path("a.txt"), relative}, {"red"}, {});
        ASSERT_FALSE(refused) << relative;
        EXPECT_EQ(refused.error().code, ErrorCode::InvalidInput);
        EXPECT_EQ(refused.error().message, kTagPathNotAbsolute);
        EXPECT_EQ(refused.error().location, relative);
    }
    EXPECT_TRUE(rows("SELECT * FROM file_tags").empty());
    EXPECT_TRUE(index_->calls.empty());
}

// Another process holding the file's write lock past the busy timeout: every writer answers
// FILE_IN_USE, retryable, and the same call succeeds once the lock is gone.
TEST_F(TagTest, AWriteLockHeldElsewhereIsFileInUseAndRetryable) {
    // Reopens the same store with a 50 ms wait, so that six refused calls do not each take the
    // full default timeout.
    store_ =
        open_content_store(dir_ / "config", {.busy_timeout = std::chrono::milliseconds(50), .clock = clock_}).value();
    ASSERT_FALSE(created("Kept").empty());
    // Shows that the reopened store can write before the lock is taken, and leaves a logged change
    // for undo_tag_change to work on.
    ASSERT_EQ(set({path("a")}, {"red"}, {}).updated, 1u);
    // A second connection stands in for the other process, since SQLite's write lock works between
    // connections. BEGIN IMMEDIATE takes that lock at once, without changing a row.
    auto holder = core::sqlite::Database::open(dir_ / "config" / kContentFileName).value();
    ASSERT_TRUE(holder.execute("BEGIN IMMEDIATE"));
    // Drops the value and keeps the error, so calls with different result types fit in one table.
    const auto outcome = [](const auto& result) -> core::Result<void> {
        if (!result) return core::fail(result.error());
        return {};
    };
    // The calls are stored as functions because each runs twice: once against the held lock and
    // once after it is released.
    const std::pair<std::string_view, std::function<core::Result<void>()>> writers[] = {
        {"set_tags", [&] { return outcome(set_tags(*store_, *settings(false), {path("b")}, {"red"}, {})); }},
        {"undo_tag_change", [&] { return outcome(undo_tag_change(*store_, *settings(false))); }},
        {"create_tag", [&] { return outcome(create_tag(*store_, "New", "#000000")); }},
        {"update_tag", [&] { return outcome(update_tag(*store_, "red", "Rouge", std::nullopt)); }},
        {"delete_tag", [&] { return delete_tag(*store_, "blue"); }},
        {"set_comments", [&] { return outcome(set_comments(*store_, *settings(false), {path("b")}, "c")); }},
    };
    for (const auto& [name, write] : writers) {
        const auto refused = write();
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, ErrorCode::FileInUse) << name;
        EXPECT_TRUE(refused.error().retryable) << name;
        EXPECT_EQ(refused.error().message, kContentDbBusy) << name;
        EXPECT_EQ(refused.error().detail, "database is locked") << name;
    }
    ASSERT_TRUE(holder.execute("ROLLBACK"));
    for (const auto& [name, write] : writers) EXPECT_TRUE(write()) << name;
}

// Twenty processes creating tags and tagging on one home at once. A write transaction that began
// by reading is refused at once when another process writes (SQLite cannot wait for it without a
// deadlock); one that takes the write lock as it begins waits its turn under the busy timeout,
// and its begin is tried again where SQLite answers busy without waiting.
TEST_F(TagTest, TwentyProcessesTagOneStoreAndNoneIsRefused) {
    constexpr int kProcesses = 20, kCalls = 10, kPathsPerCall = 5;
    // The pipe is a starting gate: each child blocks in read until every write end is closed. A
    // child must therefore close its own inherited copy, or its read would wait forever.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child != 0) {
            children.push_back(child);
            continue;
        }
        ::close(gate[1]);
        // What is tested is that writers wait their turn, not how fast a loaded machine serves
        // two hundred of them: the wait may take longer than the product's timeout.
        auto store = open_content_store(dir_ / "config", {.busy_timeout = std::chrono::seconds(60)});
        // Each child opens its own store, because an SQLite connection must not be used across a
        // fork. A store held in memory would accept every call without any contention and prove
        // nothing, so it ends the child with 100.
        if (!store || (*store)->lock()->is_memory()) ::_exit(100);
        const auto own_settings = settings(false);
        char ready = 0;
        (void)::read(gate[0], &ready, 1);  // every process starts when the gate closes
        // Becomes the exit status. At most 20 calls can be refused (10 rounds of two), so the
        // count fits in a status byte and cannot be taken for 100. Leaving through _exit skips the
        // destructors and exit handlers inherited from the parent.
        int refused = 0;
        for (int call = 0; call < kCalls; ++call) {
            std::vector<std::string> paths;
            paths.reserve(kPathsPerCall);
            for (int i = 0; i < kPathsPerCall; ++i)
                paths.push_back("/p" + std::to_string(process) + "/c" + std::to_string(call) + "/" + std::to_string(i));
            if (!set_tags(**store, *own_settings, paths, {"red"}, {})) ++refused;
            // Names and paths carry the process and call numbers, so no call can be refused for a
            // duplicate name and no assignment falls together with another. Any refusal comes from
            // the store itself.
            const std::string name = "tag " + std::to_string(process) + "-" + std::to_string(call);
            if (!create_tag(**store, name, "#123456")) ++refused;
        }
        ::_exit(refused);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to read, so this is checked before the
        // count.
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "calls refused in one process (100: no file store)";
    }
    // 20 processes, 10 calls and 5 paths make 1000 rows; a lost write would show here even if its
    // call had answered success.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM file_tags"),
              std::vector<std::string>{std::to_string(kProcesses * kCalls * kPathsPerCall)});
    // The 200 calls were all logged, but the log is cut to its newest 50 entries.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tag_change_log"), std::vector<std::string>{"50"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tags WHERE builtin = 0"),
              std::vector<std::string>{std::to_string(kProcesses * kCalls)});
    // Each new tag took its own place in the order.
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT sort_order) = COUNT(*) FROM tags"), std::vector<std::string>{"1"});
}

TEST_F(TagTest, FiftyChangesCanBeUndoneAndNoMore) {
    // Each path is new, so each call is a real change and adds its own log entry; the 51st pushes
    // out the one for /item/0.
    for (int i = 0; i < 51; ++i) ASSERT_EQ(set({"/item/" + std::to_string(i)}, {"red"}, {}).updated, 1u);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tag_change_log"), std::vector<std::string>{"50"});
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(undo()) << i;
    EXPECT_FALSE(undo());
    // The oldest change fell out of the log and stays.
    EXPECT_EQ(rows("SELECT path FROM file_tags"), std::vector<std::string>{"/item/0"});
    EXPECT_FALSE(index_->called_under_lock);
}

TEST_F(TagTest, UndoRestoresRemovedAndDropsAddedAndSkipsDeletedTags) {
    const auto green = "green";
    set({"/x"}, {"blue", green}, {});
    // Separates the time of the first assignment from the later steps, so the restored row shows
    // which time it takes.
    clock_->advance_ms(5);
    set({"/x"}, {"red"}, {"blue", green});
    // The second change removed green, but with the tag itself gone undo must not bring back an
    // assignment to it.
    ASSERT_TRUE(delete_tag(*store_, green));
    // Clears the resync made by delete_tag, so that the one checked below is from undo.
    index_->calls.clear();
    EXPECT_TRUE(undo());
    // Red is dropped and blue is back, with the time of the undo (5 ms later) and not that of its
    // first assignment.
    EXPECT_EQ(rows("SELECT path, tag_id, updated_at FROM file_tags"),
              (std::vector<std::string>{"/x|blue|" + std::to_string(kContentNow + 5)}));
    EXPECT_EQ(index_->calls, std::vector<std::string>{"resync"});
    // The first change added blue and green. Blue is dropped, and green having no row left does
    // not turn the answer into an error.
    EXPECT_TRUE(undo());
    EXPECT_TRUE(rows("SELECT * FROM file_tags").empty());
    EXPECT_FALSE(undo());
}

TEST_F(TagTest, CorruptNewestEntryIsAnsweredOnceThenDropped) {
    set({"/x"}, {"red"}, {});
    // In turn: no JSON, a repeated key, an item lacking fields, text after the document, and an
    // object without changes.
    for (const std::string payload : {"not json", R"({"changes":[],"changes":[]})", R"({"changes":[{"op":"add"}]})",
                                      R"({"changes":[]} trailing)", R"({})"}) {
        // The entry carries the time 1, far earlier than the good one, and is still taken first:
        // the newest entry is the one with the highest id.
        ASSERT_TRUE(
            store_->lock()->run("INSERT INTO tag_change_log (created_at, payload_json) VALUES (1, ?1)", payload));
        const auto answer = undo_tag_change(*store_, *settings(false));
        ASSERT_FALSE(answer) << payload;
        EXPECT_EQ(answer.error().code, ErrorCode::Internal);
        EXPECT_EQ(answer.error().message, kTagChangeCorrupt);
        EXPECT_TRUE(answer.error().detail && !answer.error().detail->empty());
        // The corrupt entry is deleted although the call answers an error. If it stayed, each
        // later undo would stop at it and the good change could not be reached.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM tag_change_log"), std::vector<std::string>{"1"}) << payload;
    }
    // The change below the dropped entries is still reachable.
    EXPECT_TRUE(undo());
    EXPECT_TRUE(rows("SELECT * FROM file_tags").empty());
}

TEST(TagChangePayload, ObjectOrArrayFormsAndNothingElse) {
    const TagChangeRecord one{{{"add", "ntfs:1:2", "/p", "/p", "red"}}};
    const std::string compact =
        R"({"changes":[{"op":"add","identityKey":"ntfs:1:2","pathKey":"/p","path":"/p","tagId":"red"}]})";
    EXPECT_EQ(core::json::to_compact(one), compact);
    EXPECT_EQ(read_tag_change_record(compact).value(), one);
    // In the array form a record is an array holding its list of changes, and each change is an
    // array of its five strings in field order.
    EXPECT_EQ(read_tag_change_record(R"([[["add","ntfs:1:2","/p","/p","red"]]])").value(), one);
    // A field that is not known is ignored, but one of the wrong type, as in the numeric
    // identityKey below, refuses the whole record.
    EXPECT_EQ(
        read_tag_change_record(
            R"({"changes":[{"op":"add","identityKey":"ntfs:1:2","pathKey":"/p","path":"/p","tagId":"red","x":1}]})")
            .value(),
        one);
    EXPECT_FALSE(read_tag_change_record(
        R"({"changes":[{"op":"add","identityKey":1,"pathKey":"/p","path":"/p","tagId":"red"}]})"));
}

TEST_F(TagTest, ReusedInodeInheritsNothingAndLosesNothing) {
    auto files = std::make_shared<testing::ScriptedFiles>();
    open(files);
    const std::string old_file = path("old"), new_file = path("new");
    // The third value is one second later than the row written below, which is how the row is
    // known to belong to an earlier file with the same identity.
    const ItemStatus reused{7, 42, kContentNow + 1000, false};
    // The gone file's row under the identity the new file now has.
    files->statuses[new_file] = reused;
    const auto identity = file_identity_key(*files, new_file).key;
    tag(identity, old_file, "red", kContentNow);
    clock_->set(kContentNow + 2000);
    // Matching on the identity alone would remove the tag of another file here. The older row is
    // left in place.
    EXPECT_EQ(set({new_file}, {}, {"red"}).updated, 0u) << "the gone file's row is not the new file's";
    EXPECT_EQ(rows("SELECT path FROM file_tags"), std::vector<std::string>{old_file});
    EXPECT_EQ(set({new_file}, {"red"}, {}).updated, 1u) << "adding is a change";
    // Adding replaces the stale row: a single row remains, with the new file's path and the
    // current time.
    EXPECT_EQ(rows("SELECT path, updated_at FROM file_tags"),
              (std::vector<std::string>{new_file + "|" + std::to_string(kContentNow + 2000)}));
    // Undo removes the new file's assignment and does not bring back the row it took the place of.
    EXPECT_TRUE(undo());
    EXPECT_TRUE(rows("SELECT * FROM file_tags").empty());
}

}  // namespace
}  // namespace tervane::desktop
