// The Trash is shared with every other program of the desktop: what GLib's `gio trash` puts
// there is listed here, and what is trashed here GLib lists and restores.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tervane/ops/trash_info.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_recycle.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

constexpr std::string_view kGio = "/usr/bin/gio";
constexpr std::string_view kSessionBus = "/usr/bin/dbus-run-session";
constexpr std::string_view kTrashDaemon = "/usr/libexec/gvfsd-trash";
// A zone away from UTC, so a date read in the wrong zone is hours off.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

struct Outcome {
    int status = -1;
    std::string output;
};

// The program's exit status and standard output, within a generous limit. The output goes to a
// file, not a pipe: the bus and the daemons it starts inherit it and may outlive the program, and
// they are killed with its process group once it has ended.
Outcome run(std::vector<std::string> arguments, const std::map<std::string, std::string>& environment,
            const fs::path& output_file) {
    arguments.insert(arguments.begin(), {"timeout", "-k", "5", "60"});
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (!::freopen(output_file.c_str(), "w", stdout)) ::_exit(126);
        // The session bus and the daemons it starts talk on standard error.
        if (!::freopen("/dev/null", "w", stderr)) ::_exit(126);
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::kill(-pid, SIGKILL);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = read_file(output_file);
    return outcome;
}

std::int64_t now_ms() { return static_cast<std::int64_t>(std::time(nullptr)) * 1000; }

class GioInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kGio)) GTEST_SKIP() << "gio is not installed";
        if (const char* zone = std::getenv("TZ")) saved_zone_ = zone;
        ::setenv("TZ", kZone, 1);
        ::tzset();
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        context_.environment = &environment_;
        context_.read_mount_table = [] { return std::string(); };
        // No FUSE view of the session's mounts: it would be mounted under this home, and the Trash
        // daemon, which looks into every mount, would wait on it.
        programs_ = {{"XDG_DATA_HOME", (dir_ / "data").string()},
                     {"HOME", dir_.path().string()},
                     {"XDG_RUNTIME_DIR", (dir_ / "run").string()},
                     {"GVFS_DISABLE_FUSE", "1"},
                     {"TZ", kZone}};
        fs::create_directories(dir_ / "run");
        fs::permissions(dir_ / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        if (saved_zone_)
            ::setenv("TZ", saved_zone_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    const TrashItem* entry_for(const std::vector<TrashItem>& items, const fs::path& original) {
        for (const auto& item : items)
            if (item.original_path == original.string()) return &item;
        return nullptr;
    }

    TempDir dir_;
    core::MapEnvironment environment_;
    TrashContext context_;
    std::map<std::string, std::string> programs_;
    std::optional<std::string> saved_zone_;
    fs::path output_ = dir_ / "output.txt";
};

TEST_F(GioInterop, WhatGioTrashesIsListed) {
    const fs::path file = dir_ / "docs" / "a b%c \xC3\xA9.txt";
    const fs::path folder = dir_ / "docs" / "my folder";
    write_file(file, "hello");
    write_file(folder / "inner", "12345");
    const std::int64_t before = now_ms();
    auto environment = programs_;
    environment["GIO_USE_VFS"] = "local";
    ASSERT_EQ(run({std::string(kGio), "trash", file.string(), folder.string()}, environment, output_).status, 0);
    const std::int64_t after = now_ms();

    const auto items = list_recycle_bin(context_);
    ASSERT_EQ(items.size(), 2u);
    const TrashItem* trashed_file = entry_for(items, file);
    const TrashItem* trashed_folder = entry_for(items, folder);
    ASSERT_TRUE(trashed_file && trashed_folder);
    EXPECT_EQ(trashed_file->name, file.filename().string());
    EXPECT_EQ(trashed_file->kind, "file");
    EXPECT_EQ(trashed_file->size, 5u);
    EXPECT_EQ(trashed_file->error, std::nullopt);
    EXPECT_EQ(trashed_folder->kind, "folder");
    EXPECT_EQ(trashed_folder->size, 5u);
    for (const TrashItem* item : {trashed_file, trashed_folder}) {
        EXPECT_GE(item->deleted_ms, before - 1000) << item->id;
        EXPECT_LE(item->deleted_ms, after + 1000) << item->id;
    }
}

TEST_F(GioInterop, WhatIsTrashedHereGioListsAndRestores) {
    if (!fs::exists(kSessionBus) || !fs::exists(kTrashDaemon)) GTEST_SKIP() << "gvfs or D-Bus is not installed";
    const fs::path file = dir_ / "docs" / "a b%c.txt";
    const fs::path folder = dir_ / "docs" / "sub dir";
    write_file(file, "hello");
    write_file(folder / "inner", "12345");
    auto trashed_file = recycle_path(context_, *linux_file_system(), file);
    auto trashed_folder = recycle_path(context_, *linux_file_system(), folder);
    ASSERT_TRUE(trashed_file && trashed_folder);

    const auto listed = run({std::string(kSessionBus), "--", std::string(kGio), "trash", "--list"}, programs_, output_);
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("trash:///a%20b%25c.txt\t" + file.string() + "\n"), std::string::npos)
        << listed.output;
    EXPECT_NE(listed.output.find("\t" + folder.string() + "\n"), std::string::npos) << listed.output;

    const std::string uri = "trash:///" + encode_trash_path(trashed_file->data_path->filename().string());
    const auto restored = run({std::string(kSessionBus), "--", std::string(kGio), "trash", "--restore", uri}, programs_,
                              output_);
    ASSERT_EQ(restored.status, 0) << restored.output;
    EXPECT_EQ(read_file(file), "hello");
    const auto left = list_recycle_bin(context_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, trashed_folder->id);
}

}  // namespace
}  // namespace tervane::ops
