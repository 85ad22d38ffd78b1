/*
 * Checks how stored tags, comments and folder customisations follow items after file jobs, and how
 * they are read out for the search index. content_follow_ups turns a finished job's items into
 * rebase or copy steps, and apply_content_follow_ups carries the steps out on the store. Most
 * tests call these parts directly on rows put in by hand; one runs the real engine with a scripted
 * copy, so that the steps come from the operation observer. The last builds the index map from the
 * store and looks paths up in it.
 */
#include <algorithm>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/content_follow_up.hpp"
#include "content/content_index_data.hpp"
#include "content_fixture.hpp"
#include "dispatch/event_hub.hpp"
#include "job_waiter.hpp"
#include "operations/operation_observer.hpp"
#include "tervane/ops/operation_service.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using tervane::test_support::write_file;

class ContentFollowUpTest : public testing::ContentTest {
protected:
    void rebase(const std::string& from, const std::string& to) {
        apply_content_follow_ups(*store_, {{ContentFollowUp::Action::rebase, from, to}});
    }
};

TEST_F(ContentFollowUpTest, RebaseMovesTheTreeAndLeavesSiblings) {
    struct Case {
        std::string stored, from, to, expected;
    };
    // Each expected value is the row's path_key and path. Only whole path parts match:
    // /a/Sub/x.txt keeps what follows /a and becomes /b/Sub/x.txt, while /ab stays because /a is
    // not one of its folders.
    const Case cases[] = {
        {"/a", "/a", "/b", "/b|/b"},
        {"/a/Sub/x.txt", "/a", "/b", "/b/Sub/x.txt|/b/Sub/x.txt"},
        {"/ab", "/a", "/b", "/ab|/ab"},     // a sibling that only begins with the name
        {"/a", "/a", "/A", "/A|/A"},        // a change of case is a move here
        {"/A/x", "/a", "/b", "/A/x|/A/x"},  // another folder on this host
        {"/a/x", "/a/", "/b/", "/b/x|/b/x"},
        {"//a//x", "/a", "/b/", "/b/x|/b/x"},  // a stored text that is not the key keeps the new form
    };
    for (const auto& c : cases) {
        // The same identity comes back in each case, and some paths do too, so the rows of the
        // case before must go first.
        exec("DELETE FROM file_tags; DELETE FROM file_properties; DELETE FROM folder_customizations;");
        tag("id", c.stored, "red");
        comment("id", c.stored, "note");
        ASSERT_TRUE(store_->lock()->run("INSERT INTO folder_customizations VALUES (?1, ?2, '#fff', NULL, NULL, 1)",
                                        content_path_key(c.stored), c.stored));
        rebase(c.from, c.to);
        for (const auto* table : {"file_tags", "file_properties", "folder_customizations"})
            EXPECT_EQ(rows(std::string("SELECT path_key, path FROM ") + table), std::vector<std::string>{c.expected})
                << table << " " << c.stored << " " << c.from << " -> " << c.to;
    }
}

TEST_F(ContentFollowUpTest, ACustomizationWhoseNewKeyIsTakenStaysPut) {
    exec(
        "INSERT INTO folder_customizations VALUES ('/a', '/a', '#111', NULL, NULL, 1);"
        "INSERT INTO folder_customizations VALUES ('/b', '/b', '#222', NULL, NULL, 1);");
    // A path key has one row in this table, so the row of /a cannot move onto /b. It neither
    // overwrites the row there nor is deleted.
    rebase("/a", "/b");
    EXPECT_EQ(rows("SELECT path_key, color FROM folder_customizations ORDER BY color"),
              (std::vector<std::string>{"/a|#111", "/b|#222"}));
}

