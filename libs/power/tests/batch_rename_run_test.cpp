// Batch rename execution on real files: swaps, chains and cycles through temporary names, a
// case-only rename, refusals before anything moves, a rollback after a fault in the second
// phase, and the start-up repair of a batch that a crash left half done.

#include "tervane/power/batch_rename_run.hpp"

#include <sys/stat.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/undo_actions.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

using testing::fault;
using testing::read_file;
using Names = std::vector<std::string>;

// Rows are built by hand and skip the planner, so the executor can be given plans that the planner
// would not produce.
class RunTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    BatchRenameItem row(const std::string& from, const std::string& to, std::string_view status = kStatusOk) {
        return {.path = (root() / from).string(),
                .old_name = from,
                .new_name = to,
                .target_path = (root() / to).string(),
                .status = std::string(status)};
    }
    // Only the items are filled in; the renamed and skipped numbers in the result come from the
    // row statuses, not from the plan's counts.
    core::Result<BatchRenameResult> run(std::vector<BatchRenameItem> rows) {
        return execute_batch_rename_plan(store(), BatchRenamePlan{std::move(rows)});
    }
    std::string content(const std::string& name) { return read_file(root() / name); }
};

// In a cycle every target is still taken by another source, so no order of direct renames works.
// All sources first move to temporary names, which frees the targets, and then move to their new
// names.
TEST_F(RunTest, SwapChainAndCycleMoveThroughTemporaryNames) {
    file("a", "A");
    file("b", "B");
    file("c", "C");
    auto cycle = run({row("a", "b"), row("b", "c"), row("c", "a"), row("x", "y", kStatusInvalid)});
    ASSERT_TRUE(cycle) << cycle.error().message;
    EXPECT_EQ(cycle->renamed, 3u);
    // The invalid row is only counted: its source x does not exist, and that does not fail the
    // batch.
    EXPECT_EQ(cycle->skipped, 1u);
    ASSERT_TRUE(cycle->undo_id);
    EXPECT_EQ(content("b") + content("c") + content("a"), "ABC");
    EXPECT_EQ(names(), (Names{"a", "b", "c"}));

    auto swap = run({row("a", "b"), row("b", "a")});
    ASSERT_TRUE(swap);
    // After the cycle a holds C and b holds A, so the swap leaves A in a and C in b.
    EXPECT_EQ(content("a") + content("b"), "AC");

    auto records = load_undo_index(store());
    ASSERT_EQ(records.size(), 2u);
    // The oldest record comes first, and its pairs hold the real old and new names, with no trace
    // of the temporary ones.
    EXPECT_EQ(records[0].renames, (std::vector<RenamePair>{{(root() / "a").string(), (root() / "b").string()},
                                                           {(root() / "b").string(), (root() / "c").string()},
                                                           {(root() / "c").string(), (root() / "a").string()}}));
    // Undo, newest first, puts every name back; the journal files are gone.
    ASSERT_TRUE(undo_power_action(store(), testing::undo_id_of(swap)));
    ASSERT_TRUE(undo_power_action(store(), testing::undo_id_of(cycle)));
    EXPECT_EQ(content("a") + content("b") + content("c"), "ABC");
    // Undoing also removes the fingerprint files, so the index alone remains.
    for (const auto& entry : fs::directory_iterator(undo_folder())) EXPECT_EQ(entry.path().filename(), "index.json");
}

TEST_F(RunTest, CaseOnlyRenameAndNothingToDo) {
    file("a.txt", "A");
    auto renamed = run({row("a.txt", "A.txt")});
    ASSERT_TRUE(renamed);
    EXPECT_EQ(names(), Names{"A.txt"});
    // With no "ok" row the run succeeds without an undo id. The single record counted below
    // belongs to the rename before it.
    auto nothing = run({row("A.txt", "A.txt", kStatusUnchanged), row("q", "r", kStatusConflict)});
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->renamed, 0u);
    EXPECT_EQ(nothing->skipped, 2u);
    EXPECT_FALSE(nothing->undo_id);
    EXPECT_EQ(load_undo_index(store()).size(), 1u);
}

// The executor checks the rows itself and does not rely on their "ok" status. The cases share the
// files a and b, so each one also depends on the earlier refusals having moved nothing.
TEST_F(RunTest, RefusalsMoveNothing) {
    file("a", "A");
    file("b", "B");
    struct Case {
        std::vector<BatchRenameItem> rows;
        core::ErrorCode code;
        std::string message;
    };
    // The target must be the new name inside the source's own folder; sub/z and ../z both end in z
    // but lie elsewhere. The name itself is checked again too, which stops "z:".
    BatchRenameItem elsewhere = row("a", "z");
    elsewhere.target_path = (root() / "sub" / "z").string();
    BatchRenameItem traversal = row("a", "z");
    traversal.target_path = (root() / ".." / "z").string();
    BatchRenameItem bad_name = row("a", "z:");
    const Case cases[] = {
        {{row("a", "x"), row("b", "x")}, core::ErrorCode::InvalidInput, "Two items would be renamed to the same name."},
        {{row("a", "x"), row("gone", "y")}, core::ErrorCode::NotFound, "The item or folder could not be found."},
        {{elsewhere}, core::ErrorCode::InvalidInput, "The rename plan is not valid."},
        {{traversal}, core::ErrorCode::InvalidInput, "The rename plan is not valid."},
        {{bad_name}, core::ErrorCode::InvalidInput, "The rename plan is not valid."},
        // A hand-made "ok" row onto a file that is no source: that file survives.
        {{row("a", "b")}, core::ErrorCode::AlreadyExists, "An item with the new name appeared while renaming."},
    };
    for (const auto& c : cases) {
        auto refused = run(c.rows);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, c.code) << c.message;
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(names(), (Names{"a", "b"}));
        EXPECT_EQ(content("a") + content("b"), "AB");
    }
    // The location names the row at fault, here the second, and not the first row of the batch.
    EXPECT_EQ(run({row("a", "x"), row("gone", "y")}).error().location, (root() / "gone").string());
    EXPECT_TRUE(load_undo_index(store()).empty());
}

