// Cloud roots from scripted sources: Linux detection from a temporary home and config home,
// Windows detection with Windows inputs, the clean-up and the merge, ids, containing roots, item
// states by their attribute bits and the actions offered.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tervane/core/environment.hpp"
#include "tervane/core/mount_table.hpp"
#include "tervane/platform/cloud_detection.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives no value, while an empty file gives an empty string, so
// detection can tell a missing configuration from a blank one.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parent folders come first because a file stream does not create them. The unnamed stream
// closes at the end of its statement, so the text is written out before detection reads the file.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Flattens a root to "provider path source", so one vector comparison covers the order as well as
// these three fields. Label, kind and existence are not part of the text and need their own
// checks.
std::vector<std::string> paths_of(const std::vector<CloudRoot>& roots) {
    std::vector<std::string> out;
    out.reserve(roots.size());
    for (const CloudRoot& root : roots) out.push_back(root.provider + " " + root.path + " " + root.source);
    return out;
}

TEST(CloudRoots, IdsHashTheHostKey) {
    EXPECT_EQ(cloud_root_id("onedrive", "", core::PathDialect::posix), "onedrive:cbf29ce484222325");
    // The path is normalised before it is hashed: outer blanks, doubled slashes and a trailing
    // slash make no difference, so "/x/Box/" and " /x//Box" share an id. POSIX paths keep their
    // case, while Windows paths ignore case and accept either slash.
    EXPECT_EQ(cloud_root_id("generic", "/x/Box/", core::PathDialect::posix),
              cloud_root_id("generic", " /x//Box", core::PathDialect::posix));
    EXPECT_NE(cloud_root_id("generic", "/x/Box", core::PathDialect::posix),
              cloud_root_id("generic", "/x/box", core::PathDialect::posix));
    EXPECT_EQ(cloud_root_id("onedrive", R"(C:\Users\Ann\OneDrive\)", core::PathDialect::windows),
              cloud_root_id("onedrive", "c:/users/ann/onedrive", core::PathDialect::windows));
    const std::string id = cloud_root_id("dropbox", "/home/ann/Dropbox", core::PathDialect::posix);
    EXPECT_EQ(id.size(), std::string("dropbox:").size() + 16);
}

class LinuxDetection : public ::testing::Test {
protected:
    // Only names the folder. A test has to create what it wants detected, because the probe used
    // below looks at the real file system.
    fs::path home() const { return dir_ / "home"; }
    fs::path config() const { return dir_ / "config"; }
    // Runs detection against real folders and files, but with mounts and gvfs folders passed in as
    // lists, so the result does not depend on what the host has mounted. The empty list between
    // the paths and the mounts is where the Windows test puts its OneDrive accounts.
    std::vector<CloudRoot> detect(const std::vector<core::MountTableEntry>& mounts = {},
                                  const std::vector<std::string>& gvfs = {}) {
        CloudDetectionSources sources{env_, read_file, CloudPaths{host_folder_probe(), core::PathDialect::posix},
                                      {},   mounts,    gvfs};
        return detect_linux_cloud_roots(sources);
    }
    test_support::TempDir dir_;
    // Must stay below the temporary directory: members are initialised in declaration order, and
    // this initialiser calls home() and config(), which read that directory.
    core::MapEnvironment env_{{{"HOME", home().string()}, {"XDG_CONFIG_HOME", config().string()}}};
};