TEST_F(ContentFollowUpTest, CopyGivesTheCopyItsOwnRowsDownToTheDepthLimit) {
    clock_->set(core::system_clock()->now_epoch_ms());
    std::string source = path("src"), copy = path("dst");
    // Makes folders from depth 0, src itself, to kMaxContentCopyDepth + 1, one level deeper than
    // is copied, each with a tag. The identities are made up, so the copy has to find the source
    // rows by path.
    for (int depth = 0; depth <= kMaxContentCopyDepth + 1; ++depth) {
        fs::create_directories(source);
        fs::create_directories(copy);
        tag("s" + std::to_string(depth), source, "red");
        source += "/d";
        copy += "/d";
    }
    write_file(path("src/f.txt"), "x");
    write_file(path("dst/f.txt"), "x");
    tag("f", path("src/f.txt"), "blue");
    comment("f", path("src/f.txt"), "  kept as written");
    // A comment of nothing but blanks must not be carried over, while the one on f.txt keeps its
    // leading spaces in the copy.
    comment("s0", path("src"), " \t ");
    fs::create_symlink(path("src/f.txt"), path("src/link"));
    fs::create_symlink(path("dst/f.txt"), path("dst/link"));
    // The link has a tag and a counterpart under dst, yet must get no copied row, which the count
    // below shows.
    tag("l", path("src/link"), "green");

    copy_content_for_copied_items(*store_, path("src"), path("dst"));
    const auto copied = rows("SELECT path FROM file_tags WHERE path LIKE '%/dst%' ORDER BY length(path)");
    // The folders from depth 0 to the limit make limit + 1 rows, and f.txt makes one more. With a
    // limit of 3, say, that is 4 + 1 = 5 rows; the folder at depth 4 and the link add none.
    ASSERT_EQ(copied.size(), static_cast<std::size_t>(kMaxContentCopyDepth) + 2);
    std::string deepest = path("dst");
    for (int depth = 0; depth < kMaxContentCopyDepth; ++depth) deepest += "/d";
    EXPECT_EQ(copied.back(), deepest);
    EXPECT_EQ(copied[0], path("dst"));
    EXPECT_NE(std::ranges::find(copied, path("dst/f.txt")), copied.end());
    // The new row carries the copy's own identity and the clock's time, not that of the source
    // row, which was stamped kContentNow.
    EXPECT_EQ(rows("SELECT identity_key, tag_id, updated_at FROM file_tags WHERE path = '" + path("dst/f.txt") + "'"),
              (std::vector<std::string>{file_identity_key(store_->files(), path("dst/f.txt")).key + "|blue|" +
                                        std::to_string(clock_->now_epoch_ms())}));
    EXPECT_EQ(rows("SELECT path, comments FROM file_properties WHERE path LIKE '%/dst%'"),
              (std::vector<std::string>{path("dst/f.txt") + "|  kept as written"}));
    // The source keeps all its rows: limit + 2 folders, the file and the link.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM file_tags WHERE path LIKE '%/src%'"),
              (std::vector<std::string>{std::to_string(kMaxContentCopyDepth + 4)}));

    // The same path in another spelling is the same key: nothing happens.
    copy_content_for_copied_items(*store_, path("src/f.txt"), path("src//f.txt"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM file_tags WHERE path = '" + path("src//f.txt") + "'"),
              std::vector<std::string>{"0"});
}

ops::OperationJob finished(ops::OperationKind kind, ops::JobStatus status, std::vector<ops::JobItem> items,
                           ops::JobOrigin origin = ops::JobOrigin::user) {
    ops::OperationJob job;
    job.kind = kind;
    job.status = status;
    job.origin = origin;
    job.items = std::move(items);
    return job;
}

ops::JobItem item(std::string source, std::optional<std::string> destination,
                  ops::JobItemStatus status = ops::JobItemStatus::done) {
    ops::JobItem out;
    out.source = std::move(source);
    out.destination = std::move(destination);
    out.status = status;
    return out;
}

