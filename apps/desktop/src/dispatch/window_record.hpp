#pragma once
// An application window as commands see it: known everywhere by its label.

#include <string>
#include <string_view>

namespace tervane::desktop {

inline constexpr std::string_view kMainWindowLabel = "main";

struct WindowRecord {
    std::string label;

    bool operator==(const WindowRecord&) const = default;
};

}  // namespace tervane::desktop
