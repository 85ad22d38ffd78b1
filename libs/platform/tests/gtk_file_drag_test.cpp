// Dragging files out of a window onto a drop site of another window, on an X server of the
// test's own, the pointer and keys driven by xdotool.

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/platform/file_drag.hpp"
#include "tervane/testing/x_server.hpp"

namespace tervane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Runs xdotool with the commands while GTK's loop goes on.
void drive(const std::string& display, std::vector<std::string> commands) {
    // The first entry is the program name, as argv expects.
    std::vector<std::string> arguments{"xdotool"};
    for (auto& command : commands) arguments.push_back(std::move(command));
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // These pointers lead into the strings of arguments, which must not grow or change until the
    // spawn is done.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string display_entry = "DISPLAY=" + display;
    // The child sees DISPLAY and nothing else; posix_spawnp still finds the program through this
    // process's own PATH.
    char* env[] = {display_entry.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), env), 0);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) g_main_context_iteration(nullptr, FALSE);
}

// Turns GTK's loop until the condition holds or 15 seconds pass. The condition is asked once more
// at the end, so one that comes true in the last turn still counts.
template <class Ready>
bool run_until(Ready ready) {
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (!ready() && Clock::now() < until) g_main_context_iteration(nullptr, FALSE);
    return ready();
}

GtkWidget* window_at(int x, GtkWidget* child) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 140, 140);
    gtk_window_move(GTK_WINDOW(window), x, 0);
    gtk_container_add(GTK_CONTAINER(window), child);
    gtk_widget_show_all(window);
    return window;
}

// GTK gives a negative length when the data could not be had; that is stored as an empty string,
// so even a failed transfer leaves an entry in drops.
void received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer drops) {
    const gint length = gtk_selection_data_get_length(data);
    static_cast<std::vector<std::string>*>(drops)->emplace_back(
        reinterpret_cast<const char*>(gtk_selection_data_get_data(data)), length > 0 ? length : 0);
}

// The X server and both windows are made once and shared by the tests, since GTK is initialised
// once per process. Any early return in the setup leaves ready_ false, and each test then skips.
class FileDragOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) return;
        server_ = new test_support::XServer();
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        // GTK connects to the display named in DISPLAY, which is why the variable is set first.
        if (!gtk_init_check(nullptr, nullptr)) return;
        source_ = gtk_event_box_new();
        window_at(0, source_);
        GtkWidget* site = gtk_event_box_new();
        GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
        gtk_target_list_add_uri_targets(targets, 0);
        // With all defaults on, GTK answers the motion, asks for the data and finishes the drop,
        // so only the received data needs a handler. The widget must be a drop site before a
        // target list can be set on it.
        gtk_drag_dest_set(site, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
        gtk_drag_dest_set_target_list(site, targets);
        // The drop site holds its own reference to the list, so ours is released.
        gtk_target_list_unref(targets);
        g_signal_connect(site, "drag-data-received", G_CALLBACK(received), &drops_);
        // The site covers x from 170 to 310 and the source 0 to 140, so the pointer crosses a gap
        // between them.
        window_at(170, site);
        // A press sent before the source is mapped would reach no widget.
        run_until(
            [] { return gtk_widget_get_mapped(source_) && gtk_widget_get_mapped(gtk_widget_get_parent(source_)); });
        ready_ = true;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "needs Xvfb, xdotool and GTK";
        drops_.clear();
    }
    const std::string& display() const { return server_->display(); }

    // Presses on the source window and starts the drag there.
    std::shared_ptr<std::optional<std::string>> press_and_drag(bool allow_move) {
        // The button goes down first because a drag started without a held button is cancelled at
        // once.
        drive(display(), {"mousemove", "70", "70", "mousedown", "1"});
        // The callback fires after this function has returned, so it shares ownership of the
        // result, which stays empty until the drag ends.
        auto result = std::make_shared<std::optional<std::string>>();
        const auto started = start_file_drag(source_, {"/home/u/a b.txt", "/home/u/c"}, allow_move,
                                             [result](std::string effect) { *result = std::move(effect); });
        EXPECT_TRUE(started);
        return result;
    }

    static inline test_support::XServer* server_ = nullptr;
    static inline GtkWidget* source_ = nullptr;
    static inline std::vector<std::string> drops_;
    static inline bool ready_ = false;
};

TEST_F(FileDragOnX, ADropDeliversTheUriListAndAnswersCopy) {
    auto result = press_and_drag(true);
    // A second drag during the first is turned down, and the first goes on undisturbed.
    EXPECT_EQ(start_file_drag(source_, {"/x"}, false, [](const std::string&) {}).error().code,
              core::ErrorCode::InvalidInput);
    // The pointer moves 30 pixels inside the source, enters the site at 220, moves once more
    // within it and lets go. The pauses give both sides time to handle each step.
    drive(display(), {"mousemove", "100", "70", "sleep", "0.2", "mousemove", "220", "70", "sleep", "0.2", "mousemove",
                      "240", "80", "sleep", "0.3", "mouseup", "1"});
    ASSERT_TRUE(run_until([&] { return result->has_value(); }));
    // The source allowed a move as well, but the site takes only copies.
    EXPECT_EQ(**result, "copy");
    EXPECT_EQ(drops_, std::vector<std::string>{"file:///home/u/a%20b.txt\r\nfile:///home/u/c\r\n"});
}

TEST_F(FileDragOnX, EscapeCancelsTheDrag) {
    auto result = press_and_drag(false);
    drive(display(),
          {"mousemove", "100", "70", "sleep", "0.2", "mousemove", "220", "70", "sleep", "0.3", "key", "Escape"});
    ASSERT_TRUE(run_until([&] { return result->has_value(); }));
    EXPECT_EQ(**result, "cancelled");
    // Escape ends the drag with the button still down; it is released here so that the next test
    // does not begin with a held button.
    drive(display(), {"mouseup", "1"});
    EXPECT_TRUE(drops_.empty());
}

TEST_F(FileDragOnX, WithoutAHeldButtonNothingIsDragged) {
    drive(display(), {"mousemove", "70", "70"});
    std::optional<std::string> result;
    ASSERT_TRUE(start_file_drag(source_, {"/x"}, true, [&](std::string effect) { result = std::move(effect); }));
    // The loop is not run between the start and this check, so the callback must have been called
    // before start_file_drag returned.
    EXPECT_EQ(result, "cancelled");
}

}  // namespace
}  // namespace tervane::platform
