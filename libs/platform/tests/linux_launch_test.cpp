// The Linux bodies against desktop entries, a mime association file and programs the test
// writes, in a private XDG_DATA_HOME and XDG_CONFIG_HOME. Each test runs in its own process,
// so GIO first reads these folders here.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/launch_context_maker.hpp"
#include "tervane/platform/linux_platform.hpp"

// A launch context that gives a startup notification id and notes on which thread it was asked.
struct RecordingContext {
    // GObject needs the parent instance as the first member, so that a pointer to this struct can
    // be cast to GAppLaunchContext and back.
    GAppLaunchContext parent_instance;
};
// The class struct follows the same layout rule as the instance: the parent's function table comes
// first, and class_init then replaces one slot in it.
struct RecordingContextClass {
    GAppLaunchContextClass parent_class;
};
// GLib's type macro casts its pasted function names C-style; the casts are GLib's, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE(RecordingContext, recording_context, G_TYPE_APP_LAUNCH_CONTEXT)
#pragma GCC diagnostic pop

namespace {
// Holds the id of the thread that runs the main loop. The worker test sets it before starting its
// worker, so the callback can read it without a lock.
std::thread::id main_thread;
// Both counters are atomic because the callback may run on either thread; a plain int would race
// in just the case the test wants to detect.
std::atomic<int> asked_on_main{0};
std::atomic<int> asked_elsewhere{0};

// Replaces the context's get_startup_notify_id. It ignores its arguments and counts the call under
// the thread it ran on, which the worker test later reads from the two counters.
char* recorded_startup_id(GAppLaunchContext*, GAppInfo*, GList*) {
    (std::this_thread::get_id() == main_thread ? asked_on_main : asked_elsewhere)++;
    // The caller frees the returned id with g_free, so the literal has to be handed out as a heap
    // copy.
    return g_strdup("tervane-test-startup-1");
}
// Has the signature set_launch_context_maker expects. Each call creates a new object and passes
// its one reference to the caller.
GAppLaunchContext* make_recording_context() {
    return G_APP_LAUNCH_CONTEXT(g_object_new(recording_context_get_type(), nullptr));
}
}  // namespace

static void recording_context_class_init(RecordingContextClass* klass) {
    // Only this slot is overridden; the other virtual functions stay as GAppLaunchContext set
    // them.
    G_APP_LAUNCH_CONTEXT_CLASS(klass)->get_startup_notify_id = recorded_startup_id;
}
// G_DEFINE_TYPE declares this function and registers it, so it must exist even though an instance
// has no state to set up.
static void recording_context_init(RecordingContext*) {}

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

// An upper bound, not a delay: a program that runs ends the wait at the next poll, and only one
// that never writes its record costs the full time.
constexpr auto kLaunchDeadline = std::chrono::seconds(20);

