/*
 * Pins the JSON text written for jobs, history, conflicts and errors, and the rules for reading
 * jobs, answers and requests back. Writers are compared with exact text, so key order and left-out
 * keys count. The job reading cases take a job serialized by the writer, change one fragment of it
 * and look for a part of the error message. Answers and requests are first parsed to a JSON value
 * and then read from it. Small builders at the top supply the starting records.
 */
#include "tervane/ops/operation_json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tervane::ops {
namespace {

namespace json = core::json;

// Destination and detail both have a value here, so both optional keys are written; the quote in
// the path has to come out escaped.
JobErrorRecord denied_error() {
    return {"/src/a\"b.txt",
            std::string("/dst/a.txt"),
            "ACCESS_DENIED",
            "You do not have permission to access this item.",
            std::string("Permission denied (os error 13)"),
            false};
}

// One pending item of 5 bytes, with the job's totals set by hand to match it. The reading cases
// search the written text for these exact values, so a change here can make their fragments
// disappear.
OperationJob queued_job() {
    OperationJob job;
    job.id = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    job.kind = OperationKind::delete_items;
    job.sources = {"/home/u/a.txt"};
    job.created_at = 1700000000000;
    job.items = {{"i0", "/home/u/a.txt", std::nullopt, "a.txt", "file", JobItemStatus::pending, 5, 0, std::nullopt}};
    job.total_items = 1;
    job.bytes_total = 5;
    return job;
}

TEST(OperationJson, FreshlyQueuedJobLeavesOutAbsentKeysButKeepsEmptyLists) {
    // Zero counts and false flags are written too; what is left out are optionals without a value,
    // such as destination, startedAt and etaMs. The written kind is a name of its own:
    // delete_items becomes delete.
    EXPECT_EQ(serialize_operation_job(queued_job()),
              R"({"id":"1b4e28ba-2fa1-41d2-883f-0016d3cca427","kind":"delete","origin":"user","status":"queued",)"
              R"("sources":["/home/u/a.txt"],"createdAt":1700000000000,"items":[{"id":"i0","source":"/home/u/a.txt",)"
              R"("name":"a.txt","kind":"file","status":"pending","bytesTotal":5,"bytesDone":0}],"totalItems":1,)"
              R"("completedItems":0,"skippedItems":0,"failedItems":0,"bytesTotal":5,"bytesDone":0,"bytesPerSec":0,)"
              R"("createdPaths":[],"undoable":false,"canRetryFailed":false,"cancelRequested":false,"warnings":[],)"
              R"("elevated":false})");
}

TEST(OperationJson, JobWithEveryNestedRecordKeepsTableOrder) {
    auto job = queued_job();
    job.kind = OperationKind::new_folder_with_items;
    job.origin = JobOrigin::redo;
    job.status = JobStatus::waiting_conflict;
    job.destination = "/dst";
    // Times are signed, so a negative one must be written and read back unchanged.
    job.started_at = -5;
    job.finished_at = 9;
    job.items[0].destination = "/dst/a.txt";
    job.items[0].status = JobItemStatus::failed;
    job.items[0].error = denied_error();
    job.current_path = "/home/u/a.txt";
    // The largest unsigned 64-bit value needs all its 20 digits; a detour through a double would
    // round it.
    job.bytes_per_sec = 18446744073709551615ull;
    // Zero is a value here and not an absence, so etaMs is written as 0.
    job.eta_ms = 0;
    // The two unknown times are written as null. The prompt below also holds a nullopt, its third
    // member, but there the key is left out.
    job.pending_conflict = ConflictInfo{"c1", "/s", "/d", "file", "folder", 1, 2, std::nullopt, std::nullopt, false};
    job.pending_error = ErrorPrompt{"e1", "/s", std::nullopt, denied_error(), true};
    job.summary = OperationSummary{1, 2, 3, true, {denied_error()}};
    job.created_paths = {"/dst"};
    // A tab has a short escape; the control byte 0x01 has none and is written as a four-digit
    // unicode escape.
    job.warnings = {"tab\there\x01"};
    job.undoable = job.can_retry_failed = job.cancel_requested = job.elevated = true;

    // The middle piece uses the raw string delimiter x because its text holds a closing
    // parenthesis followed by a quote, which would end a plain raw string too early.
    const std::string error =
        R"({"path":"/src/a\"b.txt","destination":"/dst/a.txt","code":"ACCESS_DENIED",)"
        R"x("message":"You do not have permission to access this item.","detail":"Permission denied (os error 13)",)x"
        R"("retryable":false})";
    // The same error record stands in three places, the failed item, the prompt and the summary's
    // list, so one expected string is spliced in three times.
    EXPECT_EQ(
        serialize_operation_job(job),
        R"({"id":"1b4e28ba-2fa1-41d2-883f-0016d3cca427","kind":"newFolderWithItems","origin":"redo",)"
        R"("status":"waitingConflict","sources":["/home/u/a.txt"],"destination":"/dst","createdAt":1700000000000,)"
        R"("startedAt":-5,"finishedAt":9,"items":[{"id":"i0","source":"/home/u/a.txt","destination":"/dst/a.txt",)"
        R"("name":"a.txt","kind":"file","status":"failed","bytesTotal":5,"bytesDone":0,"error":)" +
            error +
            R"(}],"totalItems":1,"completedItems":0,"skippedItems":0,"failedItems":0,"bytesTotal":5,"bytesDone":0,)"
            R"("currentPath":"/home/u/a.txt","bytesPerSec":18446744073709551615,"etaMs":0,)"
            R"("pendingConflict":{"id":"c1","sourcePath":"/s","destinationPath":"/d","sourceKind":"file",)"
            R"("destinationKind":"folder","sourceSize":1,"destinationSize":2,"sourceModifiedMs":null,)"
            R"("destinationModifiedMs":null,"canMerge":false},"pendingError":{"id":"e1","path":"/s","error":)" +
            error +
            R"(,"canElevate":true},"summary":{"completed":1,"skipped":2,"failed":3,"cancelled":true,)"
            R"("errors":[)" +
            error +
            R"(]},"createdPaths":["/dst"],"undoable":true,"canRetryFailed":true,"cancelRequested":true,)"
            R"("warnings":["tab\there\u0001"],"elevated":true})");

