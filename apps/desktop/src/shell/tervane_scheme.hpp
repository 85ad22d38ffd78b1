#pragma once
// The "tervane" URI scheme: the page and its files, served from the embedded asset table.

#include <webkit2/webkit2.h>

#include <string_view>

namespace tervane::desktop::shell {

inline constexpr std::string_view kTervaneScheme = "tervane";
// The page every window loads.
inline constexpr std::string_view kPageUri = "tervane://localhost/index.html";
inline constexpr std::string_view kPageOriginPrefix = "tervane://localhost/";

// Registers the scheme on the context as secure and CORS-enabled (the page's module scripts
// are loaded in CORS mode).
void register_tervane_scheme(WebKitWebContext* context);

}  // namespace tervane::desktop::shell
