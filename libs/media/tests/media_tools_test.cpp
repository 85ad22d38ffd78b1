// Convert and trim through fake ffmpeg programs the tests write: the argument lists in their
// order, the quality digits, the request checks before any file is touched, every failure
// leaving no temporary file and no child, a stalled run ended and a slow reporter kept; and the
// search for ffmpeg itself.

#include "tervane/media/media_tools.hpp"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/core/clock.hpp"
#include "tervane/power/undo_actions.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::write_file;

// Writes its arguments to args.log, then behaves as `body` says; $out is the temporary output.
constexpr std::string_view kFakeStart = R"(#!/bin/sh
printf '%s\n' "$@" > "$(dirname "$0")/args.log"
for out; do :; done
out="${out#file:}"
)";
// The wrapper has set $out to the last argument without its "file:" prefix, so this body writes
// the nine bytes "converted" to the temporary output. The closing progress=end is needed: the "no
// end" case below exits normally with a filled file, yet is refused for lack of it.
constexpr std::string_view kWorks =
    "printf 'converted' > \"$out\"\necho frame=1\necho progress=continue\necho progress=end";

// Reads the state letter from /proc. A process that has exited but was not yet reaped by its
// parent still has an entry there, in state Z, and counts as ended. A stat file that cannot be
// opened also means the process is gone.
bool process_has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The program name stands in parentheses and may itself contain a ")", so the last one is the
    // reliable mark. In "123 (sleep) Z 1" it is at index 10, and the state letter is two further,
    // at index 12. Text without a ")" counts as still running, and the caller asks again.
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool ends_soon(pid_t pid) {
    // Waits up to 300 times 10 ms, about 3 seconds. That is far below the 60 seconds the fake
    // helpers sleep, so a helper found ended here was killed and did not finish by itself.
    for (int i = 0; i < 300 && !process_has_ended(pid); ++i) std::this_thread::sleep_for(10ms);
    return process_has_ended(pid);
}

// Each test gets a fresh fixture with its own folders: clips for inputs and outputs, bin for the
// fake program and its logs, cache for the undo records. Tests steer a run by changing
// environment, stall_limit or cancel before they call convert or trim.
class MediaToolsTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-media-tools"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();
    core::ManualClock clock{1'700'000'000'000};
    // The search for ffmpeg reads this map instead of the real environment, so a test can hide an
    // installed ffmpeg by unsetting PATH here.
    core::MapEnvironment environment{std::map<std::string, std::string, std::less<>>{{"PATH", "/usr/bin:/bin"}}};
    std::chrono::milliseconds stall_limit = kFfmpegStallLimit;
    // Stays empty except in the cancel test, so the other runs have no cancel to ask about.
    core::CancelRequested cancel;

    void SetUp() override { fs::create_directories(dir / "clips"); }

    // A new store at each call, over the same folder. An undo record written during one call is
    // found by the next store because it lives on disk, not in the object.
    power::UndoStore store() { return {*file_system, dir / "cache" / "power-undo", clock}; }
    // Built anew for each call, so a changed stall_limit, cancel or environment takes effect from
    // the next run.
    FfmpegRun run() { return {.environment = environment, .stall_limit = stall_limit, .cancel_requested = cancel}; }

    // Installs the fake program, replacing the one before it, and points TERVANE_FFMPEG at it,
    // which wins over PATH. The script finds its own folder from $0, so args.log and helper.pid
    // land in bin, away from the clips that expect_only_inputs looks through.
    void fake(std::string_view body) {
        const fs::path program = dir / "bin" / "ffmpeg";
        write_file(program, std::string(kFakeStart) + std::string(body) + "\n");
        // The script is started as a program of its own, so it needs the execute permission.
        fs::permissions(program, fs::perms::owner_all);
        environment.set("TERVANE_FFMPEG", program.string());
    }
    // The arguments of the latest run only, since the script overwrites args.log each time. There
    // is one argument to a line, and the last is the temporary output.
    std::vector<std::string> arguments() {
        std::vector<std::string> lines;
        std::ifstream log(dir / "bin" / "args.log");
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }
    // The content is no real media, which the fake programs never notice. It is the mark by which
    // expect_only_inputs tells an input from an output or a leftover.
    fs::path clip(const std::string& name) {
        write_file(dir / "clips" / name, "input bytes");
        return dir / "clips" / name;
    }
    core::Result<MediaToolResult> convert(const MediaConvertRequest& request) {
        return convert_media(store(), run(), request);
    }
    core::Result<MediaToolResult> trim(const MediaTrimRequest& request) { return trim_media(store(), run(), request); }
    // Only the input files: no output and no temporary file.
    void expect_only_inputs() {
        // The fakes write "part", "converted" or nothing at all into their output, so any leftover
        // differs from "input bytes" and is named in the failure.
        for (const auto& entry : fs::directory_iterator(dir / "clips"))
            EXPECT_EQ(read_file(entry.path()), "input bytes") << entry.path();
    }
    // The script writes the pid with echo, and stoi stops at the newline after the digits.
    pid_t helper_pid() { return std::stoi(read_file(dir / "bin" / "helper.pid")); }
};

