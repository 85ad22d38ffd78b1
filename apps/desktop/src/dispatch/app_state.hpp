#pragma once
// The application state: built once at start-up and shared by every command for the life of
// the process. Each store joins it as it is built; commands reach it only through their
// context.

#include "tervane/core/app_directories.hpp"

namespace tervane::desktop {

struct AppState {
    core::AppDirectories dirs;  // never changes
};

}  // namespace tervane::desktop
