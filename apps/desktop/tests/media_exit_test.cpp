// The orderly exit while ffmpeg runs, in a child process that it ends: the run is cancelled
// through the call's registration, ffmpeg's group (a child it started included) is gone, and its
// temporary output is removed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "dispatch/main_loop_thread.hpp"
#include "logging/init_logging.hpp"
#include "media/media_subsystem.hpp"
#include "operations/operation_command_rows.hpp"
#include "power/power_subsystem.hpp"
#include "startup/orderly_exit.hpp"
#include "state/app_state.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Differs from the 90 used when logging cannot start, so a failed setup is not taken for the
// orderly exit.
constexpr int kExitCode = 7;
constexpr auto kDeadline = std::chrono::milliseconds(2000);

// Looks up to 300 times, 10 ms apart, so it gives a process about three seconds to end. A missing
// stat file means that it is gone.
bool process_has_ended(pid_t pid) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The state letter comes two characters after the bracket that closes the program name, as
        // in "12 (sleep) Z". The name may itself hold brackets, so the last one counts. Z is a
        // process that has ended but was not yet collected by its parent.
        const auto close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class MediaExit : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::write_file(root() / "work" / "clip.mp4", "video");
        const fs::path program = root() / "bin" / "ffmpeg";
        // The empty loop leaves the last argument, the output, in $out, and its "file:" prefix is
        // cut off. The script writes part of the output first, then starts a helper and stores the
        // helper's pid. The pid goes to a temporary name and is renamed, so whoever waits for
        // helper.pid finds it complete. The last sleep keeps the run going until it is ended.
        test_support::write_file(program,
                                 "#!/bin/sh\nfor out; do :; done\nout=\"${out#file:}\"\n"
                                 "printf 'part' > \"$out\"; echo progress=continue\n"
                                 "sleep 60 & echo $! > '" +
                                     helper().string() + ".tmp'; mv '" + helper().string() + ".tmp' '" +
                                     helper().string() + "'; sleep 60\n");
        // Without the execute permission the script could not be started as a program.
        fs::permissions(program, fs::perms::owner_all);
    }

    // In the child: a conversion under way, then the exit.
    [[noreturn]] void convert_then_exit() {
        ::setenv("TERVANE_FFMPEG", (root() / "bin" / "ffmpeg").c_str(), 1);
        auto log = init_logging(root() / "logs", "info", false);
        if (!log) std::_Exit(90);
        auto state = std::make_unique<AppState>(
            core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", false});
        install_subsystem(*state, kOperationsSubsystem);
        install_subsystem(*state, kPowerSubsystem);
        install_subsystem(*state, kMediaSubsystem);
        EventHub events;
        TaskPools pools{2, 2};
        MainLoopThread main_loop;
        Dispatcher dispatcher(kMediaSubsystem.rows(), *state, events, pools, main_loop);
        const core::json::Value args{
            {"request", {{"inputPath", (root() / "work" / "clip.mp4").string()}, {"targetFormat", "mkv"}}}};
        // The answer is ignored. dispatch has to return while the conversion still runs, or the
        // wait below would start too late.
        dispatcher.dispatch(CommandCall{"convert_media", args, std::nullopt, nullptr, [](const Answer&) {}});
        while (!fs::exists(helper())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Reached only once helper.pid exists, so the script, its helper and the partial output
        // are all there when the exit begins.
        end_run({dispatcher, pools, std::move(state), std::move(*log)}, kExitCode, kDeadline);
    }

    fs::path root() const { return dir_.path(); }
    // Kept outside the work folder, whose listing is compared exactly.
    fs::path helper() const { return root() / "helper.pid"; }

    test_support::TempDir dir_{"tervane-media-exit"};
};

TEST_F(MediaExit, TheExitEndsFfmpegAndItsChildrenAndRemovesTheTemporary) {
    EXPECT_EXIT(convert_then_exit(), ::testing::ExitedWithCode(kExitCode), "");
    ASSERT_TRUE(fs::exists(helper()));
    // This is the pid of the helper, not of the script, so it shows that ending the run reached
    // the processes below it.
    EXPECT_TRUE(process_has_ended(std::stoi(test_support::read_file(helper()))));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root() / "work")) left.push_back(entry.path().filename().string());
    // Just the input is left: neither the partial output nor a finished mkv file.
    EXPECT_EQ(left, std::vector<std::string>{"clip.mp4"});
}

}  // namespace
}  // namespace tervane::desktop
