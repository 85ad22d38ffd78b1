/*
 * Keeps one process-wide builder in a function-local static, created empty on first use, so
 * install and lookup do not depend on initialisation order.
 */
#include "bridge/desktop_shell.hpp"

#include <utility>

namespace tervane::desktop {
namespace {

DesktopShellBuilder& installed_builder() {
    static DesktopShellBuilder builder;
    return builder;
}

}  // namespace

void install_desktop_shell_builder(DesktopShellBuilder builder) { installed_builder() = std::move(builder); }

const DesktopShellBuilder& desktop_shell_builder() { return installed_builder(); }

}  // namespace tervane::desktop
