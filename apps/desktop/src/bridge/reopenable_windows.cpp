#include "bridge/reopenable_windows.hpp"

#include <string>

namespace tervane::desktop {

CanReopenWindow saved_session_windows(const BrowserDataStore& browser) {
    return [&browser](std::string_view label) {
        return browser.sessions.read(
            [label](const WindowSessionMap& sessions) { return sessions.contains(std::string(label)); });
    };
}

}  // namespace tervane::desktop
