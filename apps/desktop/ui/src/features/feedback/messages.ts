// The crash screen: messages.

export const feedbackMessages = {
  errorScreen: {
    title: "Tervane hit an unexpected UI error",
    body: "Your files were not touched. Reload the window to continue; if this repeats, share the diagnostics or report the issue.",
    captured: "This error was logged locally for troubleshooting.",
    reload: "Reload window",
    copyDetails: "Copy details",
    copied: "Details copied",
    exportDiagnostics: "Export diagnostics",
    diagnosticsExported: "Diagnostics saved to {path}",
    openLogs: "Open logs folder",
    reportBug: "Report a bug",
  },
};
