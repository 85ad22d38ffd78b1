// A complete settings record at the back end's defaults, and a host that answers the settings
// commands from it, for the tests of the dialog and the first-run setup.

import { MockHost } from "../../bridge/mockHost";
import type { AppInfo, Settings } from "../../ipc/generated/records";
import { useSettingsStore } from "../../stores/settingsStore";
import { TOOLBAR_ITEM_IDS } from "../../model/toolbarItems";

export function defaultSettings(): Settings {
  return {
    schemaVersion: 1,
    general: {
      defaultLocation: "home",
      newTabLocation: "home",
      newWindowLocation: "home",
      openFoldersInTabs: true,
      restoreSession: true,
      singleInstance: true,
      keyboardPreset: "windows",
      singleClickOpen: false,
      springLoadedFolders: true,
      springLoadDelayMs: 600,
      confirmTrash: true,
      confirmEmptyTrash: true,
      confirmPermanentDelete: true,
      trashAutoPurgeDays: 30,
      openWithChooserUnknown: true,
      onboardingCompleted: false,
    },
    appearance: { theme: "system", accent: "os", density: "comfortable", fontScale: 1, reducedMotion: "system", toolbarLabels: "auto" },
    sidebar: {
      showFavorites: true,
      showRecents: true,
      showHome: true,
      showGallery: true,
      showLocations: true,
      showTags: true,
      showSmartFolders: true,
      showTrash: true,
      navigationTree: true,
      autoExpandCurrent: true,
      pathBarEnabled: false,
      showWsl: true,
      showDrives: true,
      showNetwork: true,
      showCloud: true,
      showStatusBar: true,
      showTabBar: true,
      sectionOrder: ["favorites", "quick", "locations", "tags", "smartFolders", "trash", "bookmarks"],
    },
    views: {
      defaultView: "details",
      keepFoldersOnTop: true,
      showHidden: false,
      showProtectedOsFiles: false,
      showExtensions: true,
      warnExtensionChange: true,
      showCheckboxes: false,
      showItemInfo: false,
      showIconPreviews: true,
      alwaysShowIcons: false,
      showThumbnailOverlay: true,
      defaultIconSize: "medium",
      defaultTextSize: "medium",
      defaultGridSpacing: "normal",
      relativeDates: true,
      calculateFolderSizes: false,
      showSyncNotifications: true,
    },
    preview: {
      quickLookEnabled: true,
      slideshowIntervalMs: 3000,
      autoplayVideos: false,
      officeBuiltinExtraction: true,
      officeLibreofficeAdapter: false,
      libreofficePath: "",
      thumbnailCacheLimitMb: 512,
    },
    search: {
      defaultScope: "current-and-subfolders",
      indexedLocations: [],
      contentIndexing: false,
      exclusionPatterns: ["$RECYCLE.BIN", "System Volume Information", "node_modules", ".git"],
      keepRecentSearches: true,
      indexLocationsEnabled: true,
      batteryAware: false,
    },
    recents: { trackRecentFiles: true },
    operations: { backgroundNotifications: false, osNotifications: false, preserveTimestamps: true, verifyCopy: false },
    tags: { portableSync: false },
    integrations: {
      shellVerbsEnabled: true,
      defaultFileManager: false,
      terminalOverride: "",
      taskbarProgress: true,
      jumpList: true,
      flashTaskbarOnCompletion: false,
    },
    nearbyTransfer: { discoverable: false, deviceName: "", saveTo: "downloads", allowedDevices: [], deviceId: "" },
    actions: { confirmExternalActions: true, customActions: [] },
    advanced: { logLevel: "info", redactPaths: false, debugOverlay: false },
    updates: { channel: "stable", autoCheck: true, autoDownload: true, updateChecksEnabled: true, repository: "tervane/tervane", lastCheckedMs: null },
    shell: {
      sidebarWidth: 260,
      sidebarCollapsed: false,
      previewPaneWidth: 320,
      detailsPaneWidth: 300,
      previewPaneOpen: false,
      detailsPaneOpen: false,
      activeView: "details",
      toolbarItems: [...TOOLBAR_ITEM_IDS],
    },
    extras: { iconTheme: "system", keybindings: [], workspaces: [], bookmarks: [], viewPresets: [] },
  };
}

const testAppInfo = (firstRun: boolean) => ({ name: "Tervane", version: "1.3.2", firstRun }) as AppInfo;

/**
 * A host whose update_settings keeps and answers what it is sent (or refuses it while `refuse`
 * holds a failure), and whose reset_settings answers the defaults; the holder starts with
 * `settings`.
 */
export function settingsHost(settings: Settings, options: { firstRun?: boolean } = {}) {
  const state = { stored: structuredClone(settings), refuse: null as unknown };
  const host = new MockHost()
    .install()
    .on("get_settings", () => structuredClone(state.stored))
    .on("update_settings", (args) => {
      if (state.refuse) throw state.refuse;
      state.stored = structuredClone(args.settings as Settings);
      return structuredClone(state.stored);
    })
    .on("reset_settings", () => (state.stored = defaultSettings()));
  useSettingsStore.setState({
    settings: structuredClone(settings),
    appInfo: testAppInfo(options.firstRun ?? false),
    status: "ready",
    saving: false,
    loadError: null,
  });
  return { host, state };
}

/** The settings record of the latest update sent. */
export function lastUpdate(host: MockHost): Settings | undefined {
  return host.callsOf("update_settings").at(-1)?.args.settings as Settings | undefined;
}
