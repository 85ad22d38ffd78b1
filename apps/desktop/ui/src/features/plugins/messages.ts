// The Plugins page's messages.

export const pluginsMessages = {
  phase14: {
    plugins: {
      installSamples: "Install sample plugins",
      samplesInstalled: "Sample plugins installed",
      apiVersion: "Plugin API v{version}",
      description:
        "Plugins are declarative folders under the app config directory. Every action runs out-of-process with an argv array, a timeout and an explicit permission list — no shell interpolation.",
      empty: "No plugins installed yet. Install the sample plugins to try the API v1 action and preview providers.",
      enabled: "Enable {name}",
      permissions: "Permissions: {list}",
      noPermissions: "none declared",
      run: "Run",
      test: "Test",
      selectFirst: "Select a file in a folder first so the plugin has a target path.",
      ranAction: "Ran plugin action {name}",
      previewProvider: "Preview provider: {name} ({extensions})",
      columnProvider: "Column provider: {name}",
      archiveProvider: "Archive provider: {name} ({extensions})",
    },
  },
};
