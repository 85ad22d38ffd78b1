#include "windows/second_instance.hpp"

#include "dispatch/window_record.hpp"
#include "entry/launch_request.hpp"
#include "windows/launch_paths.hpp"

namespace tervane::desktop {

void on_second_instance(EventSink& events, ApplicationWindows& windows, std::span<const std::string> arguments,
                        std::string_view working_directory) {
    const LaunchRequest request = resolve_launch_paths(
        parse_launch_request(arguments.empty() ? arguments : arguments.subspan(1)), working_directory);
    // A start with nothing to open only brings the window forward.
    if (request.path || request.action) emit_event(events, kCliOpenEvent, std::string(kMainWindowLabel), request);
    // Restores, shows and focuses; an unknown label (the main window closed) does nothing.
    windows.show_window(kMainWindowLabel);
}

}  // namespace tervane::desktop
