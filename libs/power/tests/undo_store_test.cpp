// The power-undo store: its index file byte for byte, the lenient reader, the cap of 30 with the
// files the oldest records own, the writers of "replaceFile" and "removeCreated" records, and
// the lock that keeps concurrent recorders from dropping each other's records.

#include "tervane/power/undo_store.hpp"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

using testing::fault;
using testing::read_file;
using testing::write_file;

// Runs the undo store against real files in the fixture's folders and checks both what each call
// returns and what lies on disk afterwards. Records go in through save_undo_index,
// record_power_undo, write_output_with_undo or record_created_outputs and come back through
// load_undo_index, so the tests mostly turn on round trips through index.json. Failures are
// provoked with with_faults, which makes one kind of file operation fail on paths matching a
// pattern.
class UndoStoreTest : public ::testing::Test, protected testing::PowerFixture {};

UndoRecord rename_record(std::string id) {
    return UndoRecord{.id = std::move(id),
                      .kind = "rename",
                      .label = "Batch rename",
                      .created_ms = 1700000000000,
                      .renames = {{"/d/a.txt", "/d/b.txt"}}};
}

TEST_F(UndoStoreTest, IndexIsWrittenPrettyWithEveryKeyOfEachKind) {
    // One record per kind, each filling different optional fields, so the text shows both set and
    // unset ones. The negative created_ms shows that times are signed.
    const std::vector<UndoRecord> records = {
        rename_record("p1-1"),
        {.id = "p1-2",
         .kind = "replaceFile",
         .label = "PDF",
         .created_ms = -5,
         .target = "/d/x.pdf",
         .backup = "/c/p1-2.bak"},
        {.id = "p1-3", .kind = "removeCreated", .label = "Split file", .created_ms = 7, .paths = {"/d/x.part001"}},
        {.id = "p1-4",
         .kind = "join",
         .label = "Join files",
         .created_ms = 8,
         .target = "/d/x",
         .renames = {{"/d/x.part001", "/c/p1-4-part1"}},
         .backups = {{"/d/y", "/c/y"}}},
    };
    ASSERT_TRUE(save_undo_index(store(), records));
    const std::string text = read_file(undo_folder() / "index.json");
    // Unset optionals are written as null and empty lists as [], so a key is present even where
    // its kind has no use for it. Key order and two-space indentation are part of the expected
    // text.
    const std::string head = R"({
  "records": [
    {
      "id": "p1-1",
      "kind": "rename",
      "label": "Batch rename",
      "createdMs": 1700000000000,
      "target": null,
      "backup": null,
      "renames": [
        {
          "from": "/d/a.txt",)";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find(R"(      "paths": [],
      "backups": []
    },
    {
      "id": "p1-2",
      "kind": "replaceFile",
      "label": "PDF",
      "createdMs": -5,
      "target": "/d/x.pdf",
      "backup": "/c/p1-2.bak",
      "renames": [],)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("paths": [
        "/d/x.part001"
      ],)"),
              std::string::npos);
    // The file ends at the closing brace, without a final newline.
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(load_undo_index(store()), records);
}

TEST_F(UndoStoreTest, ReaderAcceptsItsFormsAndReadsAnythingElseAsEmpty) {
    struct Case {
        std::string text;
        std::size_t records;
    };
    const std::string record = R"({"id":"a","kind":"rename","label":"L","createdMs":1})";
    // An object may be keyed or given as an array of its fields in order. A count of 0 beside a
    // valid record means that one flaw empties the whole index: a missing createdMs, a second
    // "records" key, text after the end or invalid UTF-8. "[" + record + "]" gives 0 because the
    // outer array stands for the index itself, whose first element has to be the list of records.
    const Case cases[] = {
        {R"({"records":[)" + record + "]}", 1},
        {R"({"other":1,"records":[)" + record + "," + record + "]}", 2},
        {R"([[["a","rename","L",1,null,null,[["f","t"]],[],[]]]])", 1},
        {R"({"records":[{"id":"a","kind":"rename","label":"L","createdMs":1,"target":null}]})", 1},
        {"[]", 0},
        {"{}", 0},
        {"[" + record + "]", 0},
        {R"({"records":[{"id":"a","kind":"rename","label":"L"}]})", 0},
        {R"({"records":[],"records":[)" + record + "]}", 0},
        {R"({"records":[]} x)", 0},
        {"{\"records\":[{\"id\":\"\xff\",\"kind\":\"k\",\"label\":\"L\",\"createdMs\":1}]}", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        write_file(undo_folder() / "index.json", c.text);
        EXPECT_EQ(load_undo_index(store()).size(), c.records) << c.text;
    }
    // A positional record may stop after createdMs; the fields left out read as unset or empty.
    write_file(undo_folder() / "index.json", "[[[\"a\",\"rename\",\"L\",1]]]");
    const auto read = load_undo_index(store());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].target);
    EXPECT_TRUE(read[0].renames.empty() && read[0].paths.empty() && read[0].backups.empty());
}

TEST_F(UndoStoreTest, ThirtyFirstRecordTrimsTheOldestWithTheFilesItOwns) {
    // Fills the store exactly to its cap with r0 to r29. Only r0 and r1 own files in the undo
    // folder, so each later trim can be seen on disk.
    for (int i = 0; i < 30; ++i) {
        UndoRecord record = rename_record("r" + std::to_string(i));
        if (i == 0) {
            record.kind = "replaceFile";
            record.backup = (undo_folder() / "r0.bak").string();
            write_file(*record.backup, "old");
        }
        if (i == 1) {
            record.kind = "join";
            record.renames = {{file("part.001"), (undo_folder() / "r1-part").string()}};
            write_file(undo_folder() / "r1-part", "bytes");
        }
        ASSERT_TRUE(record_power_undo(store(), record));
    }
    ASSERT_TRUE(record_power_undo(store(), rename_record("r30")));
    auto records = load_undo_index(store());
    ASSERT_EQ(records.size(), 30u);
    EXPECT_EQ(records.front().id, "r1");
    EXPECT_EQ(records.back().id, "r30");
    EXPECT_FALSE(exists(undo_folder() / "r0.bak"));
    EXPECT_FALSE(exists(undo_folder() / "r0.state.json"));
    // r1 is now the oldest record but still listed, so its part copy has to stay.
    EXPECT_TRUE(exists(undo_folder() / "r1-part"));
    // The join's part copies go with it: its output holds their bytes.
    ASSERT_TRUE(record_power_undo(store(), rename_record("r31")));
    EXPECT_FALSE(exists(undo_folder() / "r1-part"));
    // A repeated id replaces the old record and moves to the end.
    ASSERT_TRUE(record_power_undo(store(), rename_record("r5")));
    // The index held r2 to r31 before this call. Replacing r5 takes one out and adds one, so the
    // count stays at 30 and nothing is trimmed.
    records = load_undo_index(store());
    EXPECT_EQ(records.size(), 30u);
    EXPECT_EQ(records.back().id, "r5");
}

TEST_F(UndoStoreTest, OutputWithUndoBacksUpAnExistingTargetOnly) {
    const std::string fresh = (root() / "new" / "out.pdf").string();
    // The folder "new" does not exist yet, so the call has to create it.
    auto none = write_output_with_undo(store(), fresh, "NEW", "PDF");
    ASSERT_TRUE(none) << none.error().message;
    // Success with an empty id: nothing was overwritten, so no record is made.
    EXPECT_FALSE(*none);
    EXPECT_EQ(read_file(fresh), "NEW");
    EXPECT_TRUE(load_undo_index(store()).empty());

    const std::string target = file("report.pdf", "OLD");
    // A mode set explicitly, so that the check below shows the replacement keeps the target's
    // permissions.
    fs::permissions(target, fs::perms(0640));
    auto id = write_output_with_undo(store(), target, "REPLACED", "PDF");
    // The first test is for success, the second for an id inside the result.
    ASSERT_TRUE(id && *id);
    EXPECT_EQ(read_file(target), "REPLACED");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    const auto records = load_undo_index(store());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "replaceFile");
    const std::string backup = records[0].backup.value_or("");
    EXPECT_EQ(backup, (undo_folder() / (testing::made_id(id) + ".bak")).string());
    EXPECT_EQ(read_file(backup), "OLD");
    // No temporary file is left beside the target.
    EXPECT_EQ(names(), (std::vector<std::string>{"new", "report.pdf"}));
}

