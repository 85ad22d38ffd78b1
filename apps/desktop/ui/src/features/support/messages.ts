// The shared support buttons: messages.

export const supportMessages = {
  support: {
    openLogs: "Open logs folder",
    exportDiagnostics: "Export diagnostics",
    diagnosticsSummary: { one: "{count} file · {size}", other: "{count} files · {size}" },
    copyPath: "Copy path",
  },
};
