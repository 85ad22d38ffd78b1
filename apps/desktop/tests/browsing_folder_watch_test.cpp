/*
 * Checks how folder changes turn into directory-changed events, from single rules up to live
 * watchers. The table tests call the merge, mask and watcher-kind functions directly, and a
 * scripted source drives the watch loop on the test's own thread. The fixture tests change real
 * folders on disk and read what reaches a recording sink. Events arrive there while the test
 * thread goes on, so a test first waits for a count and, where surplus events matter, then lets a
 * quiet time pass.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <condition_variable>
#include <deque>
#include <fstream>

#include "browsing/folder_watch.hpp"
#include "browsing/inotify_source.hpp"
#include "browsing/watch_loop.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = DirectoryChangeKind;

// Hangs are caught by this deadline; nothing here measures speed.
constexpr auto kDeadline = 5s;
// How long a test waits to see that no further event comes.
constexpr auto kQuiet = 400ms;

class RecordingSink final : public EventSink {
public:
    // The waiting test counts stored events under this same mutex, so the store and the wake-up
    // cannot slip past its check.
    void emit(Event event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    // The events once `count` have come (or the deadline passed), read back as records.
    std::vector<DirectoryChange> wait_for(std::size_t count, std::chrono::milliseconds settle = 0ms) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so events that came earlier count and a count
        // of 0 returns at once. If the deadline passes, the shorter list goes back and the
        // caller's comparison fails.
        changed_.wait_for(lock, kDeadline, [&] { return events_.size() >= count; });
        // The settle time must pass unlocked: emit needs the mutex, and a surplus event held up
        // there would be missing from the copy below.
        lock.unlock();
        std::this_thread::sleep_for(settle);
        lock.lock();
        std::vector<DirectoryChange> out;
        // Everything since the last clear is copied, not just `count` events, so surplus ones show
        // up in the caller's comparison.
        for (const auto& event : events_) {
            EXPECT_EQ(event.name, "directory-changed");
            EXPECT_EQ(event.target, std::optional<std::string>("w"));
            out.push_back(core::json::read_text<DirectoryChange>(event.payload).value());
        }
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

TEST(FolderWatch, MergeRulesOfOneBatch) {
    struct Case {
        Kind batch, next, merged;
    };
    // Overflow wins from either side, and renamed outlasts created and modified. Created absorbs
    // modified in both orders, but created followed by removed leaves modified, which is what a
    // short-lived file ends as.
    constexpr Case cases[] = {
        {Kind::created, Kind::overflow, Kind::overflow}, {Kind::overflow, Kind::renamed, Kind::overflow},
        {Kind::removed, Kind::removed, Kind::removed},   {Kind::created, Kind::renamed, Kind::renamed},
        {Kind::renamed, Kind::modified, Kind::renamed},  {Kind::created, Kind::modified, Kind::created},
        {Kind::modified, Kind::created, Kind::created},  {Kind::created, Kind::removed, Kind::modified},
        {Kind::removed, Kind::modified, Kind::modified},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge_change_kind(c.batch, c.next), c.merged)
            << core::json::enum_name(c.batch) << " + " << core::json::enum_name(c.next);
}

TEST(FolderWatch, InotifyEventsAsChangeKinds) {
    struct Case {
        std::uint32_t mask;
        Kind kind;
    };
    // IN_ISDIR is a flag beside the event bit and must not change the kind. Both halves of a move
    // count as renamed. Events about the watched folder itself, such as its deletion or move,
    // become overflow, since they name no changed entry.
    constexpr Case cases[] = {
        {IN_CREATE, Kind::created},       {IN_CREATE | IN_ISDIR, Kind::created}, {IN_DELETE, Kind::removed},
        {IN_MOVED_FROM, Kind::renamed},   {IN_MOVED_TO, Kind::renamed},          {IN_MODIFY, Kind::modified},
        {IN_ATTRIB, Kind::modified},      {IN_CLOSE_WRITE, Kind::modified},      {IN_Q_OVERFLOW, Kind::overflow},
        {IN_DELETE_SELF, Kind::overflow}, {IN_MOVE_SELF, Kind::overflow},        {IN_UNMOUNT, Kind::overflow},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_of_inotify_mask(c.mask), c.kind) << std::hex << c.mask;
}

// Hands out its script at once, then reports the source closed.
class ScriptedSource final : public ChangeSource {
public:
    explicit ScriptedSource(std::deque<Received> script) : script_(std::move(script)) {}
    // The timeout is ignored, so no test time is spent waiting. The closed answer after the last
    // item is what ends the loop, because the stop flag stays false.
    Received next(std::chrono::milliseconds) override {
        if (script_.empty()) return {.type = Received::Type::closed, .event = {}};
        auto next = std::move(script_.front());
        script_.pop_front();
        return next;
    }

private:
    std::deque<Received> script_;
};

Received event(Kind kind, std::vector<std::string> paths) {
    return {.type = Received::Type::event, .event = {.kind = kind, .paths = std::move(paths)}};
}
// Carries no paths, so any paths in an overflow record come from its neighbours in the batch.
const Received kError{.type = Received::Type::error, .event = {}};

TEST(FolderWatch, NotifierErrorsBecomeOverflow) {
    struct Case {
        std::deque<Received> script;
        std::vector<DirectoryChange> emitted;
    };
    const auto at = core::local_location_ref("/w");
    // An error turns the whole batch into overflow but keeps the paths around it: b, error, then a
    // and b give a and b, sorted. In the last case b, b is kept as it came, and the second event
    // adds just a.
    const Case cases[] = {
        {{kError}, {{at, Kind::overflow, {}}}},
        {{event(Kind::created, {"/w/b"}), kError, event(Kind::modified, {"/w/a", "/w/b"})},
         {{at, Kind::overflow, {"/w/a", "/w/b"}}}},
        {{event(Kind::modified, {"/w/b", "/w/b"}), event(Kind::created, {"/w/a", "/w/b"})},
         {{at, Kind::created, {"/w/a", "/w/b", "/w/b"}}}},  // the first event's paths are taken as they come
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        // The script is copied because the case is const and the source empties its own queue.
        ScriptedSource source(c.script);
        std::atomic<bool> stop = false;
        watch_loop(source, {.location = at, .window_label = "w", .events = &sink}, kWatchDebounce, stop);
        EXPECT_EQ(sink.wait_for(c.emitted.size()), c.emitted);
    }
}

class WatchedFolders : public testing::StoreTest {
protected:
    fs::path folder(const std::string& name) {
        fs::create_directories(root() / name);
        return root() / name;
    }
    // Every call uses the same window label, so a later call replaces the earlier list of folders
    // instead of adding to it.
    void watch(const std::vector<std::string>& paths, std::span<const MountEntry> mounts = {}) {
        watch_window_paths(table, sink, "w", paths, {.debounce = kWatchDebounce, .poll_interval = 50ms}, mounts);
    }
    // The temporary stream closes at the end of the statement, so creating, writing and closing
    // the file are all done on return.
    static void write(const fs::path& file, std::string_view text) { std::ofstream(file) << text; }

    // Declared before the table so that it is destroyed after it; the watchers in the table are
    // given this sink to emit into.
    RecordingSink sink;
    WindowWatchTable table;
};

TEST_F(WatchedFolders, BurstsWithinTheDebounceBecomeOneEventEach) {
    const auto made = folder("made"), renamed = folder("renamed"), fleeting = folder("fleeting");
    // Written before the watch starts, so the creation of this file is not part of the burst.
    write(renamed / "old", "x");
    watch({made.string(), renamed.string(), fleeting.string()});

    write(made / "new.txt", "written");
    fs::rename(renamed / "old", renamed / "new");
    // Creating, writing and removing merge step by step: created stays created through the write,
    // then the removal makes it modified.
    write(fleeting / "tmp", "x");
    fs::remove(fleeting / "tmp");

    std::map<std::string, DirectoryChange> by_folder;
    for (auto& change : sink.wait_for(3, kQuiet)) {
        EXPECT_FALSE(by_folder.contains(change.location.path)) << "a second event for " << change.location.path;
        by_folder[change.location.path] = change;
    }
    ASSERT_EQ(by_folder.size(), 3u);
    EXPECT_EQ(by_folder[made.string()],
              (DirectoryChange{core::local_location_ref(made.string()), Kind::created, {(made / "new.txt").string()}}));
    EXPECT_EQ(by_folder[renamed.string()].kind, Kind::renamed);
    // Both names of the move are in one record, sorted by path and not in old-to-new order.
    EXPECT_EQ(by_folder[renamed.string()].paths,
              (std::vector<std::string>{(renamed / "new").string(), (renamed / "old").string()}));
    EXPECT_EQ(by_folder[fleeting.string()].kind, Kind::modified);
    EXPECT_EQ(by_folder[fleeting.string()].paths, (std::vector<std::string>{(fleeting / "tmp").string()}));
}

TEST_F(WatchedFolders, ASecondListReplacesTheWatchersAndStopsTheOldOnesPromptly) {
    const auto a = folder("a");
    watch({a.string()});
    // The same list again must leave one watcher: two would each report the write below and the
    // count would be 2.
    watch({a.string()});
    EXPECT_EQ(table.counts(), (std::map<std::string, std::size_t>{{"w", 1}}));
    write(a / "f", "x");
    EXPECT_EQ(sink.wait_for(1, kQuiet).size(), 1u) << "only the new watcher reports";

    const auto started = std::chrono::steady_clock::now();
    watch({});
    EXPECT_LT(std::chrono::steady_clock::now() - started, kDeadline);
    // An empty list keeps the window's key in the table, with a count of 0.
    EXPECT_EQ(table.counts(), (std::map<std::string, std::size_t>{{"w", 0}}));
    sink.clear();
    write(a / "g", "x");
    std::this_thread::sleep_for(kQuiet);
    EXPECT_TRUE(sink.wait_for(0).empty()) << "a stopped watcher reports nothing";
}

TEST_F(WatchedFolders, OnlyTheFirstTwentyFourEntriesThatAreFoldersAreWatched) {
    const auto a = folder("a"), late = folder("late");
    write(root() / "file", "x");
    std::vector<std::string> paths{"", a.string(), a.string(), (root() / "file").string(), (root() / "none").string()};
    // Padding with empty entries fills the list to the limit, so the real folder added next sits
    // one place past it. If it were watched, the count would be 2.
    paths.resize(kMaxWatchedPathsPerWindow, "");
    paths.push_back(late.string());
    watch(paths);
    EXPECT_EQ(table.counts().at("w"), 1u);
    EXPECT_TRUE(log_->warnings().empty()) << "skipped entries are not logged";
}

TEST_F(WatchedFolders, PolledFoldersReportDifferencesAsModified) {
    const auto share = folder("share");
    write(share / "kept", "x");
    // The table claims nfs4 for an ordinary temporary folder, which selects polling without a
    // network share.
    const MountEntry mounts[] = {{"/", "ext4"}, {share.string(), "nfs4"}};
    ASSERT_EQ(watcher_kind_for(share.string(), mounts), WatcherKind::polling);
    watch({share.string()}, mounts);
    std::this_thread::sleep_for(kQuiet);
    EXPECT_TRUE(sink.wait_for(0).empty()) << "no change, no event";

    write(share / "added", "x");
    // The size goes from 1 to 6 bytes, so the change does not show in the file time alone.
    write(share / "kept", "longer");
    // A look may fall between the two writes and split them over two events, so the paths are
    // gathered from all of them.
    auto changes = sink.wait_for(1, kQuiet);
    ASSERT_FALSE(changes.empty());
    std::set<std::string> paths;
    for (const auto& change : changes) {
        EXPECT_EQ(change.kind, Kind::modified);
        paths.insert(change.paths.begin(), change.paths.end());
    }
    EXPECT_EQ(paths, (std::set<std::string>{(share / "added").string(), (share / "kept").string()}));

    // A folder that cannot be listed: overflow at every look, and once more when it is back.
    sink.clear();
    fs::rename(share, root() / "away");  // gone in one step
    changes = sink.wait_for(2);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], (DirectoryChange{core::local_location_ref(share.string()), Kind::overflow, {}}));
    fs::rename(root() / "away", share);
    // Lets the overflow reports and the one for the return arrive before they are cleared; the
    // second quiet time then has to stay empty.
    std::this_thread::sleep_for(kQuiet);
    sink.clear();
    std::this_thread::sleep_for(kQuiet);
    EXPECT_TRUE(sink.wait_for(0).empty()) << "an unchanged folder reports nothing";
}

TEST(FolderWatch, WhichFoldersArePolled) {
    const MountEntry mounts[] = {
        {"/", "ext4"}, {"/mnt/nas", "nfs4"}, {"/mnt/nas/usb", "vfat"}, {"/srv/ssh", "fuse.sshfs"}};
    struct Case {
        std::string_view path;
        WatcherKind kind;
    };
    // The deepest mount holding the path decides: usb is vfat inside the nfs4 share, so it is
    // native. Prefixes match whole components, so /mnt/nasty is not under /mnt/nas. Two leading
    // backslashes mean polling, a single one does not.
    constexpr Case cases[] = {
        {R"(\\server\share)", WatcherKind::polling},
        {R"(\\?\C:\long)", WatcherKind::polling},
        {"\\", WatcherKind::native},
        {"/home/u", WatcherKind::native},
        {"/mnt/nas/films", WatcherKind::polling},
        {"/mnt/nas/usb/x", WatcherKind::native},
        {"/mnt/nasty", WatcherKind::native},
        {"/srv/ssh", WatcherKind::polling},
    };
    for (const auto& c : cases) EXPECT_EQ(watcher_kind_for(c.path, mounts), c.kind) << c.path;
}

}  // namespace
}  // namespace tervane::desktop