TEST_F(MediaToolsTest, ConvertPassesTheArgumentsInOrderAndWritesByMode) {
    fake(kWorks);
    const fs::path input = clip("talk.wav");
    // Blanks around the path and the format are dropped and the format is put in lower case: " MP3
    // " gives the extension mp3, and original_path comes back without the blanks.
    auto result = convert({.input_path = " " + input.string() + " ", .target_format = " MP3 ", .quality = 80});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->path, (dir / "clips" / "talk.mp3").string());
    EXPECT_EQ(result->original_path, input.string());
    EXPECT_EQ(result->detail, "Converted to mp3");
    // The request names no mode, so this is the default.
    EXPECT_EQ(result->mode, "copy");
    EXPECT_EQ(result->bytes_written, 9u);
    EXPECT_EQ(read_file(dir / "clips" / "talk.mp3"), "converted");
    ASSERT_TRUE(result->undo_id);

    auto args = arguments();
    // Twelve fixed arguments, compared below, and the temporary output at the end.
    ASSERT_EQ(args.size(), 13u);
    const std::string temporary = args.back();
    // The temporary name differs from run to run, so it is taken off before the exact comparison
    // and checked by its start and its end.
    args.pop_back();
    EXPECT_EQ(args,
              (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-nostdin", "-i",
                                        "file:" + input.string(), "-q:a", "2", "-progress", "pipe:1", "-nostats"}));
    // The "file:" prefix keeps ffmpeg from reading a colon in a path as the end of a protocol
    // name. The temporary file stands in the same folder as the output.
    EXPECT_TRUE(temporary.starts_with("file:" + (dir / "clips" / ".tervane-media-").string())) << temporary;
    // ffmpeg chooses the container by the extension of its output, so the temporary name has to
    // keep the target's.
    EXPECT_TRUE(temporary.ends_with(".mp3")) << temporary;

    // A second copy takes a free name; replace writes talk.mp3 over with a record to undo it.
    EXPECT_EQ(convert({.input_path = input.string(), .target_format = "mp3"})->path,
              (dir / "clips" / "talk (2).mp3").string());
    EXPECT_EQ(arguments().size(), 11u);  // no quality, no "-q:a"
    // Different bytes from what the fake writes, so that both the replacement and its undo can be
    // seen in the content.
    write_file(dir / "clips" / "talk.mp3", "old");
    auto replaced = convert({.input_path = input.string(), .target_format = "mp3", .mode = "replace"});
    ASSERT_TRUE(replaced && replaced->undo_id);
    EXPECT_EQ(read_file(dir / "clips" / "talk.mp3"), "converted");
    // Replace overwrites the file of the target's name. As the extension differs from the input's,
    // the input itself stays as it was.
    EXPECT_EQ(read_file(input), "input bytes");
    ASSERT_TRUE(power::undo_power_action(store(), *replaced->undo_id));
    EXPECT_EQ(read_file(dir / "clips" / "talk.mp3"), "old");
    // Replace with a new extension writes beside the input, with nothing to undo.
    auto beside = convert({.input_path = input.string(), .target_format = "ogg", .mode = "replace"});
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->undo_id);
    EXPECT_TRUE(fs::exists(dir / "clips" / "talk.ogg"));
}

