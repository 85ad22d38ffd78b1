#pragma once
// Shared by the settings tests: a temporary config folder, a file writer that fails chosen steps
// (tests run as root, where permission bits refuse nothing), and a log sink that records events.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/testing/recording_log_sink.hpp"
#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop::settings_testing {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void put(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The temporary files left in a folder.
inline std::vector<std::string> temporaries_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
    return names;
}

// Where a refused write of a target's temporary file is located.
inline fs::path refused_temporary(const fs::path& target) {
    fs::path file = target;
    file += ".refused.tmp";
    return file;
}

// Fails the steps for one of the chosen paths with ACCESS_DENIED: the write of a temporary file
// for a target in `refuse_write` (located at refused_temporary), a rename onto a path in
// `refuse_replace_to` (located there).
class FaultyWriter final : public core::FileWriter {
public:
    std::set<fs::path> refuse_write, refuse_replace_to, refuse_rename_to;

    core::Result<void> create_directories(const fs::path& folder) override { return real_.create_directories(folder); }
    core::Result<fs::path> write_temporary(const fs::path& target, std::string_view content,
                                           core::Flush flush) override {
        if (refuse_write.count(target)) return denied(refused_temporary(target));
        return real_.write_temporary(target, content, flush);
    }
    core::Result<void> replace_file(const fs::path& from, const fs::path& to) override {
        if (refuse_replace_to.count(to)) return denied(to);
        return real_.replace_file(from, to);
    }
    core::Result<void> rename_without_replacing(const fs::path& from, const fs::path& to) override {
        if (refuse_rename_to.count(to)) return denied(to);
        return real_.rename_without_replacing(from, to);
    }
    void remove_file(const fs::path& file) noexcept override { real_.remove_file(file); }

private:
    static core::Unexpected<core::TervaneError> denied(const fs::path& file) {
        return core::fail(core::error_from_errno(EACCES, file.string()));
    }
    core::LocalFileWriter real_;
};

using RecordingSink = tervane::test_support::RecordingLogSink;

// A fresh config folder under the temporary folder, removed afterwards, and a recording log.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = root_ / "config";
        log_ = std::make_shared<RecordingSink>();
        core::set_log_sink(log_);
    }
    void TearDown() override { core::set_log_sink(nullptr); }

    fs::path settings_json() const { return config_ / "settings.json"; }
    fs::path backup_json() const { return config_ / "settings.backup.json"; }

    tervane::test_support::TempDir dir_{"tervane-settings"};
    fs::path root_ = dir_.path();
    fs::path config_;
    std::shared_ptr<RecordingSink> log_;
};

}  // namespace tervane::desktop::settings_testing
