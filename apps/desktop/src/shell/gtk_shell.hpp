#pragma once
// The desktop shell on GTK 3 and WebKitGTK: windows, the page served from the asset table,
// and the bridge between the page and the back end.

#include <memory>

#include "bridge/desktop_shell.hpp"

namespace tervane::desktop::shell {

// Settings of GDK and the web engine that are read from the environment, by this process and by
// the page's web process, which inherits it; called at the start of main, before any thread runs.
void prepare_web_process_environment();

// Fails when GTK cannot start (no display).
core::Result<std::unique_ptr<DesktopShell>> build_gtk_shell(ShellServices services);

}  // namespace tervane::desktop::shell
