#pragma once
// What every start from the Linux body shares: GObject ownership, the desktop's launch context
// and the start of a desktop entry.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tervane/platform/launch_context_maker.hpp"

namespace tervane::platform {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// From the default display when there is one (its DISPLAY and startup notification), usable
// from any thread; null without a display, and GIO then starts programs without either.
GObjectPtr<GAppLaunchContext> new_launch_context();

// Starts the entry with the addresses (none for a terminal), in `folder` when given, its
// standard streams on /dev/null. GIO's reason on failure.
std::optional<std::string> launch_desktop_app(GAppInfo* app, const std::vector<std::string>& uris,
                                              const std::optional<std::filesystem::path>& folder = std::nullopt);

// The desktop-file id; empty for an app that has none.
std::string desktop_app_id(GAppInfo* app);

// The program's own entry, by id or by an Exec that names this program.
bool is_own_entry(GAppInfo* app);

}  // namespace tervane::platform
