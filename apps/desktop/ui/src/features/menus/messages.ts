// The item and background menus: messages.

export const menusMessages = {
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