TEST_F(LinuxDetection, SourcesComeInTheirOrder) {
    fs::create_directories(home() / "Dropbox");
    fs::create_directories(home() / "Nextcloud");
    fs::create_directories(home() / "Work Box");
    fs::create_directories(dir_ / "gdrive");
    fs::create_directories(dir_ / "od");
    // The personal path is padded with blanks and must be trimmed to match the Dropbox folder
    // already found in the home, which keeps its known-folder source. The business path becomes a
    // second Dropbox root labelled "Work". The blank Team path and the "other" entry are expected
    // to add nothing.
    write(home() / ".dropbox" / "info.json", R"({"personal":{"path":"  )" + (home() / "Dropbox").string() +
                                                 R"(  "},"business":{"path":")" + (home() / "Work Box").string() +
                                                 R"("},"Team":{"path":"   "},"other":{"path":"/x"}})");
    // Only localFolder directly under an account number counts, so the deeper Folders key with
    // /nowhere must not appear. The quoted value loses its quotes and falls together with the
    // known Nextcloud folder. The indented and the plain line for account 1 name the same folder,
    // which is never created.
    write(config() / "Nextcloud" / "nextcloud.cfg",
          "[Accounts]\n0\\Folders\\1\\localFolder=/nowhere\n"
          "0\\localFolder=\"" +
              (home() / "Nextcloud").string() +
              "\"\n"
              "  1\\localFolder=" +
              (dir_ / "nc2").string() +
              "\n"
              "1\\localFolder=" +
              (dir_ / "nc2").string() + "\n");
    // The section's type decides the provider: drive gives google-drive and onedrive gives
    // onedrive, also when the line is indented and has no blanks around the equals sign. The s3
    // type belongs to no listed provider.
    write(config() / "rclone" / "rclone.conf",
          "[gdrive]\ntype = drive\nscope = drive\n\n[od]\n type=onedrive\n[s3]\ntype = s3\n");
    env_.set("OneDriveCommercial", (dir_ / "missing-business").string());
    env_.set("GOOGLE_DRIVE_PATH", (dir_ / "gdrive").string());
    // The part of the mount source before the colon selects the rclone section: "od:Documents"
    // leads to [od], whose type makes /od a onedrive root. The s3 mount resolves to a section too,
    // but yields no root. The gdrive folder is also named by GOOGLE_DRIVE_PATH and must still be
    // listed once.
    const auto mounts = core::parse_mount_table("50 22 0:60 / " + (dir_ / "gdrive").string() +
                                                " rw - fuse.rclone gdrive: rw\n"
                                                "51 22 0:61 / " +
                                                (dir_ / "od").string() +
                                                " rw - fuse.rclone od:Documents rw\n"
                                                "52 22 0:62 / /mnt/s3 rw - fuse.rclone s3:bucket rw\n");
    const fs::path gvfs = dir_ / "gvfs" / "google-drive:host=gmail.com,user=ann";
    fs::create_directories(gvfs);
    // Of the two gvfs folders only the google-drive one is a cloud root; the smb-share one is a
    // plain network share and has to be passed over.
    const auto roots = detect(mounts, {gvfs.string(), (dir_ / "gvfs" / "smb-share:server=nas,share=docs").string()});
    EXPECT_EQ(paths_of(roots), (std::vector<std::string>{
                                   "onedrive-business " + (dir_ / "missing-business").string() + " env",
                                   "nextcloud " + (home() / "Nextcloud").string() + " known-folder",
                                   "dropbox " + (home() / "Dropbox").string() + " known-folder",
                                   "dropbox " + (home() / "Work Box").string() + " config",
                                   "google-drive " + (dir_ / "gdrive").string() + " config",
                                   "onedrive " + (dir_ / "od").string() + " config",
                                   "google-drive " + gvfs.string() + " known-folder",
                               }));
    EXPECT_EQ(roots[3].label, "Dropbox (Work)");
    EXPECT_EQ(roots[3].kind, "business");
    EXPECT_FALSE(roots[0].exists) << "kept: no existing business OneDrive";
    EXPECT_TRUE(roots[1].exists);
    // The second Nextcloud folder is missing while the first exists: left out.
}

TEST_F(LinuxDetection, AMissingFolderIsKeptOnlyWithoutAnExistingTwin) {
    fs::create_directories(home() / "OneDrive");
    // Both variables speak for the same provider. The first names a folder that does not exist, so
    // it gives way to the existing one. The surviving path keeps the trailing slash of the
    // variable, and the known folder of the same name adds no second entry.
    env_.set("OneDrive", (dir_ / "gone").string());
    env_.set("OneDriveConsumer", (home() / "OneDrive/").string());
    const auto roots = detect();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].path, (home() / "OneDrive/").string());
    EXPECT_EQ(roots[0].source, "env");
}