TEST_F(UndoStoreTest, ReplacedTargetComesBackWhenItsRecordCannotBeSaved) {
    const std::string target = file("report.pdf", "OLD");
    // Only creating the index's temporary file fails. The pattern does not match the target's
    // folder, so the target's own write is left undisturbed and the error must come from saving
    // the record.
    with_faults({fault(ops::FsOp::create, "*/power-undo/.tervane-index.json-*", ENOSPC)});
    auto id = write_output_with_undo(store(), target, "NEW", "PDF");
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().code, core::ErrorCode::DiskFull);
    EXPECT_EQ(read_file(target), "OLD");
    EXPECT_TRUE(load_undo_index(store()).empty());
}

TEST_F(UndoStoreTest, AtomicWriteFailsOnAFolderAndLeavesNoTemporary) {
    fs::create_directories(root() / "folder");
    auto written = write_file_atomic(*file_system, root() / "folder", "x");
    ASSERT_FALSE(written);
    // The error names the requested path, not the temporary file.
    EXPECT_EQ(written.error().location, (root() / "folder").string());
    EXPECT_EQ(names(), std::vector<std::string>{"folder"});
    // Here the temporary file can be created but its data operation fails; neither it nor a.txt
    // may remain.
    with_faults({fault(ops::FsOp::data, "*/.tervane-a.txt-*", EIO)});
    EXPECT_FALSE(write_file_atomic(*file_system, root() / "a.txt", "x"));
    EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

TEST_F(UndoStoreTest, TwentyRecordersAtOnceAreAllKept) {
    std::vector<std::thread> threads;
    threads.reserve(20);
    // Twenty stays below the cap of 30, so a missing record can only mean a lost update, not a
    // trim. ASSERT_TRUE leaves just the lambda, and the other threads carry on.
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([this] { ASSERT_TRUE(record_created_outputs(store(), {"/nowhere"}, "Split file")); });
    for (auto& thread : threads) thread.join();
    auto records = load_undo_index(store());
    EXPECT_EQ(records.size(), 20u);
    std::vector<std::string> ids;
    ids.reserve(records.size());
    for (const auto& r : records) ids.push_back(r.id);
    // std::unique only finds equal neighbours, so the ids are sorted first; reaching the end means
    // that no two recorders got the same id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace
}  // namespace tervane::power