    // The reader must accept all that the writer just produced, the null times, the negative start
    // and the largest number included, and give back an equal job.
    auto back = parse_operation_job(serialize_operation_job(job));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, job);
}

TEST(OperationJson, ListAndHistoryWriters) {
    EXPECT_EQ(serialize_operation_jobs({}), "[]");
    // A list is the single jobs joined by commas without spaces, so it is checked against the
    // single writer and not against a second literal.
    EXPECT_EQ(serialize_operation_jobs({queued_job(), queued_job()}),
              "[" + serialize_operation_job(queued_job()) + "," + serialize_operation_job(queued_job()) + "]");
    EXPECT_EQ(serialize_operation_history({}), "{}");
    // The first member is undo and the second redo. A side without an entry drops its key, which
    // is why an empty history is an empty object.
    EXPECT_EQ(
        serialize_operation_history({HistoryEntrySummary{OperationKind::copy, 3, std::string("Docs")}, std::nullopt}),
        R"({"undo":{"kind":"copy","itemCount":3,"destinationName":"Docs"}})");
    // An item count of 0 is still written, while the missing destination name drops its key.
    EXPECT_EQ(
        serialize_operation_history({std::nullopt, HistoryEntrySummary{OperationKind::empty_trash, 0, std::nullopt}}),
        R"({"redo":{"kind":"emptyTrash","itemCount":0}})");
}

