// Open in Terminal and Open in Editor / IDE: messages.

export const openInMessages = {
  openIn: {
    terminal: "Open in Terminal",
    chooseTerminal: "Choose a terminal",
    preferred: "Preferred",
    noTerminal: "No terminal detected",
    editor: "Open in Editor / IDE",
    chooseEditor: "Choose an editor",
    noEditor: "No code editor detected",
    settings: "Terminal & editor settings…",
    localOnly: "Open in Terminal is available for local folders.",
  },
};
