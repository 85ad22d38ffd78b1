// The details pane's own texts.

export const detailsMessages = {
  detailsPane: {
    empty: "Select an item to see its details.",
    many: "{count} items selected",
  },
};