TEST_F(LinuxDetection, TwoPathsOfOneFolderAreOneRoot) {
    fs::create_directories(home() / "Dropbox");
    // The folder is reached in three ways: as a known folder, through GOOGLE_DRIVE_PATH and
    // through the Dropbox configuration. Comparing path texts would leave more than one root, so
    // the link has to be recognised by folder identity. The directly named path stays, not the
    // link.
    fs::create_directory_symlink(home() / "Dropbox", dir_ / "link");
    env_.set("GOOGLE_DRIVE_PATH", (dir_ / "link").string());
    write(home() / ".dropbox" / "info.json", R"({"personal":{"path":")" + (dir_ / "link").string() + R"("}})");
    const auto roots = detect();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].path, (home() / "Dropbox").string());
}

TEST(WindowsDetection, EnvironmentRegistryKnownFoldersAndFiles) {
    const std::set<std::string> folders = {R"(C:\Users\Ann\OneDrive)", R"(C:\Users\Ann\iCloudDrive)", R"(D:\Biz)",
                                           R"(C:\Users\Ann\Google Drive)"};
    // The map is searched by exact text, so detection must join these paths with backslashes and
    // this very spelling. A forward slash or another case would make the file look missing and the
    // Dropbox or ownCloud root would disappear.
    const std::map<std::string, std::string> files = {
        {R"(C:\Users\Ann\AppData\Local\Dropbox\info.json)", R"({"business":{"path":"E:\\Work"}})"},
        {R"(C:\Users\Ann\AppData\Roaming\ownCloud\owncloud.cfg)", "0\\localFolder=F:\\Own\n"},
    };
    core::MapEnvironment env({{"USERPROFILE", R"(C:\Users\Ann)"},
                              {"LOCALAPPDATA", R"(C:\Users\Ann\AppData\Local)"},
                              {"APPDATA", R"(C:\Users\Ann\AppData\Roaming)"},
                              {"OneDrive", R"(c:\users\ann\onedrive\)"},
                              {"OneDriveCommercial", R"(X:\Missing)"}});
    CloudDetectionSources sources{
        env,
        [&](const std::string& path) -> std::optional<std::string> {
            const auto found = files.find(path);
            return found == files.end() ? std::nullopt : std::optional(found->second);
        },
        CloudPaths{[&](const std::string& path) -> std::optional<FolderIdentity> {
                       for (const std::string& folder : folders)
                           if (core::path_compare_key(folder, core::PathDialect::windows) ==
                               core::path_compare_key(path, core::PathDialect::windows))
                               return FolderIdentity{1, std::hash<std::string>()(folder)};
                       return std::nullopt;
                   },
                   core::PathDialect::windows},
        {{"Personal", R"(C:\Users\Ann\OneDrive)"}, {"Business1", R"(D:\Biz)"}, {"Broken", std::nullopt}},
        {},
        {}};
    const auto roots = detect_windows_cloud_roots(sources);
    // The OneDrive entry keeps the spelling from the environment, which comes before the registry.
    // X:\Missing is dropped because D:\Biz exists for the same provider, while E:\Work and F:\Own
    // stay although the probe does not know them, since no existing root of their provider
    // replaces them. The account without a path adds nothing.
    EXPECT_EQ(paths_of(roots), (std::vector<std::string>{
                                   R"(onedrive c:\users\ann\onedrive\ env)",
                                   R"(onedrive-business D:\Biz registry)",
                                   R"(icloud C:\Users\Ann\iCloudDrive known-folder)",
                                   R"(google-drive C:\Users\Ann\Google Drive known-folder)",
                                   R"(dropbox E:\Work config)",
                                   R"(owncloud F:\Own config)",
                               }));
    EXPECT_EQ(roots[1].label, "OneDrive for Business");
}

// The id stays empty here; the merge test expects it to be filled in. The label is copied from the
// member, because the provider parameter has already been moved from.
CloudRoot root_at(std::string provider, std::string path, bool exists, std::string source = "env") {
    CloudRoot root;
    root.provider = std::move(provider);
    root.path = std::move(path);
    root.exists = exists;
    root.label = root.provider;
    root.kind = "personal";
    root.source = std::move(source);
    return root;
}