TEST(OperationJson, TextEscaping) {
    // The byte 0x7f, the accented letter and the line separator U+2028 pass through as they are;
    // 0x1f has no short escape and gets the unicode form. The empty code and message stay as empty
    // strings, because an empty text is not an absent one.
    JobErrorRecord record{"q\" b\\ \b\f\n\r\t \x1f \x7f é \u2028", std::nullopt, "", "", std::nullopt, true};
    EXPECT_EQ(json::to_compact(record),
              "{\"path\":\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u001f \x7f é \u2028\",\"code\":\"\",\"message\":\"\","
              "\"retryable\":true}");
}

TEST(OperationJson, KindNames) {
    // Names match exactly, letter case included, and the spelling of an enumerator such as
    // delete_items is not a name. An unknown name gives nullopt and no error text.
    EXPECT_EQ(operation_kind_from_name("deleteFromTrash"), OperationKind::delete_from_trash);
    EXPECT_EQ(operation_kind_from_name("compress"), OperationKind::compress);
    EXPECT_EQ(operation_kind_from_name("Copy"), std::nullopt);
    EXPECT_EQ(operation_kind_from_name("delete_items"), std::nullopt);
}

// A stored job as text, with one member replaced or removed, to probe single reading rules.
std::string stored_job(std::string_view replace_from = {}, std::string_view replace_to = {}) {
    std::string text = serialize_operation_job(queued_job());
    if (!replace_from.empty()) {
        // The first match is the one replaced, so a fragment must be unique or meant for its first
        // place. For example, "bytesTotal":5 stands in the item before it stands in the job's
        // totals, so those cases change the item. "bytesDone":0 is followed by "bytesPerSec" in
        // the job alone, which is how that case reaches the job's own count.
        auto at = text.find(replace_from);
        // A fragment that no longer occurs is reported here; otherwise the case would read the
        // untouched job and say nothing about its rule.
        EXPECT_NE(at, std::string::npos) << replace_from;
        if (at != std::string::npos) text.replace(at, replace_from.size(), replace_to);
    }
    return text;
}

