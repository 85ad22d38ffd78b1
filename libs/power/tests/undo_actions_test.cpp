// The undo of each record kind on real files, its refusals, and the rollback of a failed
// "rename" undo.

#include "tervane/power/undo_actions.hpp"

#include <cerrno>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

using testing::fault;
using testing::read_file;
using testing::write_file;
using Names = std::vector<std::string>;

class UndoTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    std::string path(const std::string& name) { return (root() / name).string(); }
    // Describes renames as already carried out, each pair from the old name to the new one.
    // Nothing is moved here, so a test creates its files under the new names.
    UndoRecord renamed(std::vector<RenamePair> pairs) {
        return {
            .id = undo_id(), .kind = "rename", .label = "Batch rename", .created_ms = 1, .renames = std::move(pairs)};
    }
    // The items must be in their state after the action before this is called, since a later undo
    // compares them with what was noted at this point.
    std::string record(const UndoRecord& r) {
        EXPECT_TRUE(record_power_undo(store(), r));
        return r.id;
    }
};

TEST_F(UndoTest, EachKindIsRevertedOnceThenGone) {
    // rename: the swap a <-> b, recorded as done.
    file("a", "B");
    file("b", "A");
    // Each old name is taken by the other file, so moving them straight back one after the other
    // would collide with an existing item.
    const std::string swap = record(renamed({{path("a"), path("b")}, {path("b"), path("a")}}));
    // replaceFile
    const std::string target = file("doc", "OLD");
    // Writes the file and records the undo in one call. The answer is a result around an optional
    // id, so both layers are checked before the id is used.
    auto replaced = write_output_with_undo(store(), target, "NEW", "Tool");
    ASSERT_TRUE(replaced && *replaced);
    // removeCreated: a file, a folder tree and a path already gone.
    file("made", "x");
    write_file(root() / "tree" / "deep" / "f", "y");
    auto created = record_created_outputs(store(), {path("made"), path("tree"), path("never")}, "Split file");
    ASSERT_TRUE(created);
    // join without a backup: the output goes, the part copy comes back.
    file("joined", "AB");
    write_file(undo_folder() / "part-copy", "A");
    // The pair runs from the part's old name to its copy in the undo folder, which is where the
    // undo fetches it from.
    const std::string join = record({.id = undo_id(),
                                     .kind = "join",
                                     .label = "Join files",
                                     .created_ms = 1,
                                     .target = path("joined"),
                                     .renames = {{path("x.part001"), (undo_folder() / "part-copy").string()}}});

    struct Case {
        std::string id;
        std::string kind;
        std::uint64_t restored;
    };
    // What counts as restored depends on the kind: 2 renames, 1 replaced file, 3 recorded paths
    // including the one that never existed, and for the join 1 output removed plus 1 part brought
    // back.
    const Case cases[] = {{swap, "rename", 2},
                          {testing::made_id(replaced), "replaceFile", 1},
                          {created ? *created : "", "removeCreated", 3},
                          {join, "join", 2}};
    for (const auto& c : cases) {
        auto undone = undo_power_action(store(), c.id);
        ASSERT_TRUE(undone) << c.kind << ": " << undone.error().message;
        EXPECT_EQ(undone->kind, c.kind);
        EXPECT_EQ(undone->restored, c.restored) << c.kind;
        // A successful undo uses up its record, so asking again finds nothing and cannot move the
        // items a second time.
        auto again = undo_power_action(store(), c.id);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().code, core::ErrorCode::NotFound);
        EXPECT_EQ(again.error().message, "That power action is no longer available to undo.");
    }
    EXPECT_EQ(read_file(path("a")) + read_file(path("b")), "AB");
    EXPECT_EQ(read_file(target), "OLD");
    EXPECT_EQ(read_file(path("x.part001")), "A");
    // The joined output, the created file and the whole created tree are gone, while the part is
    // back under its old name.
    EXPECT_EQ(names(), (Names{"a", "b", "doc", "x.part001"}));
    EXPECT_TRUE(list_power_undo(store()).empty());
}