// Builds a small desktop of its own under one temporary folder and points the process environment
// at it. The recorder program stands for the apps and terminals, and its record file shows what
// was really started.
class LinuxLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps tests running side by side apart. The same path is spelled out
        // again in recorder_, so both must change together. A tree left by an earlier process with
        // the same id is removed first.
        root_ = fs::temp_directory_path() / ("tervane-launch-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* dir : {"data/applications", "config", "system", "bin", "work/sub folder"})
            fs::create_directories(root_ / dir);
        // The type database without the system's own desktop entries.
        fs::create_directory_symlink("/usr/share/mime", root_ / "system/mime");
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root_ / "system").c_str(), 1);
        ::setenv("PATH", (root_ / "bin").c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("RECORD_OUT", record_.c_str(), 1);
        // Needs the bin folder made above, since an output stream creates a file but not its
        // folder.
        write_program(recorder_);
        std::ofstream(root_ / "work/sub folder/main.c") << "int main(void) { return 0; }\n";
    }
    // Removes the files only. The changed environment variables stay set, which does no harm as
    // long as each test has its own process.
    void TearDown() override { fs::remove_all(root_); }

    // Writes where it ran and each argument, one a line, then moves the record into place.
    static void write_program(const fs::path& path) {
        // The move makes the record appear complete in one step, so a poll for its existence can't
        // catch it half written. The script calls /bin/mv by full path because PATH holds nothing
        // but the test's bin folder. printf repeats its format for each argument, which gives one
        // line apiece.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$RECORD_OUT.part\"\n"
                               "/bin/mv \"$RECORD_OUT.part\" \"$RECORD_OUT\"\n";
        // A new file has no execute permission, and without it the script could not be started.
        fs::permissions(path, fs::perms::owner_all);
    }
    // The id is the file name, including its .desktop ending. The extra text goes in as raw lines
    // of the same group, such as "MimeType=text/plain;".
    void write_entry(std::string_view id, std::string_view name, std::string_view exec, std::string_view extra) {
        std::ofstream(root_ / "data/applications" / id)
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n"
            << extra << "\n";
    }
    // GIO finds the types' entries through the folder's index, as the desktop's tools write it.
    void write_type_index(std::string_view lines) {
        // Each call replaces the whole index, so a test passes all its types at once, each line
        // with its own line break.
        std::ofstream(root_ / "data/applications/mimeinfo.cache") << "[MIME Cache]\n" << lines;
    }
    // The lines the program wrote: its folder, then its arguments; empty when it did not run.
    std::vector<std::string> wait_for_record() const {
        // The steady clock keeps the deadline right when the system time is changed during the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + kLaunchDeadline;
        while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> lines;
        // When the deadline passed without a record, the stream fails to open, the loop reads
        // nothing and the result is empty.
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path root_;
    // Set when the fixture is constructed, before SetUp gives root_ its value, so it can't be
    // built from root_.
    fs::path recorder_ = fs::temp_directory_path() / ("tervane-launch-test-" + std::to_string(::getpid())) /
                         "bin/recorder";
    // Two parents up from bin/recorder is the test's root, which puts the record beside bin. It
    // must be declared after recorder_, because members are initialised in declaration order.
    fs::path record_ = recorder_.parent_path().parent_path() / "record";
    // Shared with the platform under test, so a test can read afterwards which items were handed
    // to the default opener.
    std::shared_ptr<FakeExternalOpener> opener_ = std::make_shared<FakeExternalOpener>();
};

// Five entries are written and two are left out: tervane.desktop, and renamed.desktop, whose Exec
// runs a program called tervane from another folder. Plain Editor is registered only for
// text/plain and still appears last, because C source is a kind of plain text.
TEST_F(LinuxLaunch, OpenWithListsTheDefaultThenRecommendedThenFallbackAppsNeverItself) {
    write_entry("c-editor.desktop", "C Editor", recorder_.string() + " %f", "MimeType=text/x-csrc;");
    write_entry("favorite.desktop", "Favorite", recorder_.string() + " %f", "MimeType=text/x-csrc;");
    write_entry("plain.desktop", "Plain Editor", recorder_.string() + " %F", "MimeType=text/plain;");
    write_entry("tervane.desktop", "Tervane", "tervane %F", "MimeType=text/x-csrc;text/plain;");
    write_entry("renamed.desktop", "Renamed", "/opt/elsewhere/tervane %f", "MimeType=text/x-csrc;");
    write_type_index(
        "text/x-csrc=c-editor.desktop;favorite.desktop;tervane.desktop;renamed.desktop;\n"
        "text/plain=plain.desktop;tervane.desktop;\n");
    // The index names c-editor first, but this file makes favorite the user's default, so it has
    // to move ahead in the result.
    std::ofstream(root_ / "config/mimeapps.list") << "[Default Applications]\ntext/x-csrc=favorite.desktop\n";

    LinuxPlatform platform(opener_);
    const auto apps = platform.open_with_apps(root_ / "work/sub folder/main.c");
    std::vector<std::string> ids;
    ids.reserve(apps.size());
    // Joining id and name lets one comparison check the ids, the names and the order.
    for (const auto& app : apps) ids.push_back(app.id + "=" + app.name);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"default=Default app", "desktop:favorite.desktop=Favorite",
                                        "desktop:c-editor.desktop=C Editor", "desktop:plain.desktop=Plain Editor"}));
    EXPECT_TRUE(apps.front().is_default);
}

