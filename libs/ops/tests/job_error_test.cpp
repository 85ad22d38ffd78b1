/*
 * Pins down how an error becomes a job's record, and how clock and file times become epoch
 * milliseconds.
 */
#include "tervane/ops/job_error.hpp"

#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/ops/epoch_time.hpp"

namespace tervane::ops {
namespace {

TEST(JobError, RecordNamesTheItemNotTheErrorsLocation) {
    auto error = core::new_tervane_error(core::ErrorCode::FileInUse, "The file is open in another program.");
    error.detail = "Device or resource busy (os error 16)";
    // Must not show up in the record, whose path is the one passed in.
    error.location = "/elsewhere";
    const auto record = job_error_record("/src/a", error, "/dst/a");
    EXPECT_EQ(core::json::to_compact(record),
              R"({"path":"/src/a","destination":"/dst/a","code":"FILE_IN_USE","message":"The file is open in another )"
              R"x(program.","detail":"Device or resource busy (os error 16)","retryable":true})x");
    // Without a destination or detail, both stay unset.
    EXPECT_EQ(job_error_record("", core::new_tervane_error(core::ErrorCode::Internal, "x")),
              (JobErrorRecord{"", std::nullopt, "INTERNAL", "x", std::nullopt, false}));
}

TEST(EpochTime, MillisecondsNeverNegativeAndTruncated) {
    EXPECT_EQ(now_epoch_ms(core::ManualClock(-1)), 0);
    EXPECT_EQ(now_epoch_ms(core::ManualClock(1700000000123)), 1700000000123);
    // 1 s and 999,999,999 ns make 1999 ms; rounding would give 2000.
    EXPECT_EQ(system_time_to_epoch_ms({1, 999999999}), 1999);
    EXPECT_EQ(system_time_to_epoch_ms({0, 0}), 0);
    // Half a second before the epoch gives no value, whereas the clock function above turns a
    // negative time into 0.
    EXPECT_EQ(system_time_to_epoch_ms({-1, 500000000}), std::nullopt);
}

}  // namespace
}  // namespace tervane::ops
