// Dragging and dropping: messages.

export const dndMessages = {
  drop: {
    noSources: "Nothing to drop",
    invalidTarget: "This item cannot be dropped here",
    smartFolder: "Items cannot be moved into a Smart Folder",
    favoritesFoldersOnly: "Only folders can be pinned to Favorites",
    tabNeedsFolder: "Drop a folder onto a tab to open it in a new tab",
    intoItself: "A folder cannot be moved into itself",
    alreadyHere: "The item is already in this folder",
    copyTo: "Copy to {name}",
    moveTo: "Move to {name}",
    linkIn: "Create shortcut in {name}",
    cannotDrop: "Cannot drop here",
    noTarget: "Drag to a folder, sidebar location, breadcrumb or tab",
    thisFolder: "this folder",
    springCount: "{count} opened",
    openedInTab: "Opened folder in a new tab",
    shortcutFailed: "Could not create the shortcut",
    shortcutCreated: "Shortcut created",
    shortcutsCreated: { one: "{count} shortcut created", other: "{count} shortcuts created" },
    movedOut: { one: "Moved {count} item to another app", other: "Moved {count} items to another app" },
    draggedOut: { one: "Dragged {count} item to another app", other: "Dragged {count} items to another app" },
    dragOutFailed: "Could not start dragging out of the app",
  },
};
