#pragma once
// Shared by the tests of the stores opened at start-up: a temporary home folder that each test
// fills with its own fixture files, and a log sink that records what the stores warn about.

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/core/log.hpp"

namespace tervane::desktop::testing {

class RecordingLogSink final : public core::LogSink {
public:
    bool enabled(core::LogLevel) const override { return true; }
    void write(core::LogEvent event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<core::LogEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The events at WARN, in order.
    std::vector<core::LogEvent> warnings() const {
        std::vector<core::LogEvent> out;
        for (auto& event : events())
            if (event.level == core::LogLevel::warn) out.push_back(event);
        return out;
    }
    std::vector<std::string> warning_messages() const {
        std::vector<std::string> out;
        for (auto& event : warnings()) out.push_back(event.message);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<core::LogEvent> events_;
};

inline std::string field_value(const core::LogEvent& event, std::string_view name) {
    for (const auto& field : event.fields)
        if (field.name == name) return field.value;
    return "<absent>";
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A fresh folder per test, removed afterwards, with the log sink installed for the test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("tervane-stores-" + std::to_string(std::random_device{}()) + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_);
        core::set_log_sink(log_);
    }
    void TearDown() override {
        core::set_log_sink(nullptr);
        std::filesystem::remove_all(root_);
    }

    const std::filesystem::path& root() const { return root_; }

    std::filesystem::path root_;
    std::shared_ptr<RecordingLogSink> log_ = std::make_shared<RecordingLogSink>();
};

}  // namespace tervane::desktop::testing
