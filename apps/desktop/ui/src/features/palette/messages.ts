// The command palette's messages.

export const paletteMessages = {
  palette: {
    title: "Command palette",
    description: "Type a command, folder, setting, tag or path.",
    inputLabel: "Search commands",
    placeholder: "Type a command or path (shell:, %VAR%, ~)…",
    resultsLabel: "Commands",
    empty: "No matching commands.",
    footerNavigate: "↑↓ navigate · Enter run · Esc close",
    footerRun: "Ctrl+Shift+P or Ctrl+K",
    goToPath: "Go to {path}",
    goToPathHint: "Resolve path, shell: alias or environment variable",
    categories: {
      commands: "Commands",
      settings: "Settings",
      folders: "Recent folders",
      bookmarks: "Bookmarks",
      workspaces: "Workspaces",
      goTo: "Go to",
      recent: "Recent commands",
    },
  },
};
