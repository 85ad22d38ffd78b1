// The sidebar's folder tree: messages.

export const sidebarMessages = {
  sidebarTree: {
    label: "Folder tree",
  },
};