TEST(OperationJson, StoredJobReadingRules) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;  // empty: reads
    };
    // Rows 1, 3 and 8, counted from 0, are read again by index after the loop, so a new row
    // belongs at the end. Defaults cover a missing key but not a null: warnings may be left out,
    // yet null for it is an invalid type. Numbers are judged as written: 5.0 and 5e0 are refused
    // for an unsigned field although they equal 5. One past the largest unsigned 64-bit value is
    // an invalid type, while -1 there, or 9223372036854775808 for a signed field, is an invalid
    // value.
    const Case cases[] = {
        {"as written", stored_job(), ""},
        {"defaulted keys missing",
         stored_job(
             R"("createdPaths":[],"undoable":false,"canRetryFailed":false,"cancelRequested":false,"warnings":[],)"
             R"("elevated":false)",
             R"("undoable":false,"canRetryFailed":false)"),
         ""},
        {"required key missing", stored_job(R"("bytesPerSec":0,)", ""), "missing field `bytesPerSec`"},
        {"unknown key with any value",
         stored_job(R"("kind":"delete")", R"("kind":"delete","extra":{"a":[1,{"b":null}]})"), ""},
        {"duplicate key", stored_job(R"("kind":"delete")", R"("kind":"delete","kind":"copy")"),
         "duplicate field `kind` at line 1 column"},
        {"duplicate key in a nested record", stored_job(R"("name":"a.txt")", R"("name":"a.txt","name":"b")"),
         "duplicate field `name`"},
        {"trailing white space", stored_job() + " \n\t", ""},
        {"trailing text", stored_job() + " {}", "expected end of input"},
        {"status by value name", stored_job(R"("status":"queued")", R"("status":"completedWithErrors")"), ""},
        {"status with a capital", stored_job(R"("status":"queued")", R"("status":"CompletedWithErrors")"),
         "unknown variant `CompletedWithErrors`"},
        {"enum as single-key map", stored_job(R"("status":"queued")", R"("status":{"paused":null})"), ""},
        {"u64 at its largest", stored_job(R"("bytesTotal":5)", R"("bytesTotal":18446744073709551615)"), ""},
        {"u64 beyond its range", stored_job(R"("bytesTotal":5)", R"("bytesTotal":18446744073709551616)"),
         "invalid type"},
        {"u64 negative", stored_job(R"("bytesTotal":5)", R"("bytesTotal":-1)"), "invalid value"},
        {"u64 with a fraction", stored_job(R"("bytesTotal":5)", R"("bytesTotal":5.0)"), "invalid type"},
        {"u64 with an exponent", stored_job(R"("bytesTotal":5)", R"("bytesTotal":5e0)"), "invalid type"},
        {"i64 at its smallest", stored_job(R"("createdAt":1700000000000)", R"("createdAt":-9223372036854775808)"), ""},
        {"i64 beyond its range", stored_job(R"("createdAt":1700000000000)", R"("createdAt":9223372036854775808)"),
         "invalid value"},
        {"null for an optional", stored_job(R"("kind":"delete")", R"("kind":"delete","summary":null)"), ""},
        {"null for a required", stored_job(R"("bytesDone":0,"bytesPerSec")", R"("bytesDone":null,"bytesPerSec")"),
         "invalid type: null"},
        {"null for a defaulted list", stored_job(R"("warnings":[])", R"("warnings":null)"), "invalid type: null"},
        {"null for a defaulted flag", stored_job(R"("elevated":false)", R"("elevated":null)"), "invalid type: null"},
        {"a nested record that fails fails the job", stored_job(R"("kind":"file",)", ""), "missing field `kind`"},
        {"not an object", "[]", "invalid length 0"},
        {"not JSON", "{", "at line 1"},
    };
    for (const auto& c : cases) {
        auto read = parse_operation_job(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(read) << c.name << ": " << (read ? "" : read.error());
        } else {
            ASSERT_FALSE(read) << c.name;
            // A part of the message is enough, since some messages go on with a line and column
            // that shift with the text.
            EXPECT_NE(read.error().find(c.error), std::string::npos) << c.name << ": " << read.error();
        }
    }

    // This text lacks createdPaths, cancelRequested, warnings and elevated, so these checks show
    // what the defaults are: empty lists and false flags.
    auto defaulted = parse_operation_job(cases[1].text);
    ASSERT_TRUE(defaulted);
    EXPECT_TRUE(defaulted->created_paths.empty());
    EXPECT_TRUE(defaulted->warnings.empty());
    EXPECT_FALSE(defaulted->cancel_requested);
    EXPECT_FALSE(defaulted->elevated);
    // The unknown key is dropped without a trace: the job equals the one without it.
    EXPECT_EQ(*parse_operation_job(cases[3].text), queued_job());
    EXPECT_EQ(parse_operation_job(cases[8].text)->status, JobStatus::completed_with_errors);
    // The number behind the status is pinned as well, so inserting or reordering enumerators
    // before this one fails here.
    EXPECT_EQ(static_cast<int>(parse_operation_job(cases[8].text)->status), 6);
}

TEST(OperationJson, ConflictWithUnknownTimesReadsBackAbsent) {
    ConflictInfo conflict{"c", "/a", "/b", "file", "file", 0, 0, std::nullopt, std::nullopt, false};
    auto text = json::to_compact(conflict);
    // Searching for both keys as one piece also pins that they stand side by side in this order.
    // Null must then read back as nullopt for the round trip to compare equal.
    EXPECT_NE(text.find(R"("sourceModifiedMs":null,"destinationModifiedMs":null)"), std::string::npos);
    auto back = json::read_text<ConflictInfo>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, conflict);
}

