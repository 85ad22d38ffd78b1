// The Recents page's messages, and those of its rows on the Home page.

export const recentsMessages = {
  recentsHub: {
    eyebrow: "Activity",
    title: "Recents",
    subtitle: "Files and folders you opened recently on this PC.",
    clearAll: "Clear all",
    trackingOff: "Recent tracking is turned off in Settings.",
    trackingSettings: "Recents settings",
    files: "Recent files ({count})",
    folders: "Recent folders ({count})",
    noFiles: "No recent files.",
    noFolders: "No recent folders.",
    emptyTitle: "No recent files yet",
    emptyHint: "Open files or folders in Tervane and they will show up here.",
    missing: "Missing",
    quickLook: "Quick Look {name}",
    showInFolder: "Show in folder",
    remove: "Remove {name} from recents",
    clearTitle: "Clear all recent items?",
    clearBody: "This removes the Recent list. Favorite and Home shortcuts are not affected.",
    clearConfirm: "Clear recents",
    pinToStart: "Pin to Start",
  },
};
