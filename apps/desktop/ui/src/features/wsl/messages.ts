// The texts of the Linux (WSL) pieces: the sidebar group, the Computer and Providers sections,
// the waiting view and the item menu entry.

export const wslMessages = {
  sidebar: {
    wsl: "Linux (WSL)",
    wslRefresh: "Refresh WSL distributions",
    wslRefreshShort: "Refresh",
    wslLoading: "Discovering WSL…",
    wslUnavailable: "WSL not available",
    wslEmpty: "No WSL distributions",
    wslDefault: "default",
    wslOpen: "Open",
    wslOpenNewTab: "Open in new tab",
  },
  phase14: {
    providers: {
      wslHeading: "WSL distributions",
      wslHint: "Manage Windows Subsystem for Linux distributions: set the default distro, terminate a running distro or launch a terminal.",
      wslEmpty: "WSL distributions are not available.",
      wslSetDefault: "Set default",
      wslTerminate: "Terminate",
      wslLaunch: "Launch",
    },
  },
  browser: {
    wsl: {
      loading: "Connecting to WSL…",
      loadingHint: "Starting a stopped distribution or reaching \\\\wsl.localhost can take a few seconds on first access. You can cancel and retry.",
      cancel: "Cancel",
    },
    menuExtra: { copyLinuxPath: "Copy Linux path" },
  },
  settings: { sidebar: { showWsl: "Show Linux (WSL)" } },
};
