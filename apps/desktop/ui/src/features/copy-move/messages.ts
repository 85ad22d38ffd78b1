// The folder chooser's and the copy-to and move-to dialog's messages.

export const copyMoveMessages = {
  phase14: {
    copyMove: {
      description: { one: "Choose the folder for {count} item.", other: "Choose the folder for {count} items." },
      copy: "Copy",
      move: "Move",
      destinationRequired: "Choose a destination folder.",
    },
  },
  folderChooser: {
    path: "Folder",
    pathPlaceholder: "Path to a folder",
    folders: "Folders",
    recent: "Recent folders",
    noRecent: "No recent folders yet.",
    home: "Home",
    choose: "Choose…",
    chooseFor: "Choose a folder for {label}",
    chooseFolder: "Choose folder",
  },
};