TEST(CloudRoots, MergeAddsCustomRootsOnceAndMarksHiddenOnes) {
    test_support::TempDir dir;
    fs::create_directories(dir / "Work" / "Box");
    const CloudPaths paths{host_folder_probe(), core::PathDialect::posix};
    std::vector<CloudRoot> detected = {root_at("dropbox", (dir / "Work").string(), true)};
    const std::string box = (dir / "Work" / "Box").string();
    // One detected root and three of these entries remain. The first gets a computed id and the
    // label "Box" from its last path component; c2 and c3 differ from earlier roots only by a
    // trailing slash and are dropped. For c4 the root path itself serves as label, c5 stays
    // although its folder is missing, and the blank path of c6 is skipped. Box lies inside the
    // detected Work folder, which does not make it a duplicate.
    const std::vector<CustomCloudRoot> custom = {
        {"", "  ", box},
        {"c2", "Again", box + "/"},
        {"c3", "Same as detected", (dir / "Work").string() + "/"},
        {"c4", "", "/"},
        {"c5", "Gone", (dir / "gone").string()},
        {"c6", "Blank", "  "},
    };
    // Hiding works by id, for an id given with a custom root as well as for a computed one. A
    // hidden root stays in the result with its flag set, so it still counts towards the four.
    const std::vector<std::string> hidden = {"c5", cloud_root_id("dropbox", (dir / "Work").string())};
    const auto roots = merge_cloud_roots(detected, hidden, custom, paths);
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[0].id, cloud_root_id("dropbox", (dir / "Work").string()));
    EXPECT_TRUE(roots[0].hidden);
    EXPECT_EQ(roots[1].id, cloud_root_id("generic", box));
    EXPECT_EQ(roots[1].label, "Box");
    EXPECT_EQ(roots[1].detail, "Custom sync folder");
    EXPECT_EQ(roots[2].label, "/");
    EXPECT_EQ(roots[3].id, "c5");
    EXPECT_FALSE(roots[3].exists);
    EXPECT_EQ(roots[3].detail, "Folder not found");
    EXPECT_TRUE(roots[3].hidden);
}

