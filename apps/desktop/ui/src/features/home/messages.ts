// The Home page's messages.

export const homeMessages = {
  homeHub: {
    eyebrow: "Quick access",
    title: "Home",
    subtitle: "Jump back into your folders and recent files.",
    quickAccess: "Quick Access",
    noFavorites: "No pinned items yet — right-click a folder and choose “Pin to Favorites”.",
    locations: "Locations",
    drives: "Drives & devices",
    freeOf: "{free} free of {total}",
    openThisPc: "Open This PC",
    cloud: "Cloud folders",
    noCloud: "No cloud sync folders detected. Add one in Cloud & Network settings.",
    cloudSettings: "Cloud & Network settings",
    folderMissing: "Folder missing",
    recent: "Recent",
    viewAll: "View all recents",
    noRecent: "No recent files yet",
    noRecentHint: "Files you open in Tervane appear here.",
    recentSearches: "Recent searches",
    tags: "Tags",
    storage: "Storage",
    indexing: "Indexing {count} items…",
    indexed: "Indexed {count} items",
    indexSummary: "Search index: {size} · {count} items",
  },
};
