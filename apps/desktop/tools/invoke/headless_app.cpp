#include "invoke/headless_app.hpp"

#include <cstdio>

#include "dispatch/command_table.hpp"
#include "tervane/core/executable_path.hpp"

namespace tervane::desktop::invoke {

namespace {

// The program's folders, as the normal start chooses them (TERVANE_HOME first). A folder that
// cannot be made is reported and the start goes on, as the program's does.
core::AppDirectories prepare_directories(const StartOptions& options) {
    const auto& environment = core::process_environment();
    const bool portable = core::portable_mode_requested(options.launch_arguments, environment);
    auto directories = core::choose_app_directories(environment, core::current_executable_folder(), portable);
    if (auto created = core::create_app_directories(directories); !created)
        std::fprintf(stderr, "tervane-invoke: %s\n", created.error().text.c_str());
    return directories;
}

}  // namespace

HeadlessApp::HeadlessApp(const StartOptions& options)
    : state_{prepare_directories(options)}, dispatcher_(command_table(), state_, events_, pools_) {}

HeadlessApp::~HeadlessApp() { pools_.shutdown(); }

}  // namespace tervane::desktop::invoke
