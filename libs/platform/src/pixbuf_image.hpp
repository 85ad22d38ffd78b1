#pragma once
// A GdkPixbuf's pixels as rows without padding, and as the platform's RGBA image (alpha added
// where it has none).

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "tervane/core/pixel_rows.hpp"
#include "tervane/platform/platform_records.hpp"

namespace tervane::platform {

core::PixelRows pixel_rows_of(GdkPixbuf* pixbuf);

ShellIcon shell_image_of(GdkPixbuf* pixbuf, std::string source);

}  // namespace tervane::platform
