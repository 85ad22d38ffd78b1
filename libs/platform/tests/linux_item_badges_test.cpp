// The Linux bodies behind an item's badges and thumbnails: the overlay table over links,
// read-only items, the desktop's emblems and missing paths, and pictures from the desktop's shared thumbnail cache,
// taken only while they still describe the file.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/environment.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/icon_overlays.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/session_bus_process.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

// Joins the overlays in the order given, each followed by a space, with the index after a colon
// when there is one. A shortcut with index 1 and then a read-only badge without one give
// "shortcut:1 readonly ", and an empty list gives an empty string.
std::string kinds(const std::vector<IconOverlay>& overlays) {
    std::string out;
    for (const auto& overlay : overlays)
        out += overlay.kind + (overlay.overlay_index ? ":" + std::to_string(*overlay.overlay_index) : "") + " ";
    return out;
}

// An index without a name of its own keeps its number in both kind and label, as 9 does. The
// read-only badge has no index, and its JSON leaves the key out instead of writing null.
TEST(IconOverlayRecords, IndexesKindsAndLabels) {
    struct Case {
        std::uint32_t index;
        const char* json;
    };
    const Case cases[] = {
        {1, R"({"kind":"shortcut","label":"Shortcut","overlayIndex":1})"},
        {2, R"({"kind":"shared","label":"Shared","overlayIndex":2})"},
        {3, R"({"kind":"offline","label":"Offline","overlayIndex":3})"},
        {4, R"({"kind":"cloud","label":"Cloud / sync status","overlayIndex":4})"},
        {5, R"({"kind":"sync","label":"Sync status","overlayIndex":5})"},
        {9, R"({"kind":"other:9","label":"Shell overlay 9","overlayIndex":9})"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::json::to_compact(shell_overlay(c.index)), c.json) << c.index;
    EXPECT_EQ(core::json::to_compact(readonly_overlay()), R"({"kind":"readonly","label":"Read-only"})");
    // Emblem names map to the same indexes as the shell overlays, and an emblem that says nothing
    // about sharing, reach or syncing maps to none.
    EXPECT_EQ(emblem_overlay_index("emblem-shared"), kSharedOverlay);
    EXPECT_EQ(emblem_overlay_index("emblem-unreadable"), kOfflineOverlay);
    EXPECT_EQ(emblem_overlay_index("emblem-synchronizing"), kSyncOverlay);
    EXPECT_EQ(emblem_overlay_index("emblem-favorite"), std::nullopt);
}

TEST(LinuxOverlays, LinksReadOnlyItemsAndMissingPaths) {
    test_support::TempDir dir("tervane-overlays");
    std::ofstream(dir / "locked.txt") << "x";
    std::ofstream(dir / "open.txt") << "x";
    // Takes away every write bit. The badge is expected to follow these bits and not whether this
    // process could write, so the result is the same when the tests run as root.
    fs::permissions(dir / "locked.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(dir / "locked.txt", dir / "to-locked");
    fs::create_symlink(dir / "open.txt", dir / "to-open");
    // The target is never created. A link that leads nowhere is expected to have no badge at all,
    // not even the shortcut one.
    fs::create_symlink(dir / "gone.txt", dir / "dangling");
    LinuxPlatform platform{std::make_shared<FakeExternalOpener>()};
    const std::pair<const char*, const char*> cases[] = {
        {"to-locked", "shortcut:1 readonly "},
        {"to-open", "shortcut:1 "},
        {"locked.txt", "readonly "},
        {"open.txt", ""},  // no badge, though root may write to the locked file
        {"dangling", ""},
        {"gone.txt", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(kinds(platform.icon_overlays(dir / name)), expected) << name;
}

// The emblems go through GVfs's metadata daemon, started by a session bus of the test's own.
TEST(LinuxOverlays, TheDesktopsEmblemsSaySharedOfflineOrSyncing) {
    if (!fs::exists("/usr/libexec/gvfsd-metadata")) GTEST_SKIP() << "needs GVfs's metadata daemon";
    test_support::TempDir dir("tervane-emblems");
    // Before the bus: the daemons it starts keep their metadata under this data folder.
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    test_support::SessionBusProcess bus;
    ASSERT_TRUE(bus.up());
    // Takes the names by value because it appends the null pointer that ends a string-array
    // attribute in GIO. The file must exist before the attribute is set on it.
    const auto emblems = [&](const char* name, std::vector<const char*> names) {
        std::ofstream(dir / name) << "x";
        names.push_back(nullptr);
        GFile* file = g_file_new_for_path((dir / name).c_str());
        GError* error = nullptr;
        const bool set = g_file_set_attribute(file, "metadata::emblems", G_FILE_ATTRIBUTE_TYPE_STRINGV,
                                              static_cast<void*>(names.data()), G_FILE_QUERY_INFO_NONE, nullptr,
                                              &error);
        EXPECT_TRUE(set) << name << ": " << (error ? error->message : "");
        if (error) g_error_free(error);
        g_object_unref(file);
    };
    // Two of these emblems map to a badge, yet a single one is expected: shared, with syncing
    // dropped and favorite ignored.
    emblems("shared.txt", {"emblem-favorite", "emblem-shared", "emblem-synchronizing"});
    emblems("offline.txt", {"emblem-unreadable"});
    emblems("syncing.txt", {"emblem-synchronizing"});
    emblems("favorite.txt", {"emblem-favorite"});
    // The target's emblem does not show through the link, unlike the read-only state in the test
    // above.
    fs::create_symlink(dir / "shared.txt", dir / "to-shared");
    LinuxPlatform platform{std::make_shared<FakeExternalOpener>()};
    const std::pair<const char*, const char*> cases[] = {
        {"shared.txt", "shared:2 "}, {"offline.txt", "offline:3 "}, {"syncing.txt", "sync:5 "},
        {"favorite.txt", ""},        {"to-shared", "shortcut:1 "},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(kinds(platform.icon_overlays(dir / name)), expected) << name;
}

// Builds a thumbnail cache in a temporary folder and points the platform at it through
// XDG_CACHE_HOME, so the user's real cache is not involved.
class ThumbnailCache : public ::testing::Test {
protected:
    // A picture in a size class of the cache, naming the URI and time given.
    void cache(const fs::path& file, const char* size_class, int edge, const std::string& uri,
               const std::string& mtime) const {
        // The picture's file name is the MD5 of the file's own URI, even when the text inside
        // names another one. A picture with the wrong URI is therefore still found by name, and
        // has to be refused for what it says.
        gchar* own_uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_MD5, own_uri, -1);
        const fs::path folder = dir_ / "cache" / "thumbnails" / size_class;
        fs::create_directories(folder);
        // The picture is half as high as it is wide, and at least one pixel high: an edge of 100
        // gives 100 by 50. The edge is thus the longer side, which the test compares as the width.
        GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, edge, edge / 2 > 0 ? edge / 2 : 1);
        // The colour is packed as RGBA, so the first byte of each pixel is 0x33, the value the
        // test looks for.
        gdk_pixbuf_fill(picture, 0x336699ff);
        const std::string target = (folder / (std::string(digest) + ".png")).string();
        // An empty uri stands for the file's own.
        const std::string named_uri = uri.empty() ? own_uri : uri;
        // Keys with the tEXt:: prefix are saved as PNG text chunks. Both arrays run in step and
        // end with a null pointer, and the strings must live until the save returns.
        char* keys[] = {const_cast<char*>("tEXt::Thumb::URI"), const_cast<char*>("tEXt::Thumb::MTime"), nullptr};
        char* values[] = {const_cast<char*>(named_uri.c_str()), const_cast<char*>(mtime.c_str()), nullptr};
        EXPECT_TRUE(gdk_pixbuf_savev(picture, target.c_str(), "png", keys, values, nullptr));
        g_object_unref(picture);
        g_free(digest);
        g_free(own_uri);
    }
    fs::path item(const std::string& name) const {
        std::ofstream(dir_ / name) << "a,b\n";
        return dir_ / name;
    }
    // Whole seconds as decimal text, the form in which the cached picture carries the time.
    static std::string mtime_of(const fs::path& file) {
        struct stat info{};
        ::stat(file.c_str(), &info);
        return std::to_string(info.st_mtime);
    }

    test_support::TempDir dir_{"tervane-thumbnail-cache"};
    // Reads dir_, so it has to be declared after it, and platform_ after both. The data folders
    // are set too, which keeps the system's own out of the environment the platform is given.
    core::MapEnvironment environment_{{{"XDG_CACHE_HOME", (dir_ / "cache").string()},
                                       {"XDG_DATA_HOME", (dir_ / "data").string()},
                                       {"XDG_DATA_DIRS", "/nonexistent"},
                                       {"HOME", dir_.path().string()}}};
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>(), environment_};
};

TEST_F(ThumbnailCache, OnlyACurrentPictureOfTheRightClassIsTaken) {
    struct Case {
        const char* name;
        const char* size_class;
        int edge;
        bool wrong_uri;
        bool stale;
        std::uint32_t asked;
        std::uint32_t width;  // 0: no cached picture is answered
    };
    // The size asked for sets the smallest class that will do. For 100, a picture in normal or in
    // the larger class is taken at its own size, so bigger-class.csv answers 200. For 200, the
    // picture in normal is passed over. A picture of 8 for an ask of 100 is refused although its
    // class, URI and time all match.
    const Case cases[] = {
        {"matching.csv", "normal", 100, false, false, 100, 100},
        {"bigger-class.csv", "large", 200, false, false, 100, 200},
        {"small-ask.csv", "normal", 64, false, false, 0, 64},  // asks 32, the normal class
        {"stale.csv", "normal", 100, false, true, 100, 0},
        {"moved.csv", "normal", 100, true, false, 100, 0},
        {"tiny.csv", "normal", 8, false, false, 100, 0},
        {"class-too-small.csv", "normal", 100, false, false, 200, 0},
    };
    for (const auto& c : cases) {
        const fs::path file = item(c.name);
        // The stale case records a time one minute before the file's real one, so the picture
        // describes an older state of the file.
        const std::string mtime = c.stale ? std::to_string(std::stoll(mtime_of(file)) - 60) : mtime_of(file);
        cache(file, c.size_class, c.edge, c.wrong_uri ? "file:///elsewhere/" + std::string(c.name) : "", mtime);
        const auto image = platform_.shell_thumbnail(file, c.asked);
        // A thumbnail may also come back from another source, so success alone does not prove a
        // cache hit. A failure and any other source both count as width 0.
        const bool cached = image && image->source == "shell-thumbnail";
        EXPECT_EQ(cached ? image->width : 0u, c.width) << c.name;
        // The pixel is read on a cache hit only, since image may hold an error otherwise.
        EXPECT_TRUE(!cached || image->rgba[0] == 0x33) << c.name;
    }
}

// A path with no file behind it is an error that carries the path asked for, not an empty picture.
TEST_F(ThumbnailCache, AMissingFileIsNotFound) {
    const auto image = platform_.shell_thumbnail(dir_ / "gone.csv", 128);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(image.error().message, "The item could not be found.");
    EXPECT_EQ(image.error().location, (dir_ / "gone.csv").string());
}

}  // namespace
}  // namespace tervane::platform
