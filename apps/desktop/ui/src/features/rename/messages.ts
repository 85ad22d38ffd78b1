// Renaming and new items: messages.

export const renameMessages = {
  rename: {
    label: "Rename item",
    stillRunning: "The rename is still running. Its outcome will be reported when it ends.",
    errors: {
      empty: "A name is required.",
      invalid: "The name contains characters that are not allowed.",
      invalidWindows: "The name contains characters that are not allowed on Windows.",
      trailing: "Names cannot end with a space or a period on Windows.",
      reserved: "This name is reserved on Windows.",
      tooLong: "The name is too long.",
      exists: "An item with that name already exists here.",
      accessDenied: "You do not have permission to rename this item.",
      failed: "The item could not be renamed.",
    },
    extension: {
      title: "Change the file extension?",
      body: 'Renaming "{from}" to "{to}" changes its extension. Apps may no longer open this file correctly.',
      keep: "Keep Editing",
      change: "Change Extension",
    },
  },
  newMenu: {
    shortcut: "Shortcut / Alias",
    folder: "Folder",
    textDocument: "Text Document",
    templates: "Templates",
    newFolderWithItems: "New Folder With Items",
    newFolderName: "New folder",
    newTextDocumentName: "New Text Document.txt",
    newFolderWithName: "New Folder With Items",
    createFailed: "The item could not be created.",
  },
};