TEST_F(MediaToolsTest, QualityDigitsFollowTheTable) {
    // The values agree with 9 minus quality / 11 in whole numbers, never below 0. For 80, 80 / 11
    // is 7 and the digit is '2'; for 54 it is 4 and the digit is '5'. The neighbours 10 and 11, 21
    // and 22, 98 and 99 stand on both sides of a step, and 255 is the largest value the type
    // holds.
    const std::pair<int, char> table[] = {{0, '9'},  {10, '9'}, {11, '8'}, {21, '8'},  {22, '7'}, {54, '5'},
                                          {80, '2'}, {98, '1'}, {99, '0'}, {100, '0'}, {255, '0'}};
    for (const auto& [quality, digit] : table)
        EXPECT_EQ(audio_quality_digit(static_cast<std::uint8_t>(quality)), digit) << quality;
    EXPECT_EQ(seconds_text(1500), "1.500");
    EXPECT_EQ(seconds_text(3500), "3.500");
    // The milliseconds are padded to three digits; without the zeros 7 ms would read as 0.7
    // seconds.
    EXPECT_EQ(seconds_text(7), "0.007");
}

TEST_F(MediaToolsTest, TrimArgumentsAndTheWavPaths) {
    fake(kWorks);
    const fs::path input = clip("talk.mp3");
    // ffmpeg's -t takes a length, not an end: 5000 - 1500 = 3500 ms, which gives "-t 3.500" after
    // "-ss 1.500".
    auto result = trim({.input_path = input.string(), .start_ms = 1500, .end_ms = 5000});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->path, (dir / "clips" / "talk-trimmed.mp3").string());
    EXPECT_EQ(result->detail, "Trimmed with ffmpeg");
    auto args = arguments();
    args.pop_back();
    EXPECT_EQ(args, (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-nostdin", "-ss", "1.500",
                                              "-i", "file:" + input.string(), "-t", "3.500", "-c", "copy", "-progress",
                                              "pipe:1", "-nostats"}));
    // Re-encoding drops the stream copy and sends a WAV to ffmpeg too.
    ASSERT_TRUE(trim({.input_path = clip("talk.wav").string(), .start_ms = 0, .end_ms = 10, .reencode = true}));
    // The stream copy above had 16 fixed arguments and the output, 17 in all; without "-c" and
    // "copy" 15 remain. The new count also shows that the fake ran again for the WAV.
    EXPECT_EQ(arguments().size(), 15u);
    // No extension: the default name ends in "-trimmed.bin".
    EXPECT_EQ(trim({.input_path = clip("noext").string(), .start_ms = 0, .end_ms = 10})->path,
              (dir / "clips" / "noext-trimmed.bin").string());
}

