// The title bar, its tabs and the window buttons: messages.

export const tabsMessages = {
  window: {
    minimize: "Minimize",
    maximize: "Maximize",
    restore: "Restore",
    closeWindow: "Close window",
    toggleFullscreen: "Toggle full screen",
  },
  tabs: {
    label: "Tabs",
    newTab: "New Tab",
    closeTab: "Close tab {title}",
    newTabToRight: "New Tab to Right",
    duplicate: "Duplicate Tab",
    close: "Close Tab",
    closeOthers: "Close Other Tabs",
    closeToRight: "Close Tabs to Right",
    moveToNewWindow: "Move Tab to New Window",
    mergeAllWindows: "Merge All Windows into Tabs",
    newWindow: "New Window",
    proxyIconHint: "Drag to pass the folder “{name}” to another window, tab, sidebar location or terminal",
  },
};
