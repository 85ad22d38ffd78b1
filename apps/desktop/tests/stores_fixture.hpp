#pragma once
// Shared by the tests of the stores opened at start-up: a temporary home folder that each test
// fills with its own fixture files, and a log sink that records what the stores warn about.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/core/log.hpp"
#include "tervane/testing/recording_log_sink.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop::testing {

using tervane::test_support::field_value;
using tervane::test_support::read_file;
using tervane::test_support::RecordingLogSink;
using tervane::test_support::write_file;

// A fresh folder per test, removed afterwards, with the log sink installed for the test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { core::set_log_sink(log_); }
    void TearDown() override { core::set_log_sink(nullptr); }

    const std::filesystem::path& root() const { return root_; }

    tervane::test_support::TempDir dir_{"tervane-stores"};
    std::filesystem::path root_ = dir_.path();
    std::shared_ptr<RecordingLogSink> log_ = std::make_shared<RecordingLogSink>();
};

}  // namespace tervane::desktop::testing
