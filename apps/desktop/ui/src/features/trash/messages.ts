// The Trash tab's messages.

export const trashMessages = {
  trash: {
    label: "Trash items",
    restore: "Restore",
    restoreAll: "Restore All",
    deleteImmediately: "Delete Immediately",
    empty: "Empty Trash",
    unreadableCount: "{count} unreadable",
    emptyTitle: "Trash is empty",
    emptyDescription: "Items you move to Trash appear here until you restore or permanently delete them.",
    columns: {
      name: "Name",
      originalLocation: "Original location",
      dateDeleted: "Date deleted",
      size: "Size",
      kind: "Kind",
    },
    kindFolder: "Folder",
    kindFile: "File",
    unknownLocation: "Unknown location",
    selectedCount: "{count} selected",
    deleteConfirmTitle: "Delete permanently?",
    deleteConfirmBody: {
      one: "Permanently delete {count} item from Trash? This cannot be undone.",
      other: "Permanently delete {count} items from Trash? This cannot be undone.",
    },
    emptyConfirmTitle: "Empty Trash?",
    emptyConfirmBody: {
      one: "Permanently delete all {count} item in Trash? This cannot be undone.",
      other: "Permanently delete all {count} items in Trash? This cannot be undone.",
    },
  },
};
