// The media tools through tervane-invoke as the page calls them, with a fake ffmpeg named by
// TERVANE_FFMPEG: the status record, the result's keys, the requests' decoding, a native WAV
// trim, and a silent ffmpeg ended at the test's stall limit together with its children.

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Waits about three seconds at most. The helper sleeps for 60, so true means that it was ended and
// did not simply finish by itself.
bool process_has_ended(pid_t pid) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        // An ended process stays listed in state Z until its parent collects it, and that counts
        // as ended here.
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class MediaInvoke : public testing::StoreTest {
protected:
    // Sends one request as a line of JSON and takes the first answer line that comes. No id ties
    // the two together, so calls must be made one after another. The result holds either "resolve"
    // or "reject"; if no answer comes, the test is marked as failed and a null value is returned.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }
    fs::path work() const { return root() / "work"; }
    // A fake ffmpeg whose behaviour is the script's body; $out is its temporary output.
    std::string fake(const std::string& body) {
        const fs::path program = root() / "bin" / "ffmpeg";
        // ffmpeg's output is its last argument, which the empty loop leaves in $out; the "file:"
        // prefix is removed so that the shell can write to it.
        test_support::write_file(program, "#!/bin/sh\nfor out; do :; done\nout=\"${out#file:}\"\n" + body + "\n");
        fs::permissions(program, fs::perms::owner_all);
        // Returned as an environment setting, ready to hand to RunningInvoke.
        return "TERVANE_FFMPEG=" + program.string();
    }
    std::vector<std::string> work_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work())) names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MediaInvoke, StatusConvertAndTrimAsThePageCallsThem) {
    test_support::write_file(work() / "talk.wav", "not really a wav");
    const std::string ffmpeg = fake("printf 'mp3 bytes' > \"$out\"; echo progress=end");
    RunningInvoke tool(root(), {ffmpeg});
    ASSERT_TRUE(tool.started());

    const json::Value status = call(tool, "media_tools_status", json::Value::object());
    // Comparing the compact text also fixes the names of the keys and their order.
    EXPECT_EQ(json::to_compact(status["resolve"]), R"({"ffmpegAvailable":true,"ffmpegPath":")" +
                                                       (root() / "bin" / "ffmpeg").string() +
                                                       R"(","wavTrimNative":true})");

    const std::string input = (work() / "talk.wav").string();
    // A null quality is accepted like one that was not given.
    const json::Value converted = call(
        tool, "convert_media", {{"request", {{"inputPath", input}, {"targetFormat", "mp3"}, {"quality", nullptr}}}});
    ASSERT_TRUE(converted.contains("resolve")) << json::to_compact(converted);
    const json::Value& result = converted["resolve"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : result.items()) keys.push_back(key);
    EXPECT_EQ(result["path"], (work() / "talk.mp3").string());
    // The fake writes "mp3 bytes", nine characters with no newline.
    EXPECT_EQ(result["bytesWritten"], 9);
    EXPECT_EQ(result["kind"], "media");
    EXPECT_EQ(result["detail"], "Converted to mp3");
    EXPECT_TRUE(result.contains("undoId"));
    // A media result leaves this key out altogether; it is not there as null.
    EXPECT_FALSE(result.contains("width"));
    // The undo record of the new file is the power-undo list's newest.
    const json::Value undo = call(tool, "list_power_undo", json::Value::object());
    EXPECT_EQ(undo["resolve"][0]["label"], "Convert media") << json::to_compact(undo);

    // 256 is one more than an unsigned 8-bit number can hold, so the request is refused while it
    // is decoded. Such a refusal is plain text, unlike the next one, which is a record with a code
    // and a message.
    EXPECT_EQ(call(tool, "convert_media", {{"request", {{"inputPath", input}, {"quality", 256}}}})["reject"],
              "invalid args `request` for command `convert_media`: invalid value: integer `256`, expected u8");
    // A .wav file goes to the built-in trimmer, which finds no WAV structure in this text. The
    // refusal is final even though an ffmpeg is available.
    const json::Value refused = call(tool, "trim_media",
                                     {{"request", {{"inputPath", input}, {"startMs", 0}, {"endMs", 100}}}});
    EXPECT_EQ(refused["reject"]["code"], "PROVIDER_UNSUPPORTED") << json::to_compact(refused);
    EXPECT_EQ(refused["reject"]["message"], "The WAV file uses an unsupported chunk layout.");
    // The conversion added one file, and the two refused requests left nothing behind.
    EXPECT_EQ(work_files(), (std::vector<std::string>{"talk.mp3", "talk.wav"}));
}

TEST_F(MediaInvoke, ASilentFfmpegIsEndedWithItsChildren) {
    test_support::write_file(work() / "clip.mp4", "video");
    const fs::path helper = root() / "helper.pid";
    // Unlike the fake above, this one prints no progress at all, which is what makes it count as
    // stalled. The pid can be written directly, because it is read only after the answer has come.
    const std::string ffmpeg = fake("printf 'part' > \"$out\"; sleep 60 & echo $! > '" + helper.string() +
                                    "'; sleep 60");
    // Lowers the stall limit to one second, so that the test does not wait for the usual one.
    RunningInvoke tool(root(), {ffmpeg, "TERVANE_TEST_FFMPEG_STALL_MS=1000"});
    ASSERT_TRUE(tool.started());
    // An mp4 input is trimmed by ffmpeg, not by the built-in WAV code.
    const json::Value stalled = call(
        tool, "trim_media",
        {{"request", {{"inputPath", (work() / "clip.mp4").string()}, {"startMs", 0}, {"endMs", 1000}}}});
    EXPECT_EQ(json::to_compact(stalled["reject"]),
              R"({"code":"INTERNAL","message":"ffmpeg stopped responding and was ended.","retryable":false})");
    // Checks the background sleep. Ending the script alone would leave it running.
    EXPECT_TRUE(process_has_ended(std::stoi(test_support::read_file(helper))));
    // The partial output was removed and the input kept.
    EXPECT_EQ(work_files(), std::vector<std::string>{"clip.mp4"});
}

}  // namespace
}  // namespace tervane::desktop
