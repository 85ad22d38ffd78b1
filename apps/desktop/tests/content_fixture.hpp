#pragma once
// A content store on a fresh folder with a clock that stands still, and the rows the tests
// put in it directly.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/content_keys.hpp"
#include "content/content_store.hpp"
#include "content/portable_streams.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop::testing {

inline constexpr std::int64_t kContentNow = 1'700'000'000'000;

// The reference reader's view of one attribute; nullopt when the tool is missing or fails.
inline std::optional<std::string> getfattr_value(const std::string& path, std::string_view stream) {
    const std::string command = "getfattr --only-values -n " + portable_stream_attribute(stream) + " '" + path +
                                "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[512];
    while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// Records each follow-up, and whether the store's lock was free when it came: another thread
// tries to take it, which a holder on the calling thread would keep waiting.
class RecordingIndexSync final : public ContentIndexSync {
public:
    void rename_tag_in_index(std::string_view previous, std::string_view next) override {
        note("rename " + std::string(previous) + " -> " + std::string(next));
    }
    void sync_tags_to_index(const std::vector<std::string>& paths) override {
        std::string line = "sync";
        for (const auto& path : paths) line += " " + path;
        note(line);
    }
    void resync_index_tags() override { note("resync"); }

    std::weak_ptr<ContentStore> store;
    std::vector<std::string> calls;
    bool called_under_lock = false;

private:
    void note(std::string call) {
        calls.push_back(std::move(call));
        auto held = store.lock();
        if (!held) return;
        // Detached, so that a lock held by the caller fails the test instead of hanging it.
        auto taken = std::make_shared<std::promise<void>>();
        auto done = taken->get_future();
        std::thread([held, taken] {
            (void)held->lock();
            taken->set_value();
        }).detach();
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) called_under_lock = true;
    }
};

class ContentTest : public ::testing::Test {
protected:
    void open(std::shared_ptr<const ContentFiles> files = host_content_files()) {
        std::filesystem::create_directories(dir_ / "config");
        store_ = open_content_store(dir_ / "config", {.clock = clock_, .files = std::move(files), .index_sync = index_})
                     .value();
        index_->store = store_;
    }
    // A settings store whose tags.portableSync is as given.
    std::unique_ptr<SettingsStore> settings(bool portable_sync) {
        auto settings = default_settings();
        settings.tags.portable_sync = portable_sync;
        return std::make_unique<SettingsStore>(dir_ / "config", settings, false);
    }
    void SetUp() override { open(); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void exec(std::string_view sql) { ASSERT_TRUE(store_->lock()->execute(sql)) << sql; }
    void add_tag(const std::string& id, const std::string& name) {
        ASSERT_TRUE(store_->lock()->run("INSERT INTO tags (id, name, color, created_at) VALUES (?1, ?2, '#000000', 1)",
                                        id, name));
    }
    void tag(const std::string& identity, const std::string& item_path, const std::string& tag_id,
             std::int64_t at = kContentNow) {
        ASSERT_TRUE(store_->lock()->run("INSERT INTO file_tags VALUES (?1, ?2, ?3, ?4, ?5)", identity,
                                        content_path_key(item_path), item_path, tag_id, at));
    }
    void comment(const std::string& identity, const std::string& item_path, const std::string& text) {
        ASSERT_TRUE(store_->lock()->run("INSERT INTO file_properties VALUES (?1, ?2, ?3, ?4, 1)", identity,
                                        content_path_key(item_path), item_path, text));
    }
    // Each row of the query, its columns joined by "|".
    std::vector<std::string> rows(std::string_view sql) {
        auto locked = store_->lock();
        auto select = locked->prepare(sql).value();
        std::vector<std::string> out;
        while (select.step().value()) {
            std::string line;
            for (int c = 0; c < select.column_count(); ++c) line += (c ? "|" : "") + select.column_text(c);
            out.push_back(line);
        }
        return out;
    }

    tervane::test_support::TempDir dir_{"tervane-content"};
    std::shared_ptr<RecordingIndexSync> index_ = std::make_shared<RecordingIndexSync>();
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(kContentNow);
    std::shared_ptr<ContentStore> store_;
};

// The host's file system with the status of chosen paths replaced; `on_read` runs before each
// status or attribute read.
class ScriptedFiles final : public ContentFiles {
public:
    std::optional<ItemStatus> status(const std::string& path) const override {
        if (on_read) on_read();
        if (auto found = statuses.find(path); found != statuses.end()) return found->second;
        return host_content_files()->status(path);
    }
    std::optional<std::string> read_attribute(const std::string& path, const std::string& name,
                                              std::size_t limit) const override {
        if (on_read) on_read();
        return host_content_files()->read_attribute(path, name, limit);
    }
    bool write_attribute(const std::string& path, const std::string& name, std::string_view bytes) const override {
        return host_content_files()->write_attribute(path, name, bytes);
    }

    std::map<std::string, std::optional<ItemStatus>> statuses;
    std::function<void()> on_read;
};

}  // namespace tervane::desktop::testing