TEST_F(MediaToolsTest, RequestsAreCheckedInOrderBeforeAnyFile) {
    // This file does not exist. A case that uses it and still gets another message than "could not
    // be found" proves that its check comes before the look at the disk.
    const std::string missing = (dir / "clips" / "gone.wav").string();
    struct Case {
        std::string name;
        // Filled while the array below is built, so the requests have all run before the loop
        // compares the first one.
        core::Result<MediaToolResult> result;
        ErrorCode code;
        std::string message;
    };
    // Must come before the cases, since they run as the array is built. TERVANE_FFMPEG is not set
    // in this test either, so no ffmpeg can be found.
    environment.unset("PATH");
    // An input that exists, for the cases that must get past the file check and fail only at the
    // search for ffmpeg.
    const fs::path wav = clip("talk.wav");
    const std::string no_ffmpeg_convert =
        "ffmpeg was not found on PATH. Install ffmpeg (or set TERVANE_FFMPEG) to convert audio and video files.";
    const std::string no_ffmpeg_trim =
        "ffmpeg was not found on PATH. Install ffmpeg (or set TERVANE_FFMPEG) for this media format; uncompressed "
        "PCM WAV can be trimmed natively.";
    // Several cases carry two or more errors, and the message shows which check is first. For
    // convert the order is blank path, format, mode, missing file, ffmpeg; for trim it is blank
    // path, range, mode, then ffmpeg. An end equal to the start is already refused.
    const Case cases[] = {
        {"blank input", convert({.input_path = "  ", .target_format = "wma"}), ErrorCode::InvalidInput,
         "Choose an audio or video file."},
        {"format", convert({.input_path = missing, .target_format = " WMA", .mode = "bad"}), ErrorCode::InvalidInput,
         "Unsupported target format 'wma'."},
        {"mode", convert({.input_path = missing, .target_format = "avi", .mode = "bad"}), ErrorCode::InvalidInput,
         "mode must be copy or replace."},
        {"missing", convert({.input_path = missing, .target_format = "mov"}), ErrorCode::NotFound,
         "The item or folder could not be found."},
        {"no ffmpeg", convert({.input_path = wav.string(), .target_format = "aac"}), ErrorCode::ProviderUnsupported,
         no_ffmpeg_convert},
        {"trim blank", trim({.input_path = "", .start_ms = 5, .end_ms = 5}), ErrorCode::InvalidInput,
         "Choose an audio or video file."},
        {"trim range", trim({.input_path = missing, .start_ms = 5, .end_ms = 5, .mode = "bad"}),
         ErrorCode::InvalidInput, "The trim end must be after the trim start."},
        {"trim mode", trim({.input_path = missing, .start_ms = 0, .end_ms = 5, .mode = "bad"}), ErrorCode::InvalidInput,
         "mode must be copy or replace."},
        {"trim reencode", trim({.input_path = wav.string(), .start_ms = 0, .end_ms = 5, .reencode = true}),
         ErrorCode::ProviderUnsupported, no_ffmpeg_trim},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.result) << c.name;
        EXPECT_EQ(c.result.error().code, c.code) << c.name;
        EXPECT_EQ(c.result.error().message, c.message) << c.name;
    }
    expect_only_inputs();
}

TEST_F(MediaToolsTest, FailuresLeaveNoTemporaryAndKeepSixHundredCharacters) {
    const fs::path input = clip("talk.wav");
    struct Case {
        std::string name;
        std::string body;
        std::string message;
        // Without a value the detail is not compared, while an empty string demands a detail that
        // is there and empty.
        std::optional<std::string> detail;
    };
    const std::string unusable = "ffmpeg produced no usable output.";
    const std::string failed = "ffmpeg could not complete the media operation.";
    // 700 characters of two bytes each, and a byte that is no UTF-8.
    const std::string long_error =
        "printf 'part' > \"$out\"; printf '\\377' >&2; i=0; while [ $i -lt 700 ]; do "
        "printf 'é' >&2; i=$((i+1)); done; exit 1";
    // One replacement character and 599 times "é" make 600 characters in 1201 bytes. The limit
    // therefore counts characters, keeps the beginning of the text and never cuts an "é" in half.
    std::string six_hundred = "\xef\xbf\xbd";  // the byte that is no UTF-8, replaced
    for (int i = 1; i < 600; ++i) six_hundred += "é";
    // "flood" writes without end, so convert itself has to end the program. "killed" has a filled
    // file and progress=end, yet fails, because the way the program ended counts for more than
    // what it reported.
    const Case cases[] = {
        {"exit 1", long_error, failed, six_hundred},
        {"flood", "printf 'part' > \"$out\"; exec yes 'error line' >&2", failed, std::nullopt},
        {"no end", "printf 'part' > \"$out\"; echo progress=continue", unusable, std::nullopt},
        {"no file", "echo progress=end", unusable, std::nullopt},
        {"empty file", ": > \"$out\"; echo progress=end", unusable, std::nullopt},
        {"killed", "printf 'part' > \"$out\"; echo progress=end; kill -9 $$", failed, ""},
    };
    for (const auto& c : cases) {
        fake(c.body);
        const auto result = convert({.input_path = input.string(), .target_format = "mp3"});
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().code, ErrorCode::Internal) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
        if (c.detail) {
            EXPECT_EQ(result.error().detail, c.detail) << c.name;
        }
        if (c.name == "flood") {
            // The flood's length is not fixed, so only the beginning of the detail is compared.
            EXPECT_TRUE(result.error().detail->starts_with("error line\n")) << c.name;
        }
        expect_only_inputs();
    }
    environment.set("TERVANE_FFMPEG", (dir / "bin").string());  // a folder: not a program
    environment.set("PATH", (dir / "bin").string());
    // Removed first, so that the new file does not take over the execute permission fake() had
    // set. The search still accepts the file as ffmpeg, and the failure comes only at the start.
    fs::remove(dir / "bin" / "ffmpeg");
    write_file(dir / "bin" / "ffmpeg", "not a program");
    const auto unstartable = convert({.input_path = input.string(), .target_format = "mp3"});
    EXPECT_EQ(unstartable.error().message, "Could not start ffmpeg.");
    EXPECT_TRUE(unstartable.error().detail);
}

