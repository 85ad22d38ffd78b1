/*
 * Checks what a running program does with the command line of a later start. The first test passes
 * arguments to on_second_instance and looks at the cli-open event, at the window that received it
 * and at the window brought forward. The second leaves windows out and runs parse_launch_request,
 * then resolve_launch_paths, to see how paths are joined to the folder of the start. Both walk a
 * table of cases, and the first builds new windows for each case so that no event carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "windows/launch_paths.hpp"
#include "windows/second_instance.hpp"

namespace tervane::desktop {
namespace {

// Open windows that receive the events addressed to their label, as the bridge delivers them.
class FakeWindows final : public ApplicationWindows, public EventSink {
public:
    explicit FakeWindows(std::vector<std::string> labels) : labels_(std::move(labels)) {}

    // The event is kept in emitted whatever its target, then copied to the open windows it
    // addresses; without a target it goes to all of them. An event for a closed window therefore
    // appears in emitted but not in delivered.
    void emit(Event event) override {
        emitted.push_back(event);
        for (const auto& label : labels_)
            if (!event.target || *event.target == label) delivered[label].push_back(event.payload);
    }

    // Fails on each call, so the handler cannot get a new window in place of a closed main one.
    core::Result<void> create_app_window(std::string_view) override {
        return core::fail(window_creation_error("not in this test"));
    }
    std::vector<std::string> window_labels() override { return labels_; }
    void destroy_window(std::string_view) override {}
    // An unknown label is answered with false and leaves no trace, so brought_forward names open
    // windows only.
    bool show_window(std::string_view label) override {
        if (std::find(labels_.begin(), labels_.end(), label) == labels_.end()) return false;
        brought_forward.emplace_back(label);
        return true;
    }

    std::vector<Event> emitted;
    std::map<std::string, std::vector<std::string>> delivered;  // payloads by window label
    std::vector<std::string> brought_forward;

private:
    std::vector<std::string> labels_;
};

TEST(SecondInstance, SendsTheLaunchRequestToTheMainWindowAndBringsItForward) {
    struct Case {
        std::string label;
        std::vector<std::string> windows;
        std::vector<std::string> arguments;  // the program path first
        std::optional<std::string> payload;  // of the one cli-open, none when no event
        // Must agree with whether windows lists main. The event is expected either way; this
        // decides only whether it arrives and whether a window comes forward.
        bool main_open;
    };
    // With --select, the path is the folder of the selected file: /srv/photos/a.jpg gives
    // /srv/photos. An empty argument and the upper-case --NEW-TAB are passed over, not taken for
    // paths.
    const Case cases[] = {
        {"settings",
         {"main"},
         {"/usr/bin/tervane", "--settings"},
         R"({"path":null,"mode":"tab","select":null,"action":"settings"})",
         true},
        {"folder in a new window",
         {"main", "win-1"},
         {"/usr/bin/tervane", "/srv/photos", "--new-window"},
         R"({"path":"/srv/photos","mode":"window","select":null,"action":"new-window"})",
         true},
        {"select",
         {"main"},
         {"tervane", "--select", "/srv/photos/a.jpg"},
         R"({"path":"/srv/photos","mode":"tab","select":"/srv/photos/a.jpg","action":null})",
         true},
        {"relative folder name, from the later start's folder",
         {"main"},
         {"tervane", "Photos"},
         R"({"path":"/somewhere/else/Photos","mode":"tab","select":null,"action":null})",
         true},
        {"no argument", {"main"}, {"/usr/bin/tervane"}, std::nullopt, true},
        {"only ignored arguments", {"main"}, {"tervane", "--portable", "", "--NEW-TAB"}, std::nullopt, true},
        {"not even a program path", {"main"}, {}, std::nullopt, true},
        {"the program path is never the path", {"main"}, {"/srv/photos"}, std::nullopt, true},
        {"main window closed",
         {"win-1"},
         {"tervane", "--settings"},
         R"({"path":null,"mode":"tab","select":null,"action":"settings"})",
         false},
    };
    for (const auto& c : cases) {
        FakeWindows windows(c.windows);
        // One object serves as window list and event sink, so delivery follows the same labels the
        // handler sees.
        on_second_instance(windows, windows, c.arguments, "/somewhere/else");

        if (c.payload) {
            // Stops the test on a mismatch, because the next line reads the first element.
            ASSERT_EQ(windows.emitted.size(), 1u) << c.label;
            EXPECT_EQ(windows.emitted[0], (Event{"cli-open", "main", *c.payload})) << c.label;
        } else {
            EXPECT_TRUE(windows.emitted.empty()) << c.label;
        }
        // Only the main window ever receives it: with it closed, no window does.
        const auto expected_main = c.payload && c.main_open ? std::vector<std::string>{*c.payload}
                                                            : std::vector<std::string>{};
        // Indexing the map adds an empty list for a label that received nothing, so a closed
        // window compares equal to no deliveries.
        EXPECT_EQ(windows.delivered["main"], expected_main) << c.label;
        EXPECT_TRUE(windows.delivered["win-1"].empty()) << c.label;
        EXPECT_EQ(windows.brought_forward, c.main_open ? std::vector<std::string>{"main"} : std::vector<std::string>{})
            << c.label;
    }
}

TEST(LaunchPaths, RelativePathsAreTheStartingFoldersOwn) {
    struct Case {
        // No program path comes first here, unlike in the test above.
        std::vector<std::string> arguments;
        std::string working_directory;
        LaunchRequest expected;
    };
    // Joining and tidying go together: ./a/../b/ from /home/ann becomes /home/ann/b, without the
    // last slash. Absolute paths, ~/x and names with a scheme stay as written, and so does any
    // relative name when the working directory is empty or itself relative. A selection next to
    // --settings wins, leaving no action.
    const Case cases[] = {
        {{"Photos"}, "/home/ann", {"/home/ann/Photos", LaunchMode::tab, {}, {}}},
        {{"./a/../b/"}, "/home/ann", {"/home/ann/b", LaunchMode::tab, {}, {}}},
        {{".."}, "/home/ann", {"/home", LaunchMode::tab, {}, {}}},
        {{"--select", "notes.txt"}, "/home/ann", {"/home/ann", LaunchMode::tab, "/home/ann/notes.txt", {}}},
        {{"--settings", "--select", "notes.txt"},
         "/home/ann",
         {"/home/ann", LaunchMode::tab, "/home/ann/notes.txt", {}}},
        {{"--settings"}, "/home/ann", {{}, LaunchMode::tab, {}, LaunchAction::settings}},
        {{"/srv/x", "--new-window"}, "/home/ann", {"/srv/x", LaunchMode::window, {}, LaunchAction::new_window}},
        {{"~/x"}, "/home/ann", {"~/x", LaunchMode::tab, {}, {}}},
        {{"smb://nas/share"}, "/home/ann", {"smb://nas/share", LaunchMode::tab, {}, {}}},
        {{"shell:Downloads"}, "/home/ann", {"shell:Downloads", LaunchMode::tab, {}, {}}},
        {{"Photos"}, "", {"Photos", LaunchMode::tab, {}, {}}},
        {{"Photos"}, "relative/folder", {"Photos", LaunchMode::tab, {}, {}}},
    };
    // The failure message reads the first argument, so a case needs at least one.
    for (const Case& c : cases)
        EXPECT_EQ(resolve_launch_paths(parse_launch_request(c.arguments), c.working_directory), c.expected)
            << c.arguments.front() << " in " << c.working_directory;
}

}  // namespace
}  // namespace tervane::desktop