TEST(ContentFollowUps, OnlyDoneItemsOfCompletedJobsAreFollowed) {
    using ops::JobStatus;
    using ops::OperationKind;
    using Action = ContentFollowUp::Action;
    struct Case {
        std::string_view label;
        ops::OperationJob job;
        std::vector<ContentFollowUp> expected;
    };
    // Move, rename and new_folder_with_items take the rows along; copy and duplicate give the copy
    // rows of its own. An undone copy, a trash job and a cancelled or failed job give no steps,
    // even though the items in those cases are marked done.
    const Case cases[] = {
        {"move",
         finished(OperationKind::move, JobStatus::completed, {item("/a", "/b/a")}),
         {{Action::rebase, "/a", "/b/a"}}},
        {"rename with errors",
         finished(OperationKind::rename, JobStatus::completed_with_errors,
                  {item("/a", "/c"), item("/x", "/y", ops::JobItemStatus::failed)}),
         {{Action::rebase, "/a", "/c"}}},
        {"new folder",
         finished(OperationKind::new_folder_with_items, JobStatus::completed, {item("/a", "/n/a")}),
         {{Action::rebase, "/a", "/n/a"}}},
        {"keep both writes its own name",
         finished(OperationKind::copy, JobStatus::completed, {item("/a", "/d/a (2)")}),
         {{Action::copy, "/a", "/d/a (2)"}}},
        {"skipped conflict",
         finished(OperationKind::copy, JobStatus::completed, {item("/a", "/d/a", ops::JobItemStatus::skipped)}),
         {}},
        {"duplicate",
         finished(OperationKind::duplicate, JobStatus::completed, {item("/a", "/a copy")}),
         {{Action::copy, "/a", "/a copy"}}},
        {"undo copy",
         finished(OperationKind::copy, JobStatus::completed, {item("/a", "/b")}, ops::JobOrigin::undo),
         {}},
        {"cancelled", finished(OperationKind::move, JobStatus::cancelled, {item("/a", "/b")}), {}},
        {"failed", finished(OperationKind::move, JobStatus::failed, {item("/a", "/b")}), {}},
        {"trash", finished(OperationKind::trash, JobStatus::completed, {item("/a", "/t")}), {}},
        {"no destination, blank or same",
         finished(OperationKind::move, JobStatus::completed,
                  {item("/a", std::nullopt), item(" ", "/b"), item("/a", "/a")}),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(content_follow_ups(c.job), c.expected) << c.label;
}

TEST_F(ContentFollowUpTest, ASkippedConflictTagsNothing) {
    write_file(path("a.txt"), "mine");
    write_file(path("d/a.txt"), "an unrelated file already there");
    tag(file_identity_key(store_->files(), path("a.txt")).key, path("a.txt"), "red");
    const auto job = finished(ops::OperationKind::copy, ops::JobStatus::completed,
                              {item(path("a.txt"), path("d/a.txt"), ops::JobItemStatus::skipped)});
    apply_content_follow_ups(*store_, content_follow_ups(job));
    EXPECT_EQ(rows("SELECT path FROM file_tags"), std::vector<std::string>{path("a.txt")});
}

// One copy item that ends as the scripted body says, run by the engine and followed through the
// operation observer.
class OneItemCopy final : public ops::OperationPlanner, public ops::TaskBody {
public:
    OneItemCopy(ops::JobItemStatus status, std::optional<std::string> written)
        : status_(status), written_(std::move(written)) {}
    // Puts the requested destination on the planned item. The run may then report another path, as
    // a copy that had to take a new name does, and the follow-up must use the reported one.
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view) override {
        ops::JobItem planned = item(request.sources.at(0), request.destination, ops::JobItemStatus::pending);
        // The planner is also the job's body. Making a shared_ptr from self_ throws if it was
        // never set or the object is gone, so the test sets it before queueing the job and holds
        // the object meanwhile.
        return ops::PlannedJob{request.sources, request.destination, {planned}, std::shared_ptr<ops::TaskBody>(self_)};
    }
    // Returns success however the item ends, so a skipped item is told by its own status and not
    // by an error of the run.
    core::Result<void> run(ops::RunContext& context) override {
        ops::mark_item_active(context, 0);
        ops::finish_item(context, 0, status_, written_);
        return {};
    }
    // Weak, as a shared pointer to itself would keep the object alive for good.
    std::weak_ptr<OneItemCopy> self_;

private:
    ops::JobItemStatus status_;
    std::optional<std::string> written_;
};

TEST_F(ContentFollowUpTest, TheObserverFollowsThePathReallyWritten) {
    clock_->set(core::system_clock()->now_epoch_ms());
    write_file(path("a.txt"), "mine");
    write_file(path("d/a.txt"), "an unrelated file already there");
    write_file(path("d/a (2).txt"), "mine");
    tag(file_identity_key(store_->files(), path("a.txt")).key, path("a.txt"), "red", clock_->now_epoch_ms());
    struct Case {
        ops::JobItemStatus status;
        std::optional<std::string> written;
        std::vector<std::string> tagged;
    };
    // The cases share one store, so their order matters: the skipped one must leave a single row,
    // and the done one then adds the second.
    const Case cases[] = {
        {ops::JobItemStatus::skipped, std::nullopt, {path("a.txt")}},
        {ops::JobItemStatus::done, path("d/a (2).txt"), {path("a.txt"), path("d/a (2).txt")}},
    };
    for (const auto& c : cases) {
        auto script = std::make_shared<OneItemCopy>(c.status, c.written);
        script->self_ = script;
        auto engine = std::make_shared<ops::OperationEngine>(script, nullptr, nullptr);
        // The observer is given this hub's address. Locals are destroyed in reverse order, so
        // without the reset of the engine below the hub would be gone before the engine.
        EventHub events;
        install_operation_observer(*engine, ObserverOutlets{&events, nullptr, store_, nullptr, {}});
        auto service = ops::start_operation_service(engine).value();
        testing::JobWaiter waiter(events);
        ops::OperationRequest request;
        request.sources = {path("a.txt")};
        request.destination = path("d/a.txt");
        const auto job = engine->enqueue_operation(request).value();
        waiter.until_final(*engine, job.id);
        service.reset();  // joins the worker, so the observer has run
        engine.reset();   // and ends the observer's content lane once its work is done
        EXPECT_EQ(rows("SELECT path FROM file_tags ORDER BY path"), c.tagged) << static_cast<int>(c.status);
    }
}

TEST_F(ContentFollowUpTest, IndexDataAndItsCallback) {
    add_tag("b", "azure");
    tag("one", "/d/x", "red");
    tag("one", "/d/x", "b");
    tag("two", "/d/x", "red");
    // The tag nosuch does not exist, so the foreign key check has to be off for the row to be
    // stored.
    exec("PRAGMA foreign_keys = OFF; INSERT INTO file_tags VALUES ('z', '/d/z', '/d/z', 'nosuch', 1);");
    comment("three", "/d/c", "only a comment");
    comment("four", "/d/e", "");
    const auto map = std::make_shared<const ContentIndexMap>(load_content_index_data(*store_));
    // /d/z, whose one tag is unknown, and /d/e, whose comment is empty, get no entry. Red is named
    // once for /d/x though two identities carry it.
    EXPECT_EQ(*map, (ContentIndexMap{{"/d/x", {{"azure", "Red"}, ""}}, {"/d/c", {{}, "only a comment"}}}));

    const auto lookup = content_fields_lookup(map);
    // The lookup works on the path key: //d/x/ becomes /d/x and is found, while /d/X differs in
    // case and gives the default fields.
    EXPECT_EQ(lookup("//d/x/"), (SearchContentFields{{"azure", "Red"}, "", "{}"}));
    EXPECT_EQ(lookup("/d/c"), (SearchContentFields{{}, "only a comment", "{}"}));
    EXPECT_EQ(lookup("/d/X"), SearchContentFields{});
}

}  // namespace
}  // namespace tervane::desktop