TEST_F(LinuxLaunch, AListedAppGetsTheFileAsOneArgument) {
    // No type index is written here, so the start rests on the entry's id and not on an
    // association with the file's type.
    write_entry("c-editor.desktop", "C Editor", recorder_.string() + " --new %f", "MimeType=text/x-csrc;");
    // The name holds both kinds of quotes, a command substitution, an ampersand and a percent
    // code, so any splitting or second expansion would change the recorded argument.
    const fs::path file = root_ / "work/sub folder/it's \"$(touch pwned)\" & %1.c";
    std::ofstream(file) << "x";

    LinuxPlatform platform(opener_);
    ASSERT_TRUE(platform.open_with_app(file, "desktop:c-editor.desktop"));
    const auto record = wait_for_record();
    // Three lines are the working folder, "--new" and the file. A name split at its blanks would
    // give more.
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(std::vector(record.begin() + 1, record.end()), (std::vector<std::string>{"--new", file.string()}));
    EXPECT_FALSE(fs::exists(root_ / "work/sub folder/pwned"));
}

// Commands run off GDK's thread: the display's context is made and asked on the main loop, and
// the program gets its startup notification id.
TEST_F(LinuxLaunch, AnAppStartedFromAWorkerGetsTheDisplaysStartupNotification) {
    // Unlike the recorder, this program writes the startup id from its environment and leaves its
    // arguments out.
    const fs::path notified = root_ / "bin/notified";
    std::ofstream(notified) << "#!/bin/sh\nprintf '%s\\n' \"$DESKTOP_STARTUP_ID\" > \"$RECORD_OUT.part\"\n"
                               "/bin/mv \"$RECORD_OUT.part\" \"$RECORD_OUT\"\n";
    fs::permissions(notified, fs::perms::owner_all);
    write_entry("c-editor.desktop", "C Editor", notified.string() + " %f", "StartupNotify=true");
    // Set before the worker exists, so starting the thread makes the value visible to it.
    main_thread = std::this_thread::get_id();
    // The maker is global to the process, so the earlier one is kept and put back once the loop is
    // released.
    const LaunchContextMaker previous = set_launch_context_maker(make_recording_context);

    LinuxPlatform platform(opener_);
    GMainContext* loop = g_main_context_default();
    // Owning the context is what ties its callbacks to this thread: work that the worker queues on
    // it is then dispatched by the loop below.
    ASSERT_TRUE(g_main_context_acquire(loop));  // this thread runs the main loop
    // Tells the loop below to stop. Setting it does not wake the main context, so the loop
    // iterates without blocking; a blocking iteration could sleep on after the worker has
    // finished.
    std::atomic<bool> done{false};
    core::Result<void> opened;
    std::thread worker([&] {
        opened = platform.open_with_app(root_ / "work/sub folder/main.c", "desktop:c-editor.desktop");
        done = true;
    });
    while (!done) g_main_context_iteration(loop, FALSE);
    // After the join the worker's write to opened is complete and can be read here.
    worker.join();
    g_main_context_release(loop);
    set_launch_context_maker(previous);

    ASSERT_TRUE(opened);
    EXPECT_EQ(wait_for_record(), std::vector<std::string>{"tervane-test-startup-1"});
    // One launch asks for one id, so a second request would fail the test just as a request on the
    // worker would.
    EXPECT_EQ(asked_on_main.load(), 1);
    EXPECT_EQ(asked_elsewhere.load(), 0);
}

