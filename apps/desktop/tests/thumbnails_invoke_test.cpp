// get_thumbnails through tervane-invoke: sizes clamped, at most 300 answers, ours in the desktop's
// shared cache valid to GIO's own reader, and a pixel bomb answered at once without a thumbnail.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/media/image_layer.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/testing/data_url.hpp"
#include "tervane/testing/png_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::RunningInvoke;

// Drives the get_thumbnails command of a running tool with pictures written by the tests, and
// judges the answers by decoding the returned data URLs. A test writes its picture first, starts a
// RunningInvoke with environment(), sends its requests through call() and looks up each result by
// request id. The cache folder under the test's root is the state shared by the tool, the gio
// command and the checks on disk. finish() comes last and must report exit code 0.
media::RgbaImage solid(std::uint32_t width, std::uint32_t height) {
    media::RgbaImage image{{}, width, height};
    // Four bytes per pixel, the last one 255 for opaque: 600 x 400 gives 960,000 bytes.
    for (std::uint32_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {30, 60, 90, 255});
    return image;
}

class ThumbnailsInvoke : public testing::StoreTest {
protected:
    // The cache variable has to name the folder that cache() returns, because gio and the checks
    // on disk look there for what the tool wrote.
    std::vector<std::string> environment() const { return {"XDG_CACHE_HOME=" + cache().string(), "DISPLAY="}; }
    fs::path cache() const { return root() / "xdg-cache"; }
    std::string picture(const std::string& name, const media::RgbaImage& image) const {
        const fs::path path = root() / "pictures" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << media::encode_rgba_png(image).value();
        return path.string();
    }
    static json::Value call(RunningInvoke& tool, const json::Value& requests) {
        return testing::answered_call(tool, "get_thumbnails", json::Value{{"requests", requests}})["resolve"];
    }
    // An answer that does not decode counts as width 0, so it fails the comparisons with an
    // expected size instead of ending the test.
    static std::uint32_t width_of(const json::Value& url) {
        return media::decode_image_bytes(test_support::png_of_data_url(url.get<std::string>()), 0)
            .value_or(media::RgbaImage{})
            .width;
    }
};

TEST_F(ThumbnailsInvoke, SizesBatchesAndTheSharedCache) {
    // The space and the # must be escaped in a file URI. Shared cache entries are named after a
    // hash of that URI, so gio finds the entry only if the tool escapes the name as GIO does.
    const std::string photo = picture("holiday photo #1.png", solid(600, 400));
    RunningInvoke tool(root() / "home", environment());
    ASSERT_TRUE(tool.started());
    // A request may be an object or an array of id, path and size in that order; both forms are
    // mixed here. Each id repeats the size asked for.
    const json::Value sized = call(
        tool, json::Value::array({json::Value{{"requestId", "0"}, {"path", photo}, {"size", 0}},
                                  json::Value::array({"256", photo, 256}),
                                  json::Value{{"requestId", "4096"}, {"path", photo}, {"size", 4096}}}));
    ASSERT_EQ(sized.size(), 3u) << json::to_compact(sized);
    // Size 0 is raised to 32 and 4096 is lowered to 512, while 256 stays. The picture is 600 wide
    // and wider than it is high, so the width of each answer equals the size used.
    EXPECT_EQ(width_of(sized["0"]), 32u);
    EXPECT_EQ(width_of(sized["256"]), 256u);
    EXPECT_EQ(width_of(sized["4096"]), 512u);

    // GIO finds our entry for the file and takes it as valid.
    core::ProcessSpec gio;
    gio.arguments = {"/usr/bin/gio", "info", "-a", "thumbnail::*", photo};
    gio.environment = {"XDG_CACHE_HOME=" + cache().string(), "PATH=/usr/bin:/bin"};
    const auto info = core::run_process(gio);
    ASSERT_TRUE(info && info->succeeded());
    EXPECT_NE(info->standard_output.find("thumbnail::path: " + cache().string() + "/thumbnails/"), std::string::npos)
        << info->standard_output;
    EXPECT_EQ(info->standard_output.find("thumbnail::is-valid: FALSE"), std::string::npos) << info->standard_output;

    // The ids run from "0" to "300" and all differ, so no two requests share a key in the answer.
    // Of the 301 the last one is dropped, which is why "300" must be absent.
    json::Value many = json::Value::array();
    for (int i = 0; i < 301; ++i) many.push_back(json::Value::array({std::to_string(i), photo, 64}));
    const json::Value batch = call(tool, many);
    EXPECT_EQ(batch.size(), 300u);
    EXPECT_FALSE(batch.contains("300"));
    EXPECT_EQ(tool.finish(), 0);
}

// Its pixels are never decoded: it gets its type's icon at most, and nothing in the shared cache.
TEST_F(ThumbnailsInvoke, APixelBombIsAnsweredAtOnce) {
    const fs::path bomb = root() / "bomb.png";
    std::ofstream(bomb, std::ios::binary) << test_support::pixel_bomb_png();
    RunningInvoke tool(root() / "home", environment());
    ASSERT_TRUE(tool.started());
    // Taken after the tool has started, so only the request itself counts against the ten seconds.
    const auto started = std::chrono::steady_clock::now();
    const json::Value answer = call(tool, json::Value::array({json::Value::array({"b", bomb.string(), 256})}));
    // Decoding its pixels would take minutes, or memory it cannot have.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // No answer for the id is as good as a small icon, so the width is checked only when there is
    // one.
    if (answer.contains("b")) {
        EXPECT_LE(width_of(answer["b"]), 256u);
    }
    // Thumbnails of 256 pixels belong in the folder "large" of the shared cache. That it does not
    // exist shows that nothing was stored for this request.
    EXPECT_FALSE(fs::exists(cache() / "thumbnails" / "large"));
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
