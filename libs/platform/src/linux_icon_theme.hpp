#pragma once
// The desktop's icon theme (the user's, hicolor behind it), one for the process. GTK objects are
// not thread-safe: the theme is used only under its mutex.

#include "gtk_library.hpp"

#include <mutex>

namespace tervane::platform {

std::mutex& icon_theme_mutex();
GtkIconTheme* shared_icon_theme();

}  // namespace tervane::platform
