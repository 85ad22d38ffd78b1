// The folder appearance dialog's messages.

export const folderAppearanceMessages = {
  phase14: {
    appearance: {
      description: { one: "Shown for {count} folder in the views and in Get Info.", other: "Shown for {count} folders in the views and in Get Info." },
      color: "Color",
      colorNamed: "Color {value}",
      label: "Label",
      labelPlaceholder: "No label",
      labelTooLong: "Folder labels cannot be longer than 64 characters.",
      icon: "Icon",
      iconNamed: "Icon {value}",
      none: "None",
      save: "Save",
      saving: "Saving…",
      windowsIcon: "Windows folder icon",
      windowsIconHint: "Windows programs show this icon file for the folder (desktop.ini).",
      windowsIconPath: "Icon file",
      windowsIconPlaceholder: "Path to an .ico file",
      windowsIconApply: "Set icon",
      windowsIconRemove: "Remove icon",
      windowsIconApplied: "Windows folder icon set",
      windowsIconRemoved: "Windows folder icon removed",
    },
  },
};
