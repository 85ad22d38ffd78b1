// The item and background menus: messages.

export const menusMessages = {
  browser: {
    menu: {
      openArchive: "Open Archive",
      extractAll: "Extract All…",
      extractHere: "Extract Here",
      // The folder's name ends in the host's separator: a backslash on Windows, "/" elsewhere.
      extractToFolder: "Extract to {name}{separator}",
      extractSelected: "Extract Selected…",
      showArchiveInFolder: "Show in Folder",
      compress: "Compress",
      compressDialog: "Compress…",
      compressToZip: "Compress to ZIP",
      compressTo7z: "Compress to 7z",
      compressToTarGz: "Compress to TAR.GZ",
      compressEmptyFolder: "Folders without files cannot be compressed.",
    },
  },
  developer: {
    copyPathAs: "Copy Path As",
    copyFolderPathAs: "Copy Folder Path As",
    copyAbsolutePath: "Absolute Path",
    copyRelativePath: "Relative Path",
    copyParentFolderPath: "Parent Folder Path",
    copyQuotedPath: "Quoted Path",
    copyUnixPath: "Copy as Unix Path",
    copyQuotedUnixPath: "Quoted Unix Path",
    copyFileUrl: "File URL",
    copyMarkdownLink: "Copy as Markdown Link",
    copyFolderStructure: "Copy Folder Structure",
    copyFolderStructureHint: "Select a single folder to copy its structure.",
    copiedFolderStructure: "Copied folder structure",
  },
  menuExtra: {
    quickLook: "Quick Look",
    duplicate: "Duplicate",
    newFolderWithItems: "New Folder With Items",
    new: "New",
  },
};
