// Open With: messages.

export const openWithMessages = {
  openWith: {
    title: "Open With",
    description: 'Choose an application to open "{name}".',
    noApps: "No registered applications were found for this file type.",
    defaultApp: "Default",
    other: "Other…",
    programPlaceholder: "Path to an executable program",
    open: "Open",
  },
  browser: {
    menuExtra: {
      openWith: "Open With",
      chooseApp: "Choose Another App…",
    },
  },
};
