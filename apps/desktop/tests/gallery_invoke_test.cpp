// The gallery through tervane-invoke over temporary trees: the default Pictures source, adding
// and removing sources with their messages, and the items: once per file, newest first then by
// name in byte order, the recent filter, the choice of sources and the limit's clamps.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::RunningInvoke;
using Strings = std::vector<std::string>;

constexpr std::int64_t kDayMs = 86'400'000;

// Uses the real clock because the recent filter in the tool is measured against current time, so
// file ages must be too.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A file whose modification time is `ms` since the epoch.
void file_at(const fs::path& file, std::int64_t ms, std::string_view content = "x") {
    fs::create_directories(file.parent_path());
    testing::write_file(file, std::string(content));
    // Splits milliseconds into seconds and nanoseconds: 1700000000123 becomes 1700000000 s and
    // 123000000 ns. The same time is used for access and modification. Negative values would give
    // an invalid nanosecond part, so `ms` must not be below zero.
    const struct timespec times[2] = {{ms / 1000, (ms % 1000) * 1'000'000}, {ms / 1000, (ms % 1000) * 1'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

class GalleryInvoke : public testing::StoreTest {
protected:
    fs::path home() const { return root() / "home"; }
    fs::path pictures() const { return home() / "Pictures"; }
    // Both variables point into the temporary tree, which keeps the user's own home and folder
    // settings out of the result.
    Strings environment() const {
        return {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + (home() / ".config").string()};
    }
    // ASSERT macros cannot be used in a function that returns a value, so a wrong answer is
    // recorded with EXPECT and a null value is returned for the caller to compare.
    static json::Value resolved(const json::Value& answer) {
        EXPECT_TRUE(answer.contains("resolve")) << json::to_compact(answer);
        return answer.contains("resolve") ? answer["resolve"] : json::Value();
    }
    static json::Value rejected(const json::Value& answer) {
        EXPECT_TRUE(answer.contains("reject")) << json::to_compact(answer);
        return answer.contains("reject") ? answer["reject"] : json::Value();
    }
    static Strings paths_of(const json::Value& list) {
        Strings out;
        for (const auto& entry : list) out.push_back(entry["path"].get<std::string>());
        return out;
    }
    static Strings names_of(const json::Value& items) {
        Strings out;
        for (const auto& item : items) out.push_back(item["name"].get<std::string>());
        return out;
    }
    // Wraps the request under the "request" key the command expects, and fails the test if the
    // call is rejected.
    static json::Value items(RunningInvoke& tool, const json::Value& request) {
        return resolved(answered_call(tool, "get_gallery_items", {{"request", request}}));
    }
};

TEST_F(GalleryInvoke, SourcesStartWithPicturesAndKeepTheirRules) {
    fs::create_directories(pictures());
    const fs::path extra = root() / "Extra";
    fs::create_directories(extra);
    testing::write_file(root() / "file.jpg", "x");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());

    json::Value sources = resolved(answered_call(tool, "get_gallery_sources", json::Value::object()));
    EXPECT_EQ(sources, json::parse(R"([{"path":")" + pictures().string() +
                                   R"(","label":"Pictures","isDefault":true,"exists":true}])")
                           .value());

    // Spaces around the path are trimmed before it is stored, and the label is the folder's last
    // name.
    sources = resolved(answered_call(tool, "add_gallery_source", {{"path", "  " + extra.string() + " "}}));
    EXPECT_EQ(paths_of(sources), (Strings{pictures().string(), extra.string()}));
    EXPECT_EQ(sources[1]["label"], "Extra");
    EXPECT_EQ(sources[1]["isDefault"], false);
    // The same folder again, with a trailing slash, changes nothing.
    sources = resolved(answered_call(tool, "add_gallery_source", {{"path", extra.string() + "/"}}));
    EXPECT_EQ(paths_of(sources), (Strings{pictures().string(), extra.string()}));

    struct Refusal {
        std::string command, path, code, message;
    };
    // Removal gives one message for three cases: the default folder, a path that is no source, and
    // an added source with a space after it. The last shows that removal, unlike adding, does not
    // trim its path. An existing file is refused as a gallery folder with the same code as a
    // missing one.
    const Refusal refusals[] = {
        {"add_gallery_source", " \t", "INVALID_INPUT", "A gallery folder path is required."},
        {"add_gallery_source", (root() / "file.jpg").string(), "NOT_FOUND", "The folder does not exist."},
        {"remove_gallery_source", pictures().string(), "INVALID_INPUT",
         "The default Pictures folder cannot be removed."},
        {"remove_gallery_source", (root() / "nowhere").string(), "INVALID_INPUT",
         "The default Pictures folder cannot be removed."},
        {"remove_gallery_source", extra.string() + " ", "INVALID_INPUT",
         "The default Pictures folder cannot be removed."},
    };
    for (const auto& r : refusals) {
        const json::Value error = rejected(answered_call(tool, r.command, {{"path", r.path}}));
        EXPECT_EQ(error["code"], r.code) << r.path;
        EXPECT_EQ(error["message"], r.message) << r.path;
    }
    EXPECT_EQ(
        rejected(answered_call(tool, "add_gallery_source", {{"path", (root() / "file.jpg").string()}}))["location"],
        (root() / "file.jpg").string());

    // The default source is listed even when its folder is gone; only its exists flag changes.
    fs::remove_all(pictures());
    sources = resolved(answered_call(tool, "get_gallery_sources", json::Value::object()));
    EXPECT_EQ(sources[0]["exists"], false);
    sources = resolved(answered_call(tool, "remove_gallery_source", {{"path", extra.string()}}));
    EXPECT_EQ(paths_of(sources), Strings{pictures().string()});
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(GalleryInvoke, ItemsOnceNewestFirstThenByNameWithFiltersAndClamps) {
    // Ages are set relative to now: clip.mp4 is one day old, a.jpg and B.png share the same time
    // two days back, and old.gif is 40 days old. The text file and the hidden image are the
    // newest, so either would come first if it were let through.
    const std::int64_t now = now_ms();
    const std::int64_t same = now - 2 * kDayMs;
    file_at(pictures() / "a.jpg", same);
    file_at(pictures() / "B.png", same);
    file_at(pictures() / "notes.txt", now);
    file_at(pictures() / "sub" / "clip.mp4", now - kDayMs);
    file_at(pictures() / "old.gif", now - 40 * kDayMs);
    file_at(pictures() / ".hidden.jpg", now);
    const fs::path sub = pictures() / "sub";
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // This source lies inside Pictures, so clip.mp4 is reached twice and must be listed once.
    ASSERT_TRUE(answered_call(tool, "add_gallery_source", {{"path", sub.string()}}).contains("resolve"));

    json::Value result = items(tool, json::Value::object());
    // B.png precedes a.jpg at equal times because byte order puts "B" (0x42) before "a" (0x61).
    EXPECT_EQ(names_of(result["items"]), (Strings{"clip.mp4", "B.png", "a.jpg", "old.gif"}));
    EXPECT_EQ(result["total"], 4);
    EXPECT_EQ(paths_of(result["sources"]), (Strings{pictures().string(), sub.string()}));
    EXPECT_TRUE(result["tookMs"].is_number());
    // Walked rows get their taken date from the file when it has none of its own.
    EXPECT_EQ(result["items"][1]["takenMs"], same);
    // Nothing was indexed in this tree, so the items come from a walk.
    EXPECT_EQ(result["items"][1]["indexed"], false);
    // Their labels come from the metadata cache.
    EXPECT_EQ(result["items"][1]["mime"], "image/png");
    EXPECT_TRUE(result["items"][1]["kindLabel"].is_string()) << json::to_compact(result["items"][1]);

    // An empty source list means no restriction, not no sources. The filter drops the file of 40
    // days and keeps those of two days; the exact cutoff is not pinned here.
    result = items(tool, {{"recentOnly", true}, {"sources", json::Value::array()}});
    EXPECT_EQ(names_of(result["items"]), (Strings{"clip.mp4", "B.png", "a.jpg"}));

    // A limit of 0 is raised to 1, while the total still counts all 4 matches before the cut.
    result = items(tool, {{"limit", 0}});
    EXPECT_EQ(names_of(result["items"]), Strings{"clip.mp4"});
    EXPECT_EQ(result["total"], 4);
    // A very large limit is accepted, not rejected.
    EXPECT_EQ(items(tool, {{"limit", 50000}})["items"].size(), 4u);

    // Only the chosen sources are searched; every source is still listed.
    result = items(tool, {{"sources", {sub.string() + "/"}}});
    // The chosen path matches its source despite the trailing slash.
    EXPECT_EQ(names_of(result["items"]), Strings{"clip.mp4"});
    // A path that is no source gives an empty list, not an error.
    result = items(tool, {{"sources", {(root() / "elsewhere").string()}}});
    EXPECT_EQ(result["items"], json::Value::array());
    EXPECT_EQ(result["sources"].size(), 2u);

    // A negative limit is rejected outright, whereas 0 is clamped.
    const json::Value refused = rejected(answered_call(tool, "get_gallery_items", {{"request", {{"limit", -1}}}}));
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