TEST_F(MediaToolsTest, AStalledRunEndsWithItsChildrenWhileASlowReporterIsKept) {
    stall_limit = 1s;
    const fs::path input = clip("talk.mp4");
    // One sign of progress and then silence. The background sleep is a child of the script, so
    // ending only the script would leave it running for a minute; its pid is stored for the check
    // below.
    fake(
        "printf 'part' > \"$out\"; echo progress=continue; sleep 60 & echo $! > \"$(dirname \"$0\")/helper.pid\"; "
        "sleep 60");
    const auto before = std::chrono::steady_clock::now();
    const auto stalled = convert({.input_path = input.string(), .target_format = "mkv"});
    // The script alone would take 60 seconds, so a return within 10 shows that the limit of one
    // second ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    ASSERT_FALSE(stalled);
    EXPECT_EQ(stalled.error().code, ErrorCode::Internal);
    EXPECT_EQ(stalled.error().message, "ffmpeg stopped responding and was ended.");
    EXPECT_TRUE(ends_soon(helper_pid()));
    expect_only_inputs();

    // Progress every 100 ms for three times the limit, on standard output or standard error.
    stall_limit = 400ms;
    // Twelve reports 0.1 seconds apart take about 1.2 seconds against a limit of 400 ms. The run
    // is kept, so the limit counts from the latest output and not from the start, and either
    // stream renews it.
    for (const std::string_view stream : {"", " >&2"}) {
        fake(std::string("printf 'done' > \"$out\"; i=0; while [ $i -lt 12 ]; do echo progress=continue") +
             std::string(stream) + "; sleep 0.1; i=$((i+1)); done; echo progress=end");
        const auto kept = convert({.input_path = input.string(), .target_format = "mkv"});
        ASSERT_TRUE(kept) << kept.error().message << stream;
        // The second round finds talk.mkv taken and gets another name, so the path comes from the
        // result.
        EXPECT_EQ(read_file(kept->path), "done");
    }
}

TEST_F(MediaToolsTest, ACancelDuringTheRunLeavesNoChildAndNoTemporary) {
    const fs::path input = clip("talk.mp4");
    // The script reports nothing and sleeps. The appearance of helper.pid is what turns the cancel
    // on, so it always falls in the middle of a run with a partial output on disk.
    fake("printf 'part' > \"$out\"; sleep 60 & echo $! > \"$(dirname \"$0\")/helper.pid\"; sleep 60");
    // The exit cancels every registered call; the run sees it at its next look.
    cancel = [this] { return fs::exists(dir / "bin" / "helper.pid"); };
    const auto cancelled = trim({.input_path = input.string(), .start_ms = 0, .end_ms = 1000});
    ASSERT_FALSE(cancelled);
    // A cancel has its own code, apart from the Internal of a stall or a failed run.
    EXPECT_EQ(cancelled.error().code, ErrorCode::Cancelled);
    EXPECT_TRUE(ends_soon(helper_pid()));
    expect_only_inputs();
}

