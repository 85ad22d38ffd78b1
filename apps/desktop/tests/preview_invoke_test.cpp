// The preview commands as the page calls them: through tervane-invoke for validation, caching
// across calls and restarts and the cache figures, and through the dispatcher for a cancel that
// arrives while a document is being built (its handlers held at a gate).

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatch/task_pools.hpp"
#include "dispatched_answer.hpp"
#include "preview/preview_sources.hpp"
#include "running_invoke.hpp"
#include "settings/settings_store.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class PreviewInvoke : public testing::StoreTest {
protected:
    static json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        return testing::answered_call(tool, command, args);
    }
    json::Value preview(RunningInvoke& tool, const std::string& id, const std::string& path) {
        return call(tool, "get_preview", json::Value{{"requestId", id}, {"path", path}});
    }
    std::vector<std::string> environment() const { return {"XDG_CACHE_HOME=" + (root() / "xdg").string()}; }
    fs::path home() const { return root() / "home"; }
};

TEST_F(PreviewInvoke, ValidationAndCancelOfAnUnknownId) {
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value no_id = preview(tool, "  ", "/tmp");
    EXPECT_EQ(no_id["reject"]["code"], "INVALID_INPUT");
    EXPECT_EQ(no_id["reject"]["message"], "Request id is empty.");
    const json::Value no_path = preview(tool, "r1", " \t");
    EXPECT_EQ(no_path["reject"]["message"], "Preview path is empty.");
    EXPECT_EQ(call(tool, "cancel_preview", json::Value{{"requestId", "nobody"}})["resolve"], false);
    EXPECT_EQ(call(tool, "cancel_preview", json::Value{{"requestId", ""}})["resolve"], false);
}

TEST_F(PreviewInvoke, CachesAcrossCallsAndRestarts) {
    const fs::path file = root() / "notes.txt";
    {
        RunningInvoke tool(home(), environment());
        ASSERT_TRUE(tool.started());
        const json::Value missing = preview(tool, "r1", file.string());
        EXPECT_EQ(missing["resolve"]["status"], "notFound") << json::to_compact(missing);
        EXPECT_EQ(missing["resolve"]["message"], "The item could not be opened for preview.");
        EXPECT_EQ(preview(tool, "r2", file.string())["resolve"]["cacheHit"], true);
        std::ofstream(file) << "line one\nline two\n";
        const json::Value built = preview(tool, "r3", file.string());
        EXPECT_EQ(built["resolve"]["status"], "ready");
        EXPECT_EQ(built["resolve"]["cacheHit"], false);
        EXPECT_EQ(built["resolve"]["content"]["lineCount"], 2);
        EXPECT_EQ(preview(tool, "r4", file.string())["resolve"]["cacheHit"], true);
        const json::Value archive = preview(tool, "r5", "archive-entry:zz|yy");
        EXPECT_EQ(archive["resolve"]["status"], "notFound") << json::to_compact(archive);
    }
    RunningInvoke again(home(), environment());
    ASSERT_TRUE(again.started());
    const json::Value from_disk = preview(again, "r6", file.string());
    EXPECT_EQ(from_disk["resolve"]["cacheHit"], true) << json::to_compact(from_disk);
    EXPECT_EQ(from_disk["resolve"]["content"]["text"], "line one\nline two\n");
}