TEST(OperationJson, AnswerReadingRules) {
    struct Case {
        std::string text;
        std::optional<ErrorAction> action;  // nullopt: fails with the message part
        std::string error;
    };
    // An action may be a plain string or an object with one key whose value is null, so
    // {"skip":null} means the same as "skip". A value other than null, no key or two keys are
    // refused. In the last row the whole record is an array and is read by position: first the id,
    // then the action.
    const Case cases[] = {
        {R"({"errorId":"e","action":"skip"})", ErrorAction::skip, ""},
        {R"({"errorId":"e","action":{"skip":null}})", ErrorAction::skip, ""},
        {R"({"errorId":"e","action":"retryElevated"})", ErrorAction::retry_elevated, ""},
        {R"({"errorId":"e","action":{"skip":true}})", std::nullopt, "invalid type: boolean `true`"},
        {R"({"errorId":"e","action":{}})", std::nullopt, "map with a single key"},
        {R"({"errorId":"e","action":{"skip":null,"retry":null}})", std::nullopt, "map with a single key"},
        {R"({"errorId":"e","action":3})", std::nullopt, "string or map"},
        {R"({"errorId":"e","action":"Skip"})", std::nullopt, "unknown variant `Skip`"},
        {R"({"action":"skip"})", std::nullopt, "missing field `errorId`"},
        {R"(["e","cancel"])", ErrorAction::cancel, ""},
    };
    for (const auto& c : cases) {
        // The parse result is dereferenced unchecked, so the text of each row must be valid JSON;
        // what is tested is the reading of the value.
        auto read = read_error_resolution(*json::parse(c.text));
        if (c.action) {
            ASSERT_TRUE(read) << c.text << ": " << read.error();
            EXPECT_EQ(read->action, *c.action) << c.text;
            // A row that is expected to read must therefore use the id e.
            EXPECT_EQ(read->error_id, "e");
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_NE(read.error().find(c.error), std::string::npos) << c.text << ": " << read.error();
        }
    }

    auto conflict = read_conflict_resolution(*json::parse(R"({"conflictId":"c","action":"keepBoth"})"));
    ASSERT_TRUE(conflict);
    // A missing applyToAll reads as false, but null for it is refused below, the same line that is
    // drawn for a job's defaulted flags.
    EXPECT_EQ(*conflict, (ConflictResolution{"c", ConflictAction::keep_both, false}));
    EXPECT_FALSE(read_conflict_resolution(*json::parse(R"({"conflictId":"c","action":"merge","applyToAll":null})")));
    EXPECT_TRUE(read_conflict_resolution(*json::parse(R"({"conflictId":"c","action":"merge","applyToAll":true})")));
}

TEST(OperationJson, RequestReading) {
    auto only_kind = read_operation_request(*json::parse(R"({"kind":"copy"})"));
    ASSERT_TRUE(only_kind);
    // The kind is the one key a request needs. Copy is also the kind of a default-made request,
    // which is why the two compare equal.
    EXPECT_EQ(*only_kind, OperationRequest{});

    auto null_option = read_operation_request(*json::parse(R"({"kind":"extract","preserveTimestamps":null,)"
                                                           R"("template":"folder","entries":["a/b"],"level":"max"})"));
    ASSERT_TRUE(null_option);
    // For an optional, null and a missing key both end as nullopt, as this line and the next show.
    EXPECT_EQ(null_option->preserve_timestamps, std::nullopt);
    EXPECT_EQ(null_option->allow_symlinks, std::nullopt);
    EXPECT_EQ(null_option->template_name, "folder");
    EXPECT_EQ(null_option->entries, std::vector<std::string>{"a/b"});
    EXPECT_EQ(null_option->level, "max");

    auto missing_kind = read_operation_request(*json::parse(R"({"sources":[]})"));
    ASSERT_FALSE(missing_kind);
    // The whole message is compared: read from a parsed value, it carries no line and column.
    EXPECT_EQ(missing_kind.error(), "missing field `kind`");
    auto bad_kind = read_operation_request(*json::parse(R"({"kind":"copyAll"})"));
    ASSERT_FALSE(bad_kind);
    EXPECT_NE(bad_kind.error().find("unknown variant `copyAll`, expected one of `copy`, `move`"), std::string::npos);
    // The sources may be left out, as the first request shows, but null is not a list.
    EXPECT_FALSE(read_operation_request(*json::parse(R"({"kind":"copy","sources":null})")));
}

}  // namespace
}  // namespace tervane::ops
