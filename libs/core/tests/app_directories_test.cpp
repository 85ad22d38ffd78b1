/*
 * Checks how portable mode is decided, how the config, data, cache and log folders are chosen, and
 * how they are created on disk. The choice is tested with in-memory environments and writes
 * nothing. Its expected precedence is TERVANE_HOME, then portable mode, then the XDG folders. The
 * creation tests share a fixture that gives each of them a temporary root of its own.
 */
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/executable_path.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;
using Vars = std::map<std::string, std::string, std::less<>>;

// The switch has to match exactly, so "--PORTABLE" and "--portable=1" do not count. It is found
// even as the first element, so the list is searched from its start without skipping a program
// name.
TEST(AppDirectories, PortableModeFromSwitchOrExactVariableValues) {
    const std::vector<std::string> plain = {"/opt/tervane/tervane", "/home/u"};
    const std::vector<std::string> with_switch = {"/opt/tervane/tervane", "--portable"};
    MapEnvironment empty;
    EXPECT_FALSE(portable_mode_requested(plain, empty));
    EXPECT_TRUE(portable_mode_requested(with_switch, empty));
    EXPECT_TRUE(portable_mode_requested(std::vector<std::string>{"--portable"}, empty));
    EXPECT_FALSE(portable_mode_requested(std::vector<std::string>{"--PORTABLE", "--portable=1"}, empty));

    struct Case {
        std::string value;
        bool portable;
    };
    // The accepted values form a fixed list, with no trimming and no general case folding: "TRUE"
    // is on it while "True" and "TRUE " are not.
    const Case cases[] = {
        {"1", true},     {"true", true}, {"TRUE", true}, {"yes", true},    {"Yes", false}, {"YES", false},
        {"True", false}, {"on", false},  {" 1", false},  {"TRUE ", false}, {"2", false},   {"", false},
    };
    for (const auto& c : cases) {
        MapEnvironment environment(Vars{{"TERVANE_PORTABLE", c.value}});
        EXPECT_EQ(portable_mode_requested(plain, environment), c.portable) << '"' << c.value << '"';
    }
}

// TERVANE_HOME alone decides the four folders. The portable argument does not change the layout
// here and is only passed on in the result, as the last field shows.
TEST(AppDirectories, TervaneHomeWinsOverPortableAndKeepsTheFlag) {
    MapEnvironment environment(Vars{{"TERVANE_HOME", "/srv/th"}, {"HOME", "/home/u"}});
    EXPECT_EQ(choose_app_directories(environment, fs::path("/opt/t"), true),
              (AppDirectories{"/srv/th/config", "/srv/th/data", "/srv/th/cache", "/srv/th/logs", true}));
    EXPECT_EQ(choose_app_directories(environment, std::nullopt, false),
              (AppDirectories{"/srv/th/config", "/srv/th/data", "/srv/th/cache", "/srv/th/logs", false}));

    // Present but empty: relative folders in the working directory.
    MapEnvironment empty_home(Vars{{"TERVANE_HOME", ""}});
    EXPECT_EQ(choose_app_directories(empty_home, fs::path("/opt/t"), false),
              (AppDirectories{"config", "data", "cache", "logs", false}));
}

// In this layout the config, cache and log folders lie inside data. When the executable's folder
// is unknown the base is the working directory, and HOME plays no part even though it is set.
TEST(AppDirectories, PortableLayoutBesideTheExecutable) {
    MapEnvironment environment(Vars{{"HOME", "/home/u"}});
    EXPECT_EQ(choose_app_directories(environment, fs::path("/opt/t"), true),
              (AppDirectories{"/opt/t/data/config", "/opt/t/data", "/opt/t/data/cache", "/opt/t/data/logs", true}));
    EXPECT_EQ(choose_app_directories(environment, std::nullopt, true),
              (AppDirectories{"./data/config", "./data", "./data/cache", "./data/logs", true}));
}

// Each kind has its own XDG base with "Tervane" appended. Logs go under the state base, one level
// deeper than the others.
TEST(AppDirectories, PerUserXdgFoldersWithTheirDefaults) {
    MapEnvironment defaults(Vars{{"HOME", "/home/u"}});
    EXPECT_EQ(choose_app_directories(defaults, fs::path("/opt/t"), false),
              (AppDirectories{"/home/u/.config/Tervane", "/home/u/.local/share/Tervane", "/home/u/.cache/Tervane",
                              "/home/u/.local/state/Tervane/logs", false}));

    MapEnvironment set(Vars{{"HOME", "/home/u"},
                            {"XDG_CONFIG_HOME", "/x/config"},
                            {"XDG_DATA_HOME", "/x/data"},
                            {"XDG_CACHE_HOME", "/x/cache"},
                            {"XDG_STATE_HOME", "/x/state"}});
    EXPECT_EQ(
        choose_app_directories(set, std::nullopt, false),
        (AppDirectories{"/x/config/Tervane", "/x/data/Tervane", "/x/cache/Tervane", "/x/state/Tervane/logs", false}));

    // Empty and relative values are not usable base folders.
    MapEnvironment unusable(Vars{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}});
    const auto dirs = choose_app_directories(unusable, std::nullopt, false);
    EXPECT_EQ(dirs.config, "/home/u/.config/Tervane");
    EXPECT_EQ(dirs.data, "/home/u/.local/share/Tervane");
}

