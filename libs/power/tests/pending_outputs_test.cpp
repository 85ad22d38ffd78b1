// Split and join killed with SIGKILL half-way: the next start's clean-up removes their temporary
// files and a split's new parts, keeps what was there before, and leaves a live run alone.

#include "tervane/power/pending_outputs.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/power/file_split.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PendingOutputsTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    // Runs the tool in a child whose last rename hangs, and kills the child once `ready` holds.
    void kill_mid_way(const std::string& hanging, const std::function<void()>& tool,
                      const std::function<bool()>& ready) {
        with_faults({ops::FaultRule{ops::FsOp::rename, hanging, std::nullopt, std::nullopt, 60s}});
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            tool();
            ::_exit(0);
        }
        bool seen = false;
        for (int i = 0; i < 1000 && !seen; ++i) {
            seen = ready();
            if (!seen) std::this_thread::sleep_for(10ms);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(seen) << "the tool never reached its hanging step";
        ASSERT_TRUE(WIFSIGNALED(status));
        file_system = real;
    }
    bool has_temporary() const {
        for (const auto& name : names())
            if (name.starts_with(".tervane-")) return true;
        return false;
    }
};

TEST_F(PendingOutputsTest, AKilledSplitLeavesNothingOfItsOwnAfterTheCleanUp) {
    const std::string input = file("data.bin", std::string(1000, 'd'));
    file("data.bin.part002", "kept");
    kill_mid_way(
        "*.part004*",
        [&] {
            SplitFileRequest request{.path = input, .chunk_size = 300, .overwrite = true};
            (void)split_file(store(), request);
        },
        [&] { return exists(root() / "data.bin.part003") && has_temporary(); });
    ASSERT_TRUE(exists(root() / "data.bin.part001"));

    const auto cleanup = clean_pending_outputs(store());
    EXPECT_EQ(cleanup.lists, 1u);
    EXPECT_EQ(cleanup.removed, 3u);
    // The part that replaced a file stays: its record keeps the old content for an undo.
    EXPECT_EQ(names(), (std::vector<std::string>{"data.bin", "data.bin.part002"}));
    EXPECT_EQ(clean_pending_outputs(store()).lists, 0u);
}

TEST_F(PendingOutputsTest, AKilledJoinLeavesNoTemporaryFile) {
    const std::string one = file("f.part1", std::string(5000, '1')), two = file("f.part2", "2");
    kill_mid_way(
        "*/.tervane-join-*",
        [&] {
            JoinFilesRequest request{.parts = {one, two}, .output_path = (root() / "out").string()};
            (void)join_files(store(), request);
        },
        [&] { return has_temporary(); });
    EXPECT_EQ(clean_pending_outputs(store()).removed, 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"f.part1", "f.part2"}));
}

TEST_F(PendingOutputsTest, ARunThatLivesKeepsItsFilesAndAFinishedRunLeavesNoList) {
    const fs::path temporary = root() / ".tervane-x-1.tmp";
    {
        auto pending = PendingOutputs::begin(store());
        pending.note(temporary);
        test_support::write_file(temporary, "live");
        EXPECT_EQ(clean_pending_outputs(store()).lists, 0u);
        EXPECT_TRUE(exists(temporary));
    }
    EXPECT_TRUE(fs::is_empty(undo_folder()));
}

TEST_F(PendingOutputsTest, TheCleanUpRemovesOnlyTemporaryNamesAndTheSameFileUnderItsFinalName) {
    const fs::path temporary = root() / ".tervane-y-2.tmp";
    test_support::write_file(temporary, "staged");
    // A run that ends without its destructors, as a kill ends it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto pending = PendingOutputs::begin(store());
        pending.note(root() / "plain");
        pending.note_created(temporary, root() / "final");
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    file("plain");
    // Another file took the final name: the staged one is not it.
    file("final", "someone else's");
    const auto cleanup = clean_pending_outputs(store());
    EXPECT_EQ(cleanup.lists, 1u);
    EXPECT_EQ(cleanup.removed, 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"final", "plain"}));
}

}  // namespace
}  // namespace tervane::power