TEST_F(LinuxLaunch, OnlyListedAppsStart) {
    // The entry exists and its command would run, so a refusal below comes from it being this
    // program's own id, and a wrong start would leave a record.
    write_entry("tervane.desktop", "Tervane", recorder_.string() + " %f", "MimeType=text/x-csrc;");
    const fs::path file = root_ / "work/sub folder/main.c";
    LinuxPlatform platform(opener_);
    // Covers ids of unknown kinds, a bare command line, an entry that does not exist, this
    // program's entry, a wrong letter case of "default" and a prefix with nothing after it.
    for (std::string_view id : {"exe:recorder", "prog:txtfile", "recorder %1", "desktop:missing.desktop",
                                "desktop:tervane.desktop", "Default", "desktop:"}) {
        const auto opened = platform.open_with_app(file, id);
        ASSERT_FALSE(opened) << id;
        EXPECT_EQ(opened.error(),
                  core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                              "The selected application is not available."),
                                      file.string()))
            << id;
    }
    // An empty id means the same as "default": both go to the opener. Its list then holds the file
    // exactly twice, which also shows that no refused id reached it.
    ASSERT_TRUE(platform.open_with_app(file, ""));
    ASSERT_TRUE(platform.open_with_app(file, "default"));
    EXPECT_EQ(opener_->items, (std::vector<fs::path>{file, file}));
    // This test writes no c-editor entry either, so the message shows that the missing file is
    // reported ahead of the missing app.
    const auto missing = platform.open_with_app(root_ / "gone.c", "desktop:c-editor.desktop");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "The item could not be found.");
    // A program started by mistake would need a moment to write its record, so its absence means
    // something only after a wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(LinuxLaunch, ATerminalStartsInTheItemsFolderWithItsDirectoryOption) {
    // PATH holds only the test's bin folder, so this script is the one konsole that can be found.
    write_program(root_ / "bin/konsole");
    write_entry("term.desktop", "Fancy Term", recorder_.string(), "Categories=System;TerminalEmulator;");
    LinuxPlatform platform(opener_);
    const fs::path folder = root_ / "work/sub folder";

    const auto terminals = platform.list_terminals();
    // One desktop entry is written, at index 8, so the eight before it come from the platform's
    // own list. They are listed even where bin has no such program.
    ASSERT_EQ(terminals.size(), 9u);
    EXPECT_EQ(terminals[2],
              (TerminalInfo{"konsole", "Konsole", "konsole", true, false, (root_ / "bin/konsole").string()}));
    EXPECT_EQ(terminals[8],
              (TerminalInfo{"desktop:term.desktop", "Fancy Term", "desktop", true, false, recorder_.string()}));

    // The item is a file, so its parent becomes the folder. Both konsole and the desktop entry
    // could run, and without an override konsole is taken.
    const auto launched = platform.open_in_terminal(folder / "main.c", std::nullopt);
    ASSERT_TRUE(launched) << launched.error().message;
    EXPECT_EQ(*launched, (TerminalLaunch{"konsole", "Konsole", folder.string(), {"--workdir", folder.string()}}));
    // The first line is the working folder and the other two are the arguments, so the folder is
    // passed both ways.
    EXPECT_EQ(wait_for_record(), (std::vector<std::string>{folder.string(), "--workdir", folder.string()}));
}

TEST_F(LinuxLaunch, TerminalOverridesPickAnEntryOrAProgramOrNothing) {
    write_entry("term.desktop", "Fancy Term", recorder_.string(), "Categories=TerminalEmulator;");
    LinuxPlatform platform(opener_);
    const fs::path folder = root_ / "work/sub folder";

    // The override matches the entry's name with outer blanks and letter case ignored. The entry
    // gets no arguments and learns the folder only as its working folder, hence the one-line
    // record.
    const auto desktop = platform.open_in_terminal(folder, " fancy term ");
    ASSERT_TRUE(desktop) << desktop.error().message;
    EXPECT_EQ(*desktop, (TerminalLaunch{"desktop:term.desktop", "Fancy Term", folder.string(), {}}));
    EXPECT_EQ(wait_for_record(), std::vector<std::string>{folder.string()});
    // wait_for_record returns as soon as the file exists, so the old record has to go before the
    // next start or it would be read again.
    fs::remove(record_);

    // A path to a program is accepted as it is: it is named after its file and gets the folder as
    // its one argument. The record shows the folder twice, once as working folder and once as
    // argument.
    const auto custom = platform.open_in_terminal(folder, recorder_.string());
    ASSERT_TRUE(custom) << custom.error().message;
    EXPECT_EQ(*custom, (TerminalLaunch{"custom", "recorder", folder.string(), {folder.string()}}));
    EXPECT_EQ(wait_for_record(), (std::vector<std::string>{folder.string(), folder.string()}));

    // Two names of terminals not installed in bin, and a path to nothing. Fancy Term could run,
    // yet an override that can't be met is an error and does not fall back to it.
    for (std::string_view override_text : {"xterm", "/bin/no-such-terminal", "Konsole"}) {
        const auto refused = platform.open_in_terminal(folder, std::string(override_text));
        ASSERT_FALSE(refused) << override_text;
        EXPECT_EQ(refused.error(),
                  core::new_tervane_error(core::ErrorCode::NotFound,
                                          "No supported terminal was found. Install a terminal emulator, or set a "
                                          "terminal override in Settings."))
            << override_text;
    }
    const auto missing = platform.open_in_terminal(root_ / "gone", std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "The folder could not be found.");
    EXPECT_EQ(missing.error().location, (root_ / "gone").string());
}

