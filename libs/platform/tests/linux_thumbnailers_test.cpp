// The desktop's thumbnailers: fake ones in a fixture data folder take a type and copy a PNG,
// hang until they are killed, or write a PNG whose header claims too many pixels; image types
// the image layer reads are never handed to one.

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/environment.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/png_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

class LinuxThumbnailers : public ::testing::Test {
protected:
    // Each entry stands for one behaviour: csv yields a good picture, markdown outlasts the time
    // limit, pdf yields the oversized picture, and png leaves the file "asked" behind if it is
    // ever run. The body runs after platform_ is built, so the entries reach the disk later than
    // the platform's construction.
    LinuxThumbnailers() {
        fs::create_directories(data() / "thumbnailers");
        write(dir_.path() / "fixture.png", test_support::solid_png(400, 200, 0x336699ff));
        write(dir_.path() / "bomb.png", test_support::pixel_bomb_png());
        thumbnailer("csv", "text/csv;", "cp " + (dir_.path() / "fixture.png").string() + " %o");
        thumbnailer("markdown", "text/markdown;", "sleep 60");
        thumbnailer("pdf", "application/pdf;", "cp " + (dir_.path() / "bomb.png").string() + " %o");
        thumbnailer("png", "image/png;", "touch " + (dir_.path() / "asked").string());
    }
    fs::path data() const { return dir_.path() / "data"; }
    static void write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Writes one entry in the desktop's key file format. TryExec names cp for all of them, a
    // program found on the fixture's PATH, whatever Exec runs; %o in Exec stands for the output
    // file.
    void thumbnailer(const std::string& name, const std::string& types, const std::string& exec) const {
        write(data() / "thumbnailers" / (name + ".thumbnailer"),
              "[Thumbnailer Entry]\nTryExec=cp\nExec=" + exec + "\nMimeType=" + types + "\n");
    }
    std::string item(const std::string& name, const std::string& bytes) const {
        write(dir_.path() / name, bytes);
        return (dir_.path() / name).string();
    }

    // Must stay the first member: the initialiser of environment_ calls data(), which reads dir_,
    // and platform_ in turn takes environment_.
    test_support::TempDir dir_{"tervane-thumbnailers"};
    // Keeps the machine's own thumbnailers out by pointing XDG_DATA_DIRS at a folder that does not
    // exist, while PATH still lets cp, sleep and touch be found.
    core::MapEnvironment environment_{{{"XDG_DATA_HOME", data().string()},
                                       {"XDG_DATA_DIRS", "/nonexistent"},
                                       {"PATH", "/usr/bin:/bin"},
                                       {"HOME", dir_.path().string()}}};
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>(), environment_};
};

TEST_F(LinuxThumbnailers, TheTypesThumbnailerWritesItsPicture) {
    const auto image = platform_.shell_thumbnail(item("table.csv", "a,b\n1,2\n"), 128);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->source, "shell-thumbnail");
    // The 400 by 200 fixture is fitted into 128 with its shape kept: 128 / 400 = 0.32, and 200 *
    // 0.32 = 64. The first byte checked below is the red of 0x336699ff.
    EXPECT_EQ(std::pair(image->width, image->height), std::pair(128u, 64u));
    EXPECT_EQ(image->rgba.size(), std::size_t{128} * 64 * 4);
    EXPECT_EQ(image->rgba[0], 0x33);
}

TEST_F(LinuxThumbnailers, NoThumbnailWithoutOneOrFromAnImageOrABomb) {
    // What has no thumbnail gets its icon, when the desktop has one.
    const auto no_thumbnail = [](const core::Result<ShellIcon>& image) {
        return !image || image->source == "shell-icon";
    };
    EXPECT_TRUE(no_thumbnail(platform_.shell_thumbnail(item("notes.txt", "plain"), 128)))
        << "no thumbnailer takes text/plain";
    EXPECT_TRUE(no_thumbnail(platform_.shell_thumbnail(item("picture.png", test_support::solid_png(4, 4, 0xff)), 128)));
    // Must follow the call for picture.png, as the marker could only have been made by that call.
    EXPECT_FALSE(fs::exists(dir_.path() / "asked")) << "the image layer decodes PNGs itself";
    EXPECT_TRUE(no_thumbnail(platform_.shell_thumbnail(item("paper.pdf", "%PDF-1.4\n"), 128)));
    EXPECT_TRUE(no_thumbnail(platform_.shell_thumbnail(dir_.path().string(), 128))) << "folders have none";
}

TEST_F(LinuxThumbnailers, AHangingThumbnailerIsKilled) {
    const auto started = std::chrono::steady_clock::now();
    const auto image = platform_.shell_thumbnail(item("readme.md", "# Title\n"), 128);
    EXPECT_TRUE(!image || image->source == "shell-icon");
    // The thumbnailer sleeps for 60 seconds, so finishing in under 20 is possible only if the
    // platform stopped waiting for it. The steady clock keeps changes of the system time out of
    // the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace tervane::platform