TEST(CloudRoots, ItemStatesByRootAndAttributes) {
    // The second root lies inside the first, so a path below Deep is contained in both and must go
    // to the deeper one, Dropbox. The first root is marked as not existing and still answers for
    // its items.
    std::vector<CloudRoot> roots = {root_at("onedrive", "/c/OneDrive", false),
                                    root_at("dropbox", "/c/OneDrive/Deep", true)};
    roots[0].label = "OneDrive";
    roots[0].id = "onedrive:1";
    roots[1].label = "Dropbox";
    struct Case {
        std::string path;
        std::uint32_t attributes;
        bool cloud;
        std::string availability;
        std::optional<std::string> label, detail, provider;
        std::vector<std::string> names;
    };
    // An attribute alone makes an item a cloud item, but without a root there is no provider or
    // detail. Pinned wins over offline when both bits are set, and names are reported for both.
    // The last row differs from the root only in case, which puts it outside under POSIX rules.
    const Case cases[] = {
        {"/elsewhere/a", 0, false, "available", std::nullopt, std::nullopt, std::nullopt, {}},
        {"/elsewhere/a",
         kAttributeUnpinned,
         true,
         "available",
         "Available on this device",
         std::nullopt,
         std::nullopt,
         {"unpinned"}},
        {"/c/OneDrive/a.txt",
         0,
         true,
         "available",
         "Available on this device",
         "Synced with OneDrive.",
         "onedrive",
         {}},
        {"/c/OneDrive/Deep/b",
         kAttributePinned | kAttributeOffline,
         true,
         "always-available",
         "Always available",
         "Kept on this device by Dropbox.",
         "dropbox",
         {"pinned", "offline"}},
        {"/c/OneDrive/c",
         kAttributeRecallOnDataAccess,
         true,
         "online-only",
         "Online only",
         "Stored online by OneDrive. Opening the file downloads it to this device.",
         "onedrive",
         {"recall-on-data-access"}},
        {"/c/onedrive/a", 0, false, "available", std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const auto state = cloud_file_state(roots, c.path, c.attributes, core::PathDialect::posix);
        EXPECT_EQ(state.cloud, c.cloud) << c.path;
        EXPECT_EQ(state.availability, c.availability) << c.path;
        EXPECT_EQ(state.label, c.label) << c.path;
        EXPECT_EQ(state.detail, c.detail) << c.path;
        EXPECT_EQ(state.provider, c.provider) << c.path;
        EXPECT_EQ(state.attributes, c.names) << c.path;
        EXPECT_EQ(state.always_keep, (c.attributes & kAttributePinned) != 0) << c.path;
    }
}

TEST(CloudRoots, ActionsFromProviderVerbsElseTheRootsFallbacks) {
    // A submenu is walked but never an action itself: its id 0 could not run, and taking it would
    // hide every later entry of id 0.
    const auto verbs = read_shell_verbs_json(R"([
        {"id":1,"label":"Open","isSeparator":false,"isSubmenu":false},
        {"id":2,"label":"Always keep on this device","isSeparator":false,"isSubmenu":false,"canonical":"alwayskeep"},
        {"id":0,"label":"OneDrive","isSeparator":false,"isSubmenu":true,"children":[
            {"id":4,"label":"View online","isSeparator":false,"isSubmenu":false},
            {"id":2,"label":"Share","isSeparator":false,"isSubmenu":false}]},
        {"id":0,"label":"Dropbox","isSeparator":false,"isSubmenu":true,"children":[
            {"id":8,"label":"Nothing here","isSeparator":false,"isSubmenu":false}]},
        {"id":0,"label":"iCloud","isSeparator":false,"isSubmenu":true,"disabled":true,"children":[
            {"id":9,"label":"Free up space","isSeparator":false,"isSubmenu":false}]},
        {"id":0,"label":"Sync now","isSeparator":false,"isSubmenu":false},
        {"id":0,"label":"Sync later","isSeparator":false,"isSubmenu":false},
        {"id":6,"label":"Free up space","isSeparator":false,"isSubmenu":false,"disabled":true},
        {"id":0,"label":"","isSeparator":true,"isSubmenu":false},
        {"id":7,"label":"x","isSeparator":false,"isSubmenu":false,"canonical":"CopyLink"}
    ])");
    // Stops the test here on a parse error, since the result is dereferenced below.
    ASSERT_TRUE(verbs) << verbs.error();
    std::vector<CloudAction> actions;
    std::set<std::uint32_t> taken;
    // Entries qualify by label or by canonical verb: "x" is taken for its CopyLink, while "Open"
    // and "Nothing here" match neither. "Share" repeats id 2 and is left out, but the two Sync
    // entries of id 0 both stay. Disabled entries are skipped, and so is what lies below the
    // disabled iCloud submenu.
    collect_cloud_actions(*verbs, actions, taken);
    std::vector<std::string> labels;
    labels.reserve(actions.size());
    for (const CloudAction& action : actions) labels.push_back(action.id + " " + action.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"shell:2 Always keep on this device", "shell:4 View online",
                                                "shell:0 Sync now", "shell:0 Sync later", "shell:7 x"}));
    EXPECT_EQ(actions[0].detail, "alwayskeep");
    EXPECT_EQ(actions[0].command_id, 2u);

    std::vector<CloudRoot> roots = {root_at("generic", "/c/Box", true, "custom"), root_at("onedrive", "/c/OD", true)};
    roots[0].label = "Box";
    roots[1].label = "OneDrive";
    roots[1].web_url = "https://onedrive.live.com/";
    // The first selected path belongs to no root, so the search has to go on to the second, which
    // lies in Box. That root has no web address and therefore offers just the folder action.
    const std::vector<std::string> custom_selection = {"/elsewhere", "/c/Box/a"};
    const auto custom = fallback_cloud_actions(roots, custom_selection, core::PathDialect::posix);
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0], (CloudAction{"open-folder", "Open provider folder", "open-folder", std::nullopt, "/c/Box",
                                      "Open the local Box sync folder."}));
    const std::vector<std::string> od_selection = {"/c/OD/x"};
    const auto od = fallback_cloud_actions(roots, od_selection, core::PathDialect::posix);
    ASSERT_EQ(od.size(), 2u);
    EXPECT_EQ(od[1], (CloudAction{"open-web", "Open web", "open-web", std::nullopt, "https://onedrive.live.com/",
                                  "Open OneDrive in your browser."}));
    // Without a containing root there is nothing to open, so the list is empty rather than filled
    // from some other root.
    const std::vector<std::string> outside = {"/elsewhere"};
    EXPECT_TRUE(fallback_cloud_actions(roots, outside, core::PathDialect::posix).empty());
}

}  // namespace
}  // namespace tervane::platform