TEST_F(PreviewInvoke, CacheFiguresAndClear) {
    const fs::path normal = root() / "xdg" / "thumbnails" / "normal";
    const fs::path fail = root() / "xdg" / "thumbnails" / "fail" / "other";
    fs::create_directories(normal);
    fs::create_directories(fail);
    std::ofstream(normal / "a.png") << "12345";
    std::ofstream(fail / "b.png") << "123";
    std::ofstream(root() / "a.txt") << "abc";
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value built = preview(tool, "r1", (root() / "a.txt").string());
    const std::string document = json::to_compact(built["resolve"]);
    tool.send(R"({"command":"get_preview_cache_info","args":{}})");
    const auto info = tool.line_where(is_answer);
    ASSERT_TRUE(info);
    const std::string size = std::to_string(document.size());
    EXPECT_EQ(*info, R"({"resolve":{"thumbnailBytes":5,"thumbnailFiles":1,"previewBytes":)" + size +
                         R"(,"previewEntries":1,"memoryEntries":1,"memoryBytes":)" + size +
                         R"(,"memoryCapBytes":33554432,"totalBytes":)" + std::to_string(document.size() + 5) +
                         R"(,"limitBytes":536870912}})");
    const json::Value cleared = call(tool, "clear_preview_cache", json::Value::object());
    EXPECT_EQ(cleared["resolve"], (json::Value{{"removedBytes", document.size() + 5}, {"removedFiles", 2}}));
    EXPECT_TRUE(fs::exists(fail / "b.png"));
    const json::Value empty = call(tool, "clear_preview_cache", json::Value::object());
    EXPECT_EQ(json::to_compact(empty["resolve"]), R"({"removedBytes":0,"removedFiles":0})");
    EXPECT_EQ(call(tool, "get_preview_cache_info", json::Value::object())["resolve"]["memoryEntries"], 0);
}

// The invoke tool answers one line before it reads the next, so the cancel that must land
// during a build is sent through the dispatcher itself.
class PreviewCancel : public testing::StoreTest {
protected:
    PreviewCancel() {
        fs::create_directories(root() / "config");
        state_.settings = std::make_shared<SettingsStore>(root() / "config", default_settings(), true);
        state_.preview_cache = std::make_shared<preview::PreviewCache>(root() / "cache" / "previews", root() / "undo");
        state_.thumbnail_cache = std::make_shared<ThumbnailCache>();
        state_.icon_cache = std::make_shared<IconCache>();
        // Every handler waits until the gate file exists, so the cancel lands during the build.
        auto service = std::make_shared<PreviewSourcesService>(preview_sources_service(core::MapEnvironment{}));
        for (auto& [kind, handler] : service->sources.handlers)
            handler = [gate = gate(), inner = handler](preview::HandlerCall call) {
                for (int i = 0; i < 1000 && !fs::exists(gate); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return inner(std::move(call));
            };
        state_.services.add(std::move(service));
    }
    ~PreviewCancel() override { pools_.stop(std::chrono::seconds(10)); }
    fs::path gate() const { return root() / "gate"; }

    AppState state_{core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", true}};
    EventHub events_;
    TaskPools pools_{2, 2};
    MainLoopThread main_loop_;
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
};

TEST_F(PreviewCancel, ADocumentBuiltWhileCancelledIsNeverCached) {
    const fs::path file = root() / "a.txt";
    std::ofstream(file) << "abc";
    const std::string args = json::to_compact(json::Value{{"requestId", "slot-1"}, {"path", file.string()}});
    auto answered = std::make_shared<std::promise<Answer>>();
    auto first = answered->get_future();
    dispatcher_.dispatch(CommandCall{"get_preview", CallArguments{json::parse(args).value()}, std::nullopt, nullptr,
                                     [answered](Answer answer) { answered->set_value(std::move(answer)); }});
    // Until the build holds the gate the id may not be registered yet.
    Answer cancelled;
    for (int i = 0; i < 500; ++i) {
        cancelled = testing::dispatched_answer(dispatcher_, "cancel_preview", R"({"requestId":"slot-1"})");
        if (cancelled.json == "true") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(cancelled.json, "true");
    std::ofstream(gate()) << "";
    ASSERT_EQ(first.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const json::Value document = json::parse(first.get().json).value();
    EXPECT_EQ(document["status"], "cancelled") << json::to_compact(document);
    EXPECT_EQ(document["message"], "Preview was cancelled.");
    EXPECT_EQ(state_.preview_cache->memory_figures().entries, 0u);

    const json::Value rebuilt = json::parse(testing::dispatched_answer(dispatcher_, "get_preview", args).json).value();
    EXPECT_EQ(rebuilt["status"], "ready");
    EXPECT_EQ(rebuilt["cacheHit"], false);
    EXPECT_EQ(testing::dispatched_answer(dispatcher_, "cancel_preview", R"({"requestId":"slot-1"})").json, "false");
}

}  // namespace
}  // namespace tervane::desktop
