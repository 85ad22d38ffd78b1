/*
 * Checks how the access-denied records of a finished job become a new elevated job, and which jobs
 * are refused one. The finished jobs are built by hand with no engine running, while
 * plan_elevated_retry gets the Linux file system, so the items to be measured are real ones in a
 * temporary folder.
 */
#include "tervane/ops/elevated_items.hpp"

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

JobErrorRecord denied(std::string path, std::optional<std::string> destination) {
    return {std::move(path), std::move(destination), "ACCESS_DENIED", "Access is denied.", std::nullopt};
}

// Braces evaluate from left to right, so errors.size() is read before errors is moved from.
OperationJob finished(OperationKind kind, std::vector<JobErrorRecord> errors) {
    OperationJob job;
    job.kind = kind;
    job.status = JobStatus::completed_with_errors;
    job.destination = "/dst";
    job.summary = OperationSummary{0, 0, errors.size(), false, std::move(errors)};
    return job;
}

// Four grounds for refusal: a kind that cannot be retried, a job without a summary, a record with
// another code than ACCESS_DENIED, and copy records that lack a destination. The code is
// InvalidInput throughout, so the message has to tell the grounds apart.
TEST(ElevatedRetry, RefusalsByKindAndRecords) {
    struct Case {
        OperationJob job;
        std::string message;
    };
    OperationJob running = finished(OperationKind::copy, {});
    running.summary.reset();
    const Case cases[] = {
        {finished(OperationKind::trash, {denied("/a", std::nullopt)}),
         "Administrator retry is only available for copy, move and delete operations."},
        {running, "There are no access-denied failures to retry with administrator privileges."},
        {finished(OperationKind::move, {{"/a", "/dst/a", "FILE_IN_USE", "busy", std::nullopt}}),
         "There are no access-denied failures to retry with administrator privileges."},
        {finished(OperationKind::copy, {denied("/a", std::nullopt), denied("/b", std::nullopt)}),
         "There are no access-denied failures that support administrator retry."},
    };
    auto file_system = linux_file_system();
    for (const auto& c : cases) {
        const auto planned = plan_elevated_retry(c.job, *file_system, {}, *core::system_clock());
        ASSERT_FALSE(planned);
        EXPECT_EQ(planned.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(planned.error().message, c.message);
    }
}

TEST(ElevatedRetry, ARepeatedRecordKeepsTheOthersPositionsAndItemsAreMeasuredUnfollowed) {
    test_support::TempDir dir;
    test_support::write_file(dir / "a", "12345");
    std::filesystem::create_directory(dir / "f");
    const std::string a = (dir / "a").string(), f = (dir / "f").string();
    // Three records for two paths, the first with a destination that a delete must ignore.
    const auto job = finished(OperationKind::delete_items,
                              {denied(a, "/ignored"), denied(a, std::nullopt), denied(f, std::nullopt)});
    auto planned = plan_elevated_retry(job, *linux_file_system(), {false, true}, *core::system_clock()).value();
    const OperationJob& retry = planned.first;
    ASSERT_EQ(retry.items.size(), 2u);
    // The ids keep the positions in the record list: record 1 repeats record 0 and is dropped, so
    // the items left are numbered 0 and 2, not 0 and 1.
    const std::string prefix = "item-" + retry.id.substr(0, 8) + "-";
    EXPECT_EQ(retry.items[0].id, prefix + "0");
    EXPECT_EQ(retry.items[1].id, prefix + "2");
    // The five bytes of "12345" are measured for the item, while the total of the job itself stays
    // 0.
    EXPECT_EQ(retry.items[0].bytes_total, 5u);
    EXPECT_EQ(retry.items[1].kind, "folder");
    EXPECT_EQ(retry.items[0].destination, std::nullopt) << "a delete has none";
    EXPECT_EQ(retry.sources, (std::vector<std::string>{a, f}));
    EXPECT_EQ(retry.bytes_total, 0u);
    EXPECT_TRUE(retry.elevated);
    EXPECT_FALSE(retry.undoable);
    // The options passed in as {false, true} come back unchanged beside the job.
    EXPECT_FALSE(planned.second.preserve_timestamps);
    EXPECT_TRUE(planned.second.verify_copy);
}

}  // namespace
}  // namespace tervane::ops