// Gives each test a root named after the process and the test, so that test programs running side
// by side do not share one.
class CreateAppDirectories : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tervane-appdirs-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that ended before its teardown may have left a folder
        // of the same name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_file(const fs::path& file) { std::ofstream(file) << "x"; }

    // Repeats the portable layout, where config lies inside data. Creating config first therefore
    // also creates data as its parent.
    AppDirectories nested(const fs::path& base) const {
        return {base / "data" / "config", base / "data", base / "data" / "cache", base / "data" / "logs", true};
    }

    fs::path root_;
};

TEST_F(CreateAppDirectories, CreatesNestedFoldersAndAcceptsExistingOnes) {
    const AppDirectories dirs = nested(root_ / "deep" / "er");
    ASSERT_TRUE(create_app_directories(dirs));
    for (const auto* folder : {&dirs.config, &dirs.data, &dirs.cache, &dirs.logs})
        EXPECT_TRUE(fs::is_directory(*folder)) << *folder;
    // The folder must be private to its owner, mode 0700, even though it may first appear as the
    // parent of config. The mask limits the comparison to the permission bits.
    EXPECT_EQ(fs::status(dirs.data).permissions() & fs::perms::all, fs::perms::owner_all);

    write_file(dirs.config / "settings.json");
    // A second run over existing folders has to succeed and leave their contents alone.
    ASSERT_TRUE(create_app_directories(dirs));
    EXPECT_TRUE(fs::is_regular_file(dirs.config / "settings.json"));
}

// Folders are created in the order config, data, cache, logs, and the first failure ends the work
// without undoing what was made. A regular file stands where the parent of the log folder should
// be, so the first three exist afterwards.
TEST_F(CreateAppDirectories, StopsAtTheFirstFailureWithTheSingularLogLabel) {
    write_file(root_ / "blocker");
    AppDirectories dirs{root_ / "config", root_ / "data", root_ / "cache", root_ / "blocker" / "logs", false};
    auto result = create_app_directories(dirs);
    ASSERT_FALSE(result);
    // rfind with position 0 tests for a prefix, so the system's own wording after the colon is
    // left open. The label says "log" although the field is called logs.
    EXPECT_EQ(result.error().text.rfind("create log dir " + dirs.logs.string() + ": ", 0), 0u) << result.error().text;
    EXPECT_FALSE(result.error().posix_errno.has_value());
    EXPECT_FALSE(result.error().windows_code.has_value());
    EXPECT_TRUE(fs::is_directory(dirs.config));
    EXPECT_TRUE(fs::is_directory(dirs.data));
    EXPECT_TRUE(fs::is_directory(dirs.cache));

    // A failure at data leaves cache and logs untouched.
    AppDirectories early{root_ / "c2", root_ / "blocker" / "data", root_ / "k2", root_ / "l2", false};
    // Here the second of the four steps fails, so config has been made and the later two must be
    // absent.
    auto second = create_app_directories(early);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().text.rfind("create data dir ", 0), 0u);
    EXPECT_TRUE(fs::is_directory(early.config));
    EXPECT_FALSE(fs::exists(early.cache));
    EXPECT_FALSE(fs::exists(early.logs));
}

// The obstacle is at the config path itself and not above it, which gives a different category
// from a plain failure. The test follows that category through error_from_io to the matching error
// code. As config comes first, data must not exist.
TEST_F(CreateAppDirectories, AFileInTheWayIsAlreadyExists) {
    write_file(root_ / "taken");
    AppDirectories dirs{root_ / "taken", root_ / "data", root_ / "cache", root_ / "logs", false};
    auto result = create_app_directories(dirs);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().category, IoCategory::already_exists);
    EXPECT_EQ(error_from_io(result.error()).code, ErrorCode::AlreadyExists);
    EXPECT_EQ(result.error().text.rfind("create config dir " + dirs.config.string() + ": File exists", 0), 0u)
        << result.error().text;
    EXPECT_FALSE(fs::exists(dirs.data));
}

// The path of the test program is not known in advance, so the test checks that it names a regular
// file and that the folder function agrees with its parent.
TEST(ExecutablePath, NamesTheRunningTestProgram) {
    auto path = current_executable_path();
    ASSERT_TRUE(path);
    EXPECT_TRUE(fs::is_regular_file(*path));
    EXPECT_EQ(current_executable_folder(), path->parent_path());
}

}  // namespace
}  // namespace tervane::core