TEST_F(UndoTest, ListsNewestFirstAndRefusesUnknownKinds) {
    record(renamed({}));
    const std::string odd = record({.id = "odd", .kind = "mystery", .label = "L", .created_ms = 2});
    // The order follows created_ms: 2 for the odd record, 1 for the rename. Listing does not check
    // the kind, so a record that cannot be undone is shown as well.
    const auto listed = list_power_undo(store());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, "odd");
    auto refused = undo_power_action(store(), odd);
    EXPECT_EQ(refused.error().code, core::ErrorCode::ProviderUnsupported);
    EXPECT_EQ(refused.error().message, "Undo kind 'mystery' is not supported.");
    // A rename record without pairs is valid: its undo succeeds and restores nothing.
    auto empty = undo_power_action(store(), listed[1].id);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->restored, 0u);
    EXPECT_EQ(empty->message, "Undid Batch rename");
    // This kind is supported but needs a target, so the refusal comes from the record's content.
    const std::string bare = record({.id = "bare", .kind = "replaceFile", .label = "L", .created_ms = 2});
    EXPECT_EQ(undo_power_action(store(), bare).error().message, "Undo record has no target.");
}

TEST_F(UndoTest, ChangedItemsRefuseTheWholeUndo) {
    file("b", "B");
    file("d", "D");
    const std::string id = record(renamed({{path("a"), path("b")}, {path("c"), path("d")}}));
    // Changed after the record was made, so the file no longer matches what was noted for it.
    file("d", "edited");
    auto refused = undo_power_action(store(), id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, path("d") + " changed after this action; undo was refused to keep it.");
    EXPECT_EQ(refused.error().location, path("d"));
    // b was unchanged and its old name was free, yet it was not moved: the items are checked
    // before the first move.
    EXPECT_EQ(names(), (Names{"b", "d"}));
    EXPECT_EQ(list_power_undo(store()).size(), 1u);

    // A folder now standing where a file was made is never deleted.
    file("made", "x");
    const auto made = record_created_outputs(store(), {path("made")}, "Tool");
    fs::remove(root() / "made");
    // Writing below the old file name makes it a folder, so the recorded path exists but is no
    // longer what was created.
    write_file(root() / "made" / "keep", "k");
    EXPECT_EQ(undo_power_action(store(), made ? *made : "").error().code, core::ErrorCode::InvalidInput);
    EXPECT_TRUE(exists(root() / "made" / "keep"));

    // Without a sidecar the record undoes as it always did.
    fs::remove(undo_folder() / (id + ".state.json"));
    // With the noted state gone there is nothing to compare against, so the edit to d no longer
    // stops the undo.
    EXPECT_TRUE(undo_power_action(store(), id));
}

TEST_F(UndoTest, RenameUndoFailuresLeaveEverythingAsItWas) {
    file("b", "B");
    file("d", "D");
    const std::string id = record(renamed({{path("a"), path("b")}, {path("c"), path("d")}}));
    // An item created meanwhile under an old name is never replaced.
    file("c", "squatter");
    auto blocked = undo_power_action(store(), id);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().code, core::ErrorCode::AlreadyExists);
    // The location is the occupied old name and not the file that was to be moved there.
    EXPECT_EQ(blocked.error().location, path("c"));
    EXPECT_EQ(read_file(path("c")), "squatter");
    EXPECT_EQ(names(), (Names{"b", "c", "d"}));
    fs::remove(root() / "c");

    // A fault in phase two: the moves made so far go back, and a retry succeeds.
    with_faults({fault(ops::FsOp::rename, "*/c", EIO)});
    // store() is built anew on the current file system, so this call goes through the fault rules.
    // The move back to c fails after other moves were made.
    ASSERT_FALSE(undo_power_action(store(), id));
    EXPECT_EQ(names(), (Names{"b", "d"}));
    EXPECT_EQ(list_power_undo(store()).size(), 1u);
    // The rule fires once, so the same record works on the second try. This depends on the failed
    // undo having kept the record and put the files back.
    ASSERT_TRUE(undo_power_action(store(), id));
    EXPECT_EQ(names(), (Names{"a", "c"}));
}

TEST_F(UndoTest, ReplaceUndoWithoutItsBackupKeepsTheRecord) {
    const std::string target = file("doc", "OLD");
    auto id = write_output_with_undo(store(), target, "NEW", "Tool");
    ASSERT_TRUE(id && *id);
    // Removes the saved old content while the record itself stays in the store.
    fs::remove(backup_path(store(), testing::made_id(id)));
    auto failed = undo_power_action(store(), testing::made_id(id));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(failed.error().location, backup_path(store(), testing::made_id(id)).string());
    EXPECT_EQ(read_file(target), "NEW");
    // The record survives the failure and the new content is untouched, so nothing is lost by
    // trying.
    EXPECT_EQ(list_power_undo(store()).size(), 1u);
}

}  // namespace
}  // namespace tervane::power
