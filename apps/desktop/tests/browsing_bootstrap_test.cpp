/*
 * Covers volume keys, the data a browser window gets when it opens, and opening an item. Volume
 * keys come from a mount table where one matches and from the path's text otherwise, so most of
 * those tests pass in a hand-made table. The bootstrap tests share a store loaded from a config
 * folder, a fake platform, a map in place of the environment and a clock set to 42, which keeps
 * the expected values independent of the machine.
 */
#include <gtest/gtest.h>

#include "browsing/browser_bootstrap.hpp"
#include "browsing/window_session_store.hpp"
#include "settings/settings_store.hpp"
#include "stores_fixture.hpp"
#include "tervane/platform/fake_platform.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

TEST(VolumeKey, MountInfoLines) {
    // The number of optional fields before the lone hyphen varies: one, two and none in the first
    // three lines. The file system type therefore has to be found from the hyphen and not by a
    // fixed column. A space in a mount point is written as the octal escape \040. Three lines must
    // be dropped without stopping the rest: one with too few fields, one with a relative mount
    // point and one with no type.
    constexpr std::string_view kTable =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "35 22 0:31 / /mnt/my\\040disk rw shared:9 master:2 - vfat /dev/sdb1 rw\n"
        "36 22 0:32 / /srv/nas rw - nfs4 nas:/export rw,vers=4\n"
        "bad line\n"
        "37 22 0:33 / relative rw - tmpfs tmpfs rw\n"
        "38 22 0:34 / /no/type rw -\n"
        "39 22 0:35 /sub /srv/nas rw - fuse.sshfs host: rw";
    // The order of the table is kept, and both mounts on /srv/nas stay, because the lookup below
    // needs to know which came later.
    EXPECT_EQ(parse_mountinfo(kTable),
              (std::vector<MountEntry>{
                  {"/", "ext4"}, {"/mnt/my disk", "vfat"}, {"/srv/nas", "nfs4"}, {"/srv/nas", "fuse.sshfs"}}));
    const auto mounts = parse_mountinfo(kTable);
    struct Case {
        std::string_view path, mount_point, fs_type;
    };
    // A match has to end at a path separator: "/mnt/my diskette" starts with the text "/mnt/my
    // disk" but lies outside it and falls back to "/". Among mounts that do hold the path, the
    // deepest one is expected.
    constexpr Case cases[] = {
        {"/home/u", "/", "ext4"},
        {"/mnt/my disk/photos", "/mnt/my disk", "vfat"},
        {"/mnt/my diskette", "/", "ext4"},
        {"/srv/nas", "/srv/nas", "fuse.sshfs"},  // the later mount covers the earlier
    };
    for (const auto& c : cases) {
        const auto* mount = mount_holding(mounts, c.path);
        // A null result means that no mount holds the path, so it has to stop the test before the
        // pointer is used.
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->mount_point, c.mount_point) << c.path;
        EXPECT_EQ(mount->fs_type, c.fs_type) << c.path;
    }
    EXPECT_EQ(mount_holding({}, "/x"), nullptr);
}

TEST(VolumeKey, FromTheTextWhenNoMountSays) {
    struct Case {
        std::string_view path, key;
    };
    // Keys are lower case and use backslashes, whichever slash the path had. A drive path gives
    // its letter, a network path gives server and share, and other text is kept whole. In the
    // fifth case the leading separators are skipped as a run, "srv" is the server, and the doubled
    // separator after it leaves an empty share, so the key ends in a backslash.
    constexpr Case cases[] = {
        {R"(C:\Users\Ana)", "c:"},
        {"D:/data", "d:"},
        {R"(\\Server\Share\dir)", R"(\\server\share)"},
        {"//srv/pub/x", R"(\\srv\pub)"},
        {R"(\\\srv\\x)", R"(\\srv\)"},  // an empty part counts
        {R"(\\lonely)", R"(\\lonely)"},
        {"Relative/Path", R"(relative\path)"},
    };
    for (const auto& c : cases) EXPECT_EQ(volume_key_from_text(c.path), c.key) << c.path;
}

TEST(VolumeKey, MountPointsOfRealPaths) {
    tervane::test_support::TempDir dir{"tervane-volume"};
    fs::create_directories(dir.path() / "disk" / "inner");
    fs::create_symlink(dir.path() / "disk" / "inner", dir.path() / "link");
    // The temporary folder may itself lie behind a link. Lookups follow links, so the mount point
    // must be in its resolved form to match.
    const auto disk = fs::canonical(dir.path() / "disk").string();
    const std::vector<MountEntry> mounts{{"/", "ext4"}, {disk, "vfat"}};
    // The file "new.txt" does not exist, yet it must get the key of the disk its folder is on.
    EXPECT_EQ(volume_key_for_path((dir.path() / "disk" / "inner" / "new.txt").string(), mounts), disk);
    EXPECT_EQ(volume_key_for_path((dir.path() / "link").string(), mounts), disk) << "links are followed";
    EXPECT_EQ(volume_key_for_path(dir.path().string(), mounts), "/");
    EXPECT_EQ(volume_key_for_path("/Mixed/Case", {}), R"(\mixed\case)") << "no mount: the text form";

    EXPECT_EQ(get_volume_key(" \t").error().message, "A path is required.");
    // This call takes no mount table, so it asks for "/", whose key does not depend on what else
    // is mounted.
    EXPECT_EQ(get_volume_key("/").value(), "/");
}

