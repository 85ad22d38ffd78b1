#pragma once
// A GdkPixbuf's pixels as the platform's RGBA image, alpha added where it has none.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "tervane/platform/platform_records.hpp"

namespace tervane::platform {

ShellIcon shell_image_of(GdkPixbuf* pixbuf, std::string source);

}  // namespace tervane::platform
