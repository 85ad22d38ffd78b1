#pragma once
// A later start of the program, handed over by the single-instance service: its command line
// becomes a launch request for the main window, which is brought forward.

#include <span>
#include <string>
#include <string_view>

#include "bridge/application_windows.hpp"
#include "dispatch/event_hub.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kCliOpenEvent = "cli-open";

// `arguments` begin with the later start's program path; a relative path in them is resolved
// against that start's working directory, so it names the folder the user meant. Runs on the
// event loop; never fails, and a main window that is gone only means the hand-over shows nothing.
void on_second_instance(EventSink& events, ApplicationWindows& windows, std::span<const std::string> arguments,
                        std::string_view working_directory);

}  // namespace tervane::desktop
