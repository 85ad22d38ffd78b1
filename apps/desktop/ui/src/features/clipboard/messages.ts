// The clipboard: messages.

export const clipboardMessages = {
  clipboard: {
    copied: { one: "Copied {count} item", other: "Copied {count} items" },
    cut: { one: "Cut {count} item", other: "Cut {count} items" },
    updateFailed: "Could not update the clipboard",
    copiedName: "Copied name",
    copiedNames: { one: "Copied {count} name", other: "Copied {count} names" },
  },
};