class BootstrapTest : public testing::StoreTest {
protected:
    // The base class goes first because root() is used right after it. HOME points below that
    // root, so the bootstrap reports a known home folder and not that of the user running the
    // tests.
    void SetUp() override {
        StoreTest::SetUp();
        store = load_browser_data(root() / "config");
        environment.set("HOME", (root() / "home").string());
    }
    // Starts from the defaults and changes only the two switches that the tests depend on.
    SettingsStore settings(bool restore_session, bool track_recents) {
        Settings s = default_settings();
        s.general.restore_session = restore_session;
        s.recents.track_recent_files = track_recents;
        return SettingsStore(root() / "config", s, false);
    }

    BrowserDataStore store;
    platform::FakePlatform platform;
    core::MapEnvironment environment;
    core::ManualClock clock{42};
};

TEST_F(BootstrapTest, TheMainWindowGetsItsSessionOnlyWhenSessionsAreRestored) {
    WindowSession one;
    one.tabs.resize(1);
    ASSERT_TRUE(store_window_session(store, "main", one));
    ASSERT_TRUE(store_window_session(store, "win-2", one));
    struct Case {
        std::string_view label;
        bool restore, has_session;
    };
    // The restore switch matters for "main" alone: "win-2" gets its stored session even with
    // restoring off. "win-3" has nothing stored, so switching restoring on gives it nothing.
    constexpr Case cases[] = {
        {"main", true, true}, {"main", false, false}, {"win-2", false, true}, {"win-3", true, false}};
    for (const auto& c : cases) {
        const auto bootstrap = get_browser_bootstrap(store, settings(c.restore, true), platform, environment,
                                                     std::string(c.label));
        EXPECT_EQ(bootstrap.session.has_value(), c.has_session) << c.label << " restore " << c.restore;
    }
}

TEST_F(BootstrapTest, WritesEveryMemberInOrder) {
    const auto file = root() / "kept.txt";
    testing::write_file(file, "x");
    // The lists are put straight into memory. Both recents leave "exists" unset, so the true and
    // false in the expected text must come from a look at the disk while the answer is built.
    store.favorites.replace({{"f", "/f", "f", "folder"}});
    store.recents.replace(
        {{file.string(), "kept.txt", "file", 1, std::nullopt}, {"/gone", "gone", "file", 2, std::nullopt}});
    const auto text = core::json::to_compact(
        get_browser_bootstrap(store, settings(true, true), platform, environment, "main"));
    const auto home = (root() / "home").string();
    // The text is checked in two pieces because the standard locations between them are not fixed
    // here.
    EXPECT_TRUE(text.starts_with(R"({"platform":"linux","home":")" + home + R"(","standardLocations":[{"id":"home",)"))
        << text;
    EXPECT_NE(
        text.find(R"(],"roots":[],"favorites":[{"id":"f","path":"/f","name":"f","kind":"folder"}],)"
                  R"("recents":[{"path":")" +
                  file.string() +
                  R"(","name":"kept.txt","kind":"file","accessedAtMs":1,"exists":true},)"
                  R"({"path":"/gone","name":"gone","kind":"file","accessedAtMs":2,"exists":false}],"session":null})"),
        std::string::npos)
        << text;
}

TEST_F(BootstrapTest, OpeningAnItemGoesThroughThePlatformAndRecordsItWhenTracking) {
    // The record is made from the path alone: its last part becomes the name, and the time 42
    // comes from the manual clock.
    ASSERT_TRUE(open_item(platform, store, settings(true, true), clock, "/docs/a.pdf"));
    EXPECT_EQ(platform.opener.items, (std::vector<fs::path>{"/docs/a.pdf"}));
    EXPECT_EQ(store.recents.snapshot(), (std::vector<RecentItem>{{"/docs/a.pdf", "a.pdf", "file", 42, std::nullopt}}));

    ASSERT_TRUE(open_item(platform, store, settings(true, false), clock, "/docs/b.pdf"));
    EXPECT_EQ(store.recents.snapshot().size(), 1u) << "tracking off records nothing";

    // The fake keeps failing until this is reset, which is why the reset comes before the last
    // open below.
    platform.opener.failure = core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found.");
    const auto failed = open_item(platform, store, settings(true, true), clock, "/docs/missing.pdf");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "The item could not be found.");
    EXPECT_EQ(store.recents.snapshot().size(), 1u) << "a failed open records nothing";

    // A failure to record is only logged.
    platform.opener.failure.reset();
    // The first open already saved a file here, so it has to go before a folder can take its place
    // and make the next save fail.
    fs::remove(store.recents_path);
    fs::create_directories(store.recents_path);  // a folder where the file goes
    ASSERT_TRUE(open_item(platform, store, settings(true, true), clock, "/docs/c.pdf"));
    // A count of one also shows that the failed open above logged no warning: that error went to
    // the caller only.
    ASSERT_EQ(log_->warnings().size(), 1u);
    EXPECT_EQ(log_->warnings()[0].message, "could not record recent file");
}

}  // namespace
}  // namespace tervane::desktop
