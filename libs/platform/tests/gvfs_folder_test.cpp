// Network folders through the machine's own GVfs on a private session bus: its test backend
// (localtest://, local folders served like a remote share) for the mount and the FUSE path,
// sftp for a server that refuses the connection. Each test runs in its own process, so GIO
// first meets the bus and the runtime folder here.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/gvfs_folder.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/session_bus_process.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

using test_support::SessionBusProcess;

namespace fs = std::filesystem;
using core::ErrorCode;

bool installed(const char* program) { return fs::exists(fs::path("/usr/libexec") / program); }

// Members are destroyed in reverse order, so the bus is gone before the temporary folder that
// holds its runtime directory. The runtime path is built from dir_, which therefore has to be
// declared first.
class GvfsFolders : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("gvfsd") || !installed("gvfsd-fuse") || !installed("gvfsd-localtest") ||
            !installed("gvfsd-sftp") || !fs::exists("/dev/fuse"))
            GTEST_SKIP() << "needs gvfs with its FUSE bridge and backends";
        fs::create_directories(runtime_);
        // A runtime directory is expected to belong to its user alone.
        fs::permissions(runtime_, fs::perms::owner_all);
        fs::create_directories(dir_ / "share" / "sub dir");
        // A regular file next to the folder serves twice: to be seen through the bridge, and to be
        // refused as a folder.
        std::ofstream(dir_ / "share" / "notes.txt") << "text";
        // The daemons the bus starts take this environment.
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        bus_.emplace();
        ASSERT_TRUE(bus_->up());
    }
    void TearDown() override {
        // The FUSE bridge outlives the bus for a moment; its mount must not pin the folder.
        if (bus_) (void)std::system(("fusermount3 -uz '" + (runtime_ / "gvfs").string() + "' 2>/dev/null").c_str());
        // After a skipped test there is no bus and this does nothing. Otherwise the lazy unmount
        // above has already detached the mount.
        bus_.reset();
    }
    std::string local_uri(const fs::path& path) const { return "localtest://" + path.string(); }

    test_support::TempDir dir_;
    fs::path runtime_ = dir_ / "run";
    std::optional<SessionBusProcess> bus_;
};

TEST_F(GvfsFolders, AFolderIsMountedAndAnsweredAsItsFusePath) {
    const auto folder = gvfs_local_folder(local_uri(dir_ / "share" / "sub dir"), "typed");
    ASSERT_TRUE(folder) << folder.error().message << " " << folder.error().detail.value_or("");
    // The backend serves local folders, so the original path would pass the directory check too;
    // the prefix proves that the answer lies under the FUSE mount.
    EXPECT_TRUE(fs::path(*folder).string().starts_with((runtime_ / "gvfs").string())) << *folder;
    EXPECT_TRUE(fs::is_directory(*folder));
    const auto share = gvfs_local_folder(local_uri(dir_ / "share"), "typed");
    ASSERT_TRUE(share);
    EXPECT_TRUE(fs::is_regular_file(fs::path(*share) / "notes.txt")) << "listed through the bridge";
}

// The folder is opened first so that there is a mount to remove. The second disconnect must report
// that nothing is connected, with the caller's id "conn-1" as the location instead of the address.
TEST_F(GvfsFolders, DisconnectingUnmountsOnceAndThenFindsNoConnection) {
    const std::string uri = local_uri(dir_ / "share");
    ASSERT_TRUE(gvfs_local_folder(uri, "typed"));
    const auto disconnected = gvfs_disconnect(uri, "conn-1");
    ASSERT_TRUE(disconnected) << disconnected.error().message << " " << disconnected.error().detail.value_or("");
    const auto again = gvfs_disconnect(uri, "conn-1");
    ASSERT_FALSE(again);
    EXPECT_EQ(
        again.error(),
        core::with_location(
            core::new_tervane_error(ErrorCode::NotFound, "The network connection is no longer connected."), "conn-1"));
}

TEST_F(GvfsFolders, WhatIsNoReachableFolderSaysWhy) {
    struct Case {
        std::string uri;
        ErrorCode code;
        const char* message;
        bool has_detail;
    };
    // The existing file is refused without a detail, while the missing folder and the refused
    // connection must carry one. Port 1 on the loopback address stands for a server that is not
    // there.
    const Case cases[] = {
        {local_uri(dir_ / "share" / "notes.txt"), ErrorCode::NotADirectory, "The network location is not a folder.",
         false},
        {local_uri(dir_ / "share" / "gone"), ErrorCode::NotFound, "The network share could not be found.", true},
        {"sftp://127.0.0.1:1/srv", ErrorCode::NetworkUnavailable, "The network location is unreachable or offline.",
         true},
    };
    for (const auto& c : cases) {
        const auto folder = gvfs_local_folder(c.uri, "as typed");
        ASSERT_FALSE(folder) << c.uri;
        EXPECT_EQ(folder.error().code, c.code) << c.uri << ": " << folder.error().detail.value_or("");
        EXPECT_EQ(folder.error().message, c.message) << c.uri;
        // The location is the text the caller passed as typed, not the URI that was opened, so
        // that an error can show the user's own words.
        EXPECT_EQ(folder.error().location, "as typed") << c.uri;
        EXPECT_EQ(folder.error().detail.has_value(), c.has_detail) << c.uri;
    }
}

TEST_F(GvfsFolders, AServerThatNeverAnswersIsGivenUpAtTheLimit) {
    // The kernel takes the connection; nobody ever speaks on it.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the kernel choose a free one, and getsockname below writes it back into
    // this same structure. It is in network byte order, hence ntohs when the URI is built.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string uri = "sftp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/srv";
    // The limit of one second is what ends this call. The listener stays open until it returns,
    // since a closed port would be refused at once, and a refusal gives the same error code.
    const auto folder = gvfs_local_folder(uri, uri, std::chrono::seconds(1));
    ::close(listener);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, ErrorCode::NetworkUnavailable) << folder.error().detail.value_or("");
}

TEST_F(GvfsFolders, TheAddressBarsTextGoesThroughTheSameWay) {
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>());
    // The surrounding blanks are dropped and the scheme is recognised in capitals, yet the error's
    // location keeps the capitals as typed.
    const auto refused = platform.resolve_network_folder("  SFTP://127.0.0.1:1/srv ");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::NetworkUnavailable);
    EXPECT_TRUE(refused.error().retryable);
    EXPECT_EQ(refused.error().location, "SFTP://127.0.0.1:1/srv");
    // The space in the host name makes the address invalid, which gets a message of its own
    // instead of the one for an unreachable server.
    const auto invalid = platform.resolve_network_folder("smb://my server/x");
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().message, "That smb:// address is not valid.");
}

// Stands outside the fixture because it needs neither a bus nor the daemons. GIO picks its file
// system layer once per process, so the variable has to be set before GIO is first used.
TEST(GvfsFoldersWithoutGvfs, ASchemeWithoutABackendIsNotSupportedWithGiosReason) {
    // GIO without GVfs knows local files only, as on a machine without it.
    ::setenv("GIO_USE_VFS", "local", 1);
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>());
    const auto folder = platform.resolve_network_folder("smb://nas/share");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, ErrorCode::ProviderUnsupported);
    EXPECT_EQ(folder.error().message, "Network locations are not supported on this platform.");
    EXPECT_EQ(folder.error().location, "smb://nas/share");
    // The wording of the detail is GIO's own, so the test asks only that there is one.
    EXPECT_TRUE(folder.error().detail && !folder.error().detail->empty());
}

}  // namespace
}  // namespace tervane::platform
