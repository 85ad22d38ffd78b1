/*
 * Checks how a path becomes a file URI for launching, and that opening an item that is not there
 * fails with its path in the error.
 */
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tervane/platform/gio_external_opener.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

// No desktop runs under the tests, so nothing here reaches a launch.
TEST(GioExternalOpener, ItemsAreHandedOverAsEscapedFileAddresses) {
    // The percent sign is itself escaped, so "100% done#1" gives "100%25%20done%231". The "ber"
    // literal stands apart because b and e are hex digits that the \x9c escape would swallow.
    const std::pair<fs::path, std::string> cases[] = {
        {"/home/user/.local/state/Tervane/my logs", "file:///home/user/.local/state/Tervane/my%20logs"},
        {"/tmp/100% done#1", "file:///tmp/100%25%20done%231"},
        {"/tmp/\xc3\x9c"
         "ber",
         "file:///tmp/%C3%9Cber"},
        {"/", "file:///"},
    };
    for (const auto& [path, uri] : cases) EXPECT_EQ(item_launch_uri(path), uri) << path;
    // A relative path is resolved against the current directory.
    EXPECT_EQ(item_launch_uri("logs folder"), item_launch_uri(fs::current_path() / "logs folder"));
}

TEST(GioExternalOpener, AMissingItemIsNotFoundBeforeAnyLaunch) {
    const fs::path root = fs::temp_directory_path() / ("tervane-opener-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The link exists but its target was never created, so an existence check has to follow links
    // to report it as missing.
    fs::create_directory_symlink(root / "gone", root / "dangling");

    GioExternalOpener opener;
    for (const fs::path& path : {root / "missing folder", root / "dangling"}) {
        auto opened = opener.open_with_default_app(path);
        ASSERT_FALSE(opened) << path;
        EXPECT_EQ(opened.error().code, core::ErrorCode::NotFound);
        EXPECT_EQ(opened.error().message, "The item could not be found.");
        EXPECT_EQ(opened.error().location, path.string());
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace tervane::platform
