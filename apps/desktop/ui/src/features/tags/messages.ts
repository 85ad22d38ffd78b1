// The sidebar's Tags section's, the tag editor's and the item menu's Tags submenu's messages.

export const tagMessages = {
  browser: { menuExtra: { tags: "Tags", noTags: "No tags yet", editTags: "Edit Tags…" } },
  tags: {
    noTags: "No tags yet. Create one below.",
    editTitle: "Edit Tags",
    deleteTag: "Delete tag",
    allTags: "All Tagged Items",
    manage: "Manage Tags…",
    editor: {
      manageTitle: "Manage Tags",
      manageDescription: "Create tags, change their names and colors, or delete them.",
      forOne: "Tags of “{name}”",
      forMany: { one: "Tags of {count} item", other: "Tags of {count} items" },
      count: { one: "{count} item", other: "{count} items" },
      name: "Name",
      color: "Color",
      colorOf: "Color of {name}",
      nameOf: "Name of {name}",
      newName: "New tag name",
      newColor: "New tag color",
      create: "Add tag",
      createAndApply: "Add and apply",
      delete: "Delete {name}",
      confirmDelete: "Delete “{name}”? It is taken off every item that carries it.",
      confirm: "Delete",
      done: "Done",
    },
  },
};
