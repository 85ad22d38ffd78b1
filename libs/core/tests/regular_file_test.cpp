/*
 * Checks that opening or checking a path accepts regular files, also through a symlink, and
 * refuses pipes, sockets, devices and folders without blocking. The fixture builds one of each
 * kind it can in a temporary folder and takes /dev/null as the device. Opens run under a hang
 * guard, because a plain open of a pipe can wait forever for its other end.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "tervane/testing/hang_guard.hpp"
#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/regular_file.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;
using test_support::returns_within;

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_ / "plain.txt") << "text";
        ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
        fs::create_symlink("plain.txt", dir_ / "link.txt");
        socket_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        // Zeroed, so the path copied in without its terminator still ends in a null byte; the size
        // check below keeps room for it.
        address.sun_family = AF_UNIX;
        const std::string name = (dir_ / "sock").string();
        ASSERT_LT(name.size(), sizeof address.sun_path);
        name.copy(address.sun_path, name.size());
        // Binding is what creates the socket file in the folder.
        ASSERT_EQ(::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    tervane::test_support::TempDir temp_{"tervane-regular"};
    // Initialised from temp_, so it has to be declared after it.
    fs::path dir_ = temp_.path();
    UniqueFd socket_;
};

TEST_F(RegularFile, OpensOnlyRegularFilesAndNeverWaits) {
    struct Case {
        fs::path file;
        int flags;
        bool opens;
    };
    const Case cases[] = {
        {dir_ / "plain.txt", O_RDONLY, true},
        {dir_ / "link.txt", O_RDONLY, true},
        {dir_ / "new.log", O_WRONLY | O_APPEND | O_CREAT, true},
        {dir_ / "pipe", O_RDONLY, false},
        {dir_ / "pipe", O_WRONLY | O_APPEND | O_CREAT, false},  // no reader: the open alone would wait
        {dir_ / "pipe", O_RDWR, false},                         // opens at once, the first read would wait
        {dir_ / "sock", O_RDONLY, false},
        {dir_ / "sock", O_WRONLY | O_CREAT, false},
        {"/dev/null", O_WRONLY, false},
        {dir_, O_RDONLY, false},
    };
    for (const auto& c : cases) {
        // The case is captured by value, so the call does not depend on the loop variable. An
        // empty `opened` means that it did not return in time.
        auto opened = returns_within([c] { return open_regular_file(c.file, c.flags, 0644); });
        ASSERT_TRUE(opened) << c.file << " hangs";
        const auto& result = *opened;
        ASSERT_EQ(result.has_value(), c.opens) << c.file << " " << c.flags;
        if (c.opens) {
            const int fd = result->get();
            // A descriptor left non-blocking would make later reads and writes behave differently
            // for the caller, so the flag must be off in the result.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.file;
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.file;
        } else {
            EXPECT_EQ(result.error().code, ErrorCode::InvalidInput) << c.file;
            EXPECT_EQ(result.error().detail, "not a regular file") << c.file;
            EXPECT_EQ(result.error().location, c.file.string());
        }
    }
    // A missing file is told apart from one of the wrong kind: NotFound, not InvalidInput.
    auto missing = open_regular_file(dir_ / "none", O_RDONLY);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

TEST_F(RegularFile, APathCheckPassesNothingOrARegularFile) {
    // A path with nothing there passes, unlike in open_regular_file without O_CREAT, so a caller
    // can check a file it is about to create.
    EXPECT_TRUE(refuse_non_regular_file(dir_ / "none"));
    EXPECT_TRUE(refuse_non_regular_file(dir_ / "plain.txt"));
    EXPECT_TRUE(refuse_non_regular_file(dir_ / "link.txt"));
    for (const fs::path& file : {dir_ / "pipe", dir_ / "sock", fs::path("/dev/null"), dir_}) {
        auto refused = refuse_non_regular_file(file);
        ASSERT_FALSE(refused) << file;
        EXPECT_EQ(refused.error().code, ErrorCode::InvalidInput);
        EXPECT_EQ(refused.error().location, file.string());
    }
}

}  // namespace
}  // namespace tervane::core