TEST_F(MediaToolsTest, FindsFfmpegByVariableThenAbsolutePathFolders) {
    write_file(dir / "a" / "ffmpeg", "#!/bin/sh\n");
    write_file(dir / "b" / "ffmpeg", "#!/bin/sh\n");
    fs::create_directories(dir / "work" / "rel");
    write_file(dir / "work" / "rel" / "ffmpeg", "#!/bin/sh\n");
    // Bait, like the one in rel: a search that took the empty PATH entry as the working folder, as
    // shells do, would return this file.
    write_file(dir / "work" / "ffmpeg", "#!/bin/sh\n");
    const fs::path was = fs::current_path();
    // The relative entries can only match from inside this folder. It is set for the whole
    // process, so it is put back below before the test goes on.
    fs::current_path(dir / "work");
    core::MapEnvironment env;
    env.set("PATH", ":rel:" + (dir / "a").string() + ":" + (dir / "b").string());
    env.set("TERVANE_FFMPEG", (dir / "missing").string());
    // A missing TERVANE_FFMPEG falls back to PATH; the empty and relative folders are passed over.
    EXPECT_EQ(find_ffmpeg(env), dir / "a" / "ffmpeg");
    const auto status = media_tools_status(env);
    EXPECT_TRUE(status.ffmpeg_available);
    EXPECT_EQ(status.ffmpeg_path, (dir / "a" / "ffmpeg").string());
    EXPECT_EQ(core::json::to_compact(status), R"({"ffmpegAvailable":true,"ffmpegPath":")" +
                                                  (dir / "a" / "ffmpeg").string() + R"(","wavTrimNative":true})");
    env.set("TERVANE_FFMPEG", (dir / "b" / "ffmpeg").string());
    // The variable wins although PATH still offers the one in folder a.
    EXPECT_EQ(find_ffmpeg(env), dir / "b" / "ffmpeg");
    env.set("PATH", ":rel");
    env.unset("TERVANE_FFMPEG");
    // Both baits are within reach of ":rel", and still nothing is found.
    EXPECT_FALSE(find_ffmpeg(env));
    fs::current_path(was);
    EXPECT_EQ(core::json::to_compact(media_tools_status(core::MapEnvironment{})),
              R"({"ffmpegAvailable":false,"wavTrimNative":true})");

    struct Case {
        // No value stands for an environment without PATH, which gives no candidates.
        std::optional<std::string_view> path;
        core::PathDialect dialect;
        std::vector<std::string> candidates;
    };
    // The candidates are built from text alone, and none of these folders has to exist. Of the
    // five entries in the second case only two are absolute. Windows splits at ";", accepts a
    // drive or a share as absolute, and offers ffmpeg.exe before ffmpeg for each folder. A closing
    // slash is not doubled.
    const Case cases[] = {
        {std::nullopt, core::PathDialect::posix, {}},
        {"/usr/bin::.:bin:/opt/x/", core::PathDialect::posix, {"/usr/bin/ffmpeg", "/opt/x/ffmpeg"}},
        {R"(C:\Tools;;.\rel;\\srv\share\bin;D:/ff/)",
         core::PathDialect::windows,
         {R"(C:\Tools\ffmpeg.exe)", R"(C:\Tools\ffmpeg)", R"(\\srv\share\bin\ffmpeg.exe)", R"(\\srv\share\bin\ffmpeg)",
          R"(D:/ff/ffmpeg.exe)", R"(D:/ff/ffmpeg)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ffmpeg_candidates(c.path, c.dialect), c.candidates);
}

}  // namespace
}  // namespace tervane::media
