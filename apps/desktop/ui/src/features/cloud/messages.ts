// The texts of the cloud badges, cards, sidebar group and Settings > Cloud & Network.

export const cloudMessages = {
  cloud: {
    status: {
      onlineOnly: "Online only",
      alwaysAvailable: "Always available",
      available: "Available on this device",
      heading: "Cloud status",
      aria: "Cloud status: {status}",
    },
    hydrating: "Downloading {name} from the cloud…",
    hydratingShort: "Downloading cloud file",
    missingFolder: "Folder missing",
    missingShort: "Missing",
    hide: "Hide from sidebar",
    hideRoot: "Hide {label} from sidebar",
    settings: "Cloud & Network settings",
    actions: { menu: "Cloud provider actions", empty: "No provider actions available for this item" },
  },
  browser: { badges: { cloud: "Cloud-only item" } },
  share: { cloudHeading: "Cloud provider", cloudUnavailable: "No provider share or copy-link action is available for this selection." },
  sidebar: { cloud: "Cloud", noCloudRoots: "No cloud folders" },
  computer: {
    cloud: "Cloud sync folders",
    noCloudRoots: "No cloud sync folders detected. Add a sync folder in Cloud & Network settings.",
  },
  settings: {
    cloud: {
      rootsHeading: "Cloud sync folders",
      rootsCount: "{count} detected/added",
      rootsHint:
        "Detected without signing in to any cloud account. Hide folders from the sidebar and This PC, or add any local sync folder. Missing roots stay listed with a warning so you can hide or remove them.",
      noRoots: "No cloud sync folders detected yet. Install a sync client or add a custom folder below.",
      hidden: "Hidden",
      showRoot: "Show {label} in the sidebar and hubs",
      remove: "Remove",
      removeCustom: "Remove custom cloud folder {label}",
      addCustomHeading: "Add a custom sync folder",
      addCustomHint: "Use any existing local folder managed by a sync client. Duplicate folders are ignored automatically.",
      folderPath: "Folder path",
      folderPathPlaceholder: "C:\\Users\\you\\Sync or ~/Sync",
      labelOptional: "Label (optional)",
      add: "Add folder",
      pathRequired: "Enter the path of an existing sync folder.",
      icloudTitle: "iCloud Drive",
      icloudNote:
        "iCloud Drive appears only if Apple's iCloud for Windows client is installed and exposes a sync root; otherwise no iCloud node is fabricated. iCloud requires Apple's client and an Apple account. Tervane never asks for Apple credentials and uses no Apple frameworks.",
      sidebarHeading: "Sidebar locations",
      showDrives: "Show drives in the sidebar",
      showNetwork: "Show Network in the sidebar",
      showCloud: "Show cloud folders in the sidebar",
      showWsl: "Show Linux (WSL) distributions in the sidebar",
      portableNote:
        "Portable devices / MTP: full in-app device browsing is deferred to Phase 14.07. This PC includes a working fallback to open portable devices and unsupported shell namespaces in the system file manager.",
    },
  },
};