TEST_F(RunTest, FaultInTheSecondPhaseRollsEverythingBack) {
    file("a", "A");
    file("b", "B");
    file("c", "C");
    // The third move of phase two (the temporary of c onto a) fails; its first, in phase one, passes.
    const std::string third = "*/.tervane-batch-*-2-*";
    // The -2- in the pattern is the zero-based row number of c -> a. The first entry carries no
    // error and is used up by the move into the temporary name; the second makes the move out of
    // it fail.
    with_faults({{ops::FsOp::rename, third, std::nullopt, 1, {}}, fault(ops::FsOp::rename, third, EIO)});
    auto failed = run({row("a", "b"), row("b", "c"), row("c", "a")});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::Internal);
    // At the fault two files already have their new names and one is still under its temporary
    // name, so the rollback has to deal with both states.
    EXPECT_EQ(names(), (Names{"a", "b", "c"}));
    EXPECT_EQ(content("a") + content("b") + content("c"), "ABC");
    EXPECT_TRUE(load_undo_index(store()).empty());
}

TEST_F(RunTest, StartUpPutsAHalfDoneBatchBack) {
    file("a", "A");
    file("b", "B");
    file("c", "C");
    // A batch a -> b, b -> c, c -> d whose process ended after its first move of phase two.
    BatchJournal journal;
    // Reads the device and inode through the old name, so it must run before the files are moved;
    // after that the stat would find nothing and leave zeros.
    const auto pair = [&](const std::string& from, const std::string& to, int j) {
        struct stat st{};
        ::stat((root() / from).c_str(), &st);
        return JournalPair{(root() / from).string(), (root() / to).string(),
                           (root() / (".tervane-batch-1-" + std::to_string(j) + "-5.tmp")).string(),
                           static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    };
    journal.pairs = {pair("a", "b", 0), pair("b", "c", 1), pair("c", "d", 2)};
    fs::rename(root() / "a", journal.pairs[0].temporary);
    fs::rename(root() / "b", journal.pairs[1].temporary);
    fs::rename(root() / "c", journal.pairs[2].temporary);
    // The folder now holds the old a under the name b, with the other two files still under
    // temporary names.
    fs::rename(journal.pairs[0].temporary, root() / "b");
    // The journal's name carries the same 1 and 5 as the temporary names of its batch.
    ASSERT_TRUE(write_file_atomic(*file_system, undo_folder() / "batch-1-5.journal.json", batch_journal_text(journal)));

    const auto recovery = recover_pending_batches(store());
    EXPECT_EQ(recovery.journals, 1u);
    // Counts the file that had already reached its new name as well as the two under temporary
    // names.
    EXPECT_EQ(recovery.restored, 3u);
    EXPECT_EQ(names(), (Names{"a", "b", "c"}));
    EXPECT_EQ(content("a") + content("b") + content("c"), "ABC");
    // The journal goes once the repair is done, so the next start does not handle the batch again.
    EXPECT_FALSE(exists(undo_folder() / "batch-1-5.journal.json"));
}

TEST_F(RunTest, StartUpKeepsANewNameWhoseOldNameIsTakenWithARecord) {
    file("a", "A");
    struct stat st{};
    ::stat((root() / "a").c_str(), &st);
    BatchJournal journal{
        {{(root() / "a").string(), (root() / "b").string(), (root() / ".tervane-batch-1-0-5.tmp").string(),
          static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}}};
    fs::rename(root() / "a", root() / ".tervane-batch-1-0-5.tmp");
    // The new file cannot be taken for the old one: the original still exists under its temporary
    // name, so the two have different inodes.
    file("a", "NEW");
    ASSERT_TRUE(write_file_atomic(*file_system, undo_folder() / "batch-1-5.journal.json", batch_journal_text(journal)));
    const auto recovery = recover_pending_batches(store());
    EXPECT_EQ(recovery.kept, 1u);
    // The newcomer keeps the name a, so the original goes forward to b instead of back; neither
    // content is lost.
    EXPECT_EQ(content("a") + content("b"), "NEWA");
    EXPECT_EQ(names(), (Names{"a", "b"}));
    const auto records = load_undo_index(store());
    // The finished rename gets a record like a normal batch, so it can be found in the undo index.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].renames, (std::vector<RenamePair>{{journal.pairs[0].from, journal.pairs[0].to}}));
}

// An empty list of pairs is valid. A pair with missing fields, a repeated key, or the byte 0xff,
// which never occurs in UTF-8, makes the reader refuse the whole text.
TEST_F(RunTest, JournalReaderRefusesDamagedText) {
    EXPECT_TRUE(parse_batch_journal_text(R"({"pairs":[]})"));
    EXPECT_FALSE(parse_batch_journal_text(R"({"pairs":[{"from":"a"}]})"));
    EXPECT_FALSE(parse_batch_journal_text(R"({"pairs":[],"pairs":[]})"));
    EXPECT_FALSE(parse_batch_journal_text("\xff"));
}

}  // namespace
}  // namespace tervane::power
