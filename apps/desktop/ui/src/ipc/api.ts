// The API object: one method per command, named as the command in camelCase. Methods pack
// their positional parameters under the command's argument keys; a parameter left out is sent
// as null, never omitted.

import { isInsideShell } from "../bridge/host";
import { IpcError } from "./errors";
import { invokeCommand, invokeUnreported } from "./invoke";
import { listDirectoryStream } from "./listing";
import type { FrontendErrorReport } from "./reporting";
import type { CreateLinkRequest, LinkInfo, LinkTargetEntry, LocationRef } from "./generated/records";
import type { WindowSession } from "./sessionTypes";
import type {
  AppInfo,
  BrowserBootstrap,
  ChildFolder,
  LaunchRequest,
  RecentItem,
  DiagnosticsExport,
  EditorInfo,
  FavoriteItem,
  PlatformCapabilities,
  Settings,
  SettingsExport,
  SystemAppearance,
  TaggedItem,
  TerminalInfo,
  WslStatus,
} from "./types";
import type { ClipboardPayload, NewItemTemplate } from "./transferTypes";

export const api = {
  // Settings, application information, diagnostics, links, logs and the error log.
  getSettings: () => invokeCommand<Settings>("get_settings"),
  updateSettings: (settings: Settings) => invokeCommand<Settings>("update_settings", { settings }),
  resetSettings: (section?: string | null) => invokeCommand<Settings>("reset_settings", { section: section ?? null }),
  getAppInfo: () => invokeCommand<AppInfo>("get_app_info"),
  exportSettings: () => invokeCommand<SettingsExport>("export_settings", { path: null }),
  importSettings: () => invokeCommand<Settings>("import_settings", { path: null }),
  exportDiagnostics: () => invokeCommand<DiagnosticsExport>("export_diagnostics_command"),
  openExternalUrl: (url: string) => invokeCommand<null>("open_external_url", { url }),
  openLogsFolder: () => invokeCommand<null>("open_logs_folder"),
  logFrontendError: (report: FrontendErrorReport) => invokeCommand<null>("log_frontend_error", { report }),

  // Windows.
  closeWindowSession: () => invokeCommand<null>("close_window_session"),
  syncWindowTheme: (dark: boolean, highContrast: boolean) => invokeCommand<null>("sync_window_theme", { dark, highContrast }),

  // Windows and launch requests.
  takeCliRequest: () => invokeUnreported<LaunchRequest | null>("take_cli_request"),
  saveWindowSession: (windowLabel: string, session: WindowSession) => invokeCommand<null>("save_window_session", { windowLabel, session }),
  mergeAllWindows: (keepLabel: string) => invokeCommand<WindowSession>("merge_all_windows", { keepLabel }),
  createTervaneWindow: (location?: LocationRef | null) => invokeCommand<string>("create_tervane_window", { location: location ?? null }),

  // Browsing: bootstrap, locations, streams and watching.
  getBrowserBootstrap: (windowLabel: string) => invokeUnreported<BrowserBootstrap>("get_browser_bootstrap", { windowLabel }),
  resolvePathInput: (input: string) => invokeCommand<LocationRef>("resolve_path_input", { input }),
  listChildFolders: (path: string, showHidden: boolean) => invokeCommand<ChildFolder[]>("list_child_folders", { path, showHidden }),
  localParentLocation: (location: LocationRef) => invokeCommand<LocationRef | null>("local_parent_location", { location }),
  openItem: (path: string) => invokeCommand<null>("open_item", { path }),
  getRecents: () => invokeCommand<RecentItem[]>("get_recents"),
  setFavorites: (items: FavoriteItem[]) => invokeCommand<FavoriteItem[]>("set_favorites", { items }),
  recordRecent: (kind: string, path: string, name: string) => invokeUnreported<RecentItem[]>("record_recent", { kind, path, name }),
  listDirectoryStream,
  cancelStream: (requestId: string) => invokeUnreported<boolean>("cancel_stream", { requestId }),
  setWatchedPaths: async (windowLabel: string, paths: string[]): Promise<void> => {
    if (!isInsideShell()) return;
    try {
      await invokeUnreported<null>("set_watched_paths", { windowLabel, paths });
    } catch (error) {
      console.error("set_watched_paths failed", error instanceof IpcError ? error.envelope : error);
    }
  },

  // Per-folder view memory; failures are silent by design.
  getViewMemory: (provider: string, path: string) => invokeUnreported<Record<string, unknown> | null>("get_view_memory", { provider, path }),
  saveViewMemory: (provider: string, path: string, prefs: unknown) => invokeUnreported<null>("save_view_memory", { provider, path, prefs }),
  removeViewMemory: (provider: string, path: string) => invokeUnreported<null>("remove_view_memory", { provider, path }),
  resetAllViewMemory: () => invokeCommand<null>("reset_all_view_memory"),

  // Tags.
  listTaggedItems: (tagId: string) => invokeCommand<TaggedItem[]>("list_tagged_items", { tagId }),

  // Folder sizes: bytes per path, null where no size could be had.
  calculateFolderSizes: (requestId: string, paths: string[]) => invokeUnreported<Record<string, number | null>>("calculate_folder_sizes", { requestId, paths }),

  // Links: browsing for a target, reading, creating, retargeting and opening shortcuts.
  listLinkTargets: (directory: string) => invokeCommand<LinkTargetEntry[]>("list_link_targets", { directory }),
  resolveLink: (path: string) => invokeCommand<LinkInfo>("resolve_link", { path }),
  createLink: (request: CreateLinkRequest) => invokeCommand<LinkInfo>("create_link", { request }),
  updateLinkTarget: (path: string, target: string) => invokeCommand<LinkInfo>("update_link_target", { path, target }),
  openLinkTarget: (path: string) => invokeCommand<LinkInfo>("open_link_target", { path }),
  openShortcutLocation: (path: string) => invokeCommand<null>("open_shortcut_location", { path }),

  // Operations.

  // Platform.
  getPlatformCapabilities: () => invokeCommand<PlatformCapabilities>("get_platform_capabilities"),
  getSystemAppearance: () => invokeCommand<SystemAppearance>("get_system_appearance"),
  listTerminals: () => invokeCommand<TerminalInfo[]>("list_terminals"),
  listEditors: () => invokeCommand<EditorInfo[]>("list_editors"),

  // Templates, the clipboard, drags out of the window and volumes.
  listNewTemplates: () => invokeCommand<NewItemTemplate[]>("list_new_templates"),
  getClipboardFiles: () => invokeUnreported<ClipboardPayload>("get_clipboard_files"),
  setClipboardFiles: (payload: ClipboardPayload) => invokeCommand<null>("set_clipboard_files", { payload }),
  startDragOut: (paths: string[], allowMove: boolean) => invokeCommand<string>("start_drag_out", { paths, allowMove }),
  getVolumeKey: (path: string) => invokeUnreported<string>("get_volume_key", { path }),

  // Search index.
  addIndexLocation: (path: string) => invokeCommand<unknown>("add_index_location", { path }),

  // Drives, network, cloud and WSL.
  getWslDistros: () => invokeCommand<WslStatus>("get_wsl_distros"),
};