TEST_F(LinuxLaunch, AChosenProgramGetsTheFileAndAMissingOneIsNamed) {
    LinuxPlatform platform(opener_);
    const fs::path file = root_ / "work/sub folder/main.c";
    ASSERT_TRUE(platform.open_with_program(recorder_, file));
    EXPECT_EQ(std::vector(wait_for_record()).back(), file.string());

    // A folder and a path to nothing get the same answer, and the error's location names the
    // program, not the file to open.
    for (const fs::path& program : {root_ / "bin", root_ / "bin/none"}) {
        const auto refused = platform.open_with_program(program, file);
        ASSERT_FALSE(refused) << program;
        EXPECT_EQ(refused.error().message, "The selected program was not found.");
        EXPECT_EQ(refused.error().location, program.string());
    }
    // Exists, but without execute permission, so it gets past the check for a missing program and
    // fails as access denied.
    std::ofstream(root_ / "bin/not-executable") << "text";
    const auto unstartable = platform.open_with_program(root_ / "bin/not-executable", file);
    ASSERT_FALSE(unstartable);
    EXPECT_EQ(unstartable.error().code, core::ErrorCode::AccessDenied);
    EXPECT_EQ(unstartable.error().detail, "Could not start the selected program. Choose an executable file.");
}

TEST_F(LinuxLaunch, TheSystemFileManagerIsNeverThisProgram) {
    write_entry("tervane.desktop", "Tervane", "tervane %U", "MimeType=inode/directory;");
    write_type_index("inode/directory=tervane.desktop;\n");
    LinuxPlatform platform(opener_);
    // The only registered folder handler is this program, so the answer is an error; choosing it
    // would send the request back here.
    const auto none = platform.open_system_file_manager(std::nullopt);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(),
              core::new_tervane_error(core::ErrorCode::ProviderUnsupported, "No system file manager was found."));
    // There is still no usable file manager, so NotFound shows that the folder is checked first.
    const auto missing = platform.open_system_file_manager(root_ / "gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, "The folder could not be found."),
                                  (root_ / "gone").string()));
}

TEST_F(LinuxLaunch, TheSystemFileManagerIsTheOtherFolderHandlerGivenTheFolder) {
    write_entry("tervane.desktop", "Tervane", "tervane %U", "MimeType=inode/directory;");
    write_entry("files.desktop", "Files", recorder_.string() + " %U", "MimeType=inode/directory;");
    // This program comes first in the index, so the handler must be found by passing over it, not
    // by taking the first.
    write_type_index("inode/directory=tervane.desktop;files.desktop;\n");
    LinuxPlatform platform(opener_);
    // A file is given, and the manager is started on the folder that holds it.
    ASSERT_TRUE(platform.open_system_file_manager(root_ / "work/sub folder/main.c"));
    const auto record = wait_for_record();
    ASSERT_EQ(record.size(), 2u);
    // The argument is a plain path with its blank unescaped, although the entry's Exec asks for
    // %U.
    EXPECT_EQ(record[1], (root_ / "work/sub folder").string());
}

}  // namespace
}  // namespace tervane::platform
