// Which window-level dialog or overlay is open and with what input, which region has focus,
// and the counters that ask components to take focus. The dialogs are mounted once at the foot
// of the shell and render when their field is set, so each exists at most once per window.

import { create } from "zustand";

type DevView = "shell" | "harness" | "spike";
const DEV_VIEWS: readonly DevView[] = ["shell", "harness", "spike"];

type AdvancedActionKind = "image" | "pdf" | "media";
export type CopyMoveMode = "copy" | "move";
type NetworkDialogMode = "connect" | "map";

interface AdvancedAction {
  kind: AdvancedActionKind;
  paths: string[];
}

interface CopyMoveRequest {
  paths: string[];
  mode: CopyMoveMode;
}

interface NetworkDialogRequest {
  mode: NetworkDialogMode;
  uri?: string;
}

/** The smart folder editor's input; its fields belong to the editor. */
type SmartFolderEditorInput = Record<string, unknown>;

const DEFAULT_HELP_TAB = "shortcuts";
const DEFAULT_POWER_TOOLS_TAB = "duplicates";
const DEFAULT_REGION = "content";

interface UiFields {
  devView: DevView;
  settingsOpen: boolean;
  settingsSection: string | null;
  viewOptionsOpen: boolean;
  toolbarCustomizeOpen: boolean;
  helpOpen: boolean;
  helpTab: string;
  activeRegion: string;
  addressEditing: boolean;
  addressEditNonce: number;
  commandPaletteOpen: boolean;
  batchRenamePaths: string[] | null;
  powerToolsOpen: boolean;
  powerToolsTab: string;
  advancedAction: AdvancedAction | null;
  folderAppearancePaths: string[] | null;
  copyMoveTo: CopyMoveRequest | null;
  tagEditorPaths: string[] | null;
  getInfoPaths: string[] | null;
  openWithPath: string | null;
  smartFolderEditor: SmartFolderEditorInput | null;
  searchFocusNonce: number;
  drivePropertiesId: string | null;
  networkDialog: NetworkDialogRequest | null;
}

interface UiOperations {
  openSettings: (section?: string | null) => void;
  closeSettings: () => void;
  openViewOptions: () => void;
  closeViewOptions: () => void;
  openToolbarCustomize: () => void;
  closeToolbarCustomize: () => void;
  openHelp: (tab?: string) => void;
  closeHelp: () => void;
  openCommandPalette: () => void;
  closeCommandPalette: () => void;
  openBatchRename: (paths: readonly string[]) => void;
  closeBatchRename: () => void;
  openPowerTools: (tab?: string) => void;
  closePowerTools: () => void;
  openAdvancedAction: (kind: AdvancedActionKind, paths: readonly string[]) => void;
  closeAdvancedAction: () => void;
  openFolderAppearance: (paths: readonly string[]) => void;
  closeFolderAppearance: () => void;
  openCopyMoveTo: (paths: readonly string[], mode: CopyMoveMode) => void;
  closeCopyMoveTo: () => void;
  openSmartFolderEditor: (input?: SmartFolderEditorInput | null) => void;
  closeSmartFolderEditor: () => void;
  openTagEditor: (paths: readonly string[]) => void;
  closeTagEditor: () => void;
  openGetInfo: (paths: readonly string[]) => void;
  closeGetInfo: () => void;
  openOpenWith: (path: string) => void;
  closeOpenWith: () => void;
  openDriveProperties: (id: string) => void;
  closeDriveProperties: () => void;
  openNetworkDialog: (mode?: NetworkDialogMode | null, uri?: string) => void;
  closeNetworkDialog: () => void;
  focusSearch: () => void;
  beginAddressEdit: () => void;
  endAddressEdit: () => void;
  setActiveRegion: (region: string) => void;
  setDevView: (view: DevView) => void;
}

type UiState = UiFields & UiOperations;

/** The view the page address asks for with ?view=, the browser for anything else. */
export function devViewFromAddress(search: string): DevView {
  const asked = new URLSearchParams(search).get("view");
  return DEV_VIEWS.find((view) => view === asked) ?? "shell";
}

export function initialUiFields(search: string): UiFields {
  return {
    devView: devViewFromAddress(search),
    settingsOpen: false,
    settingsSection: null,
    viewOptionsOpen: false,
    toolbarCustomizeOpen: false,
    helpOpen: false,
    helpTab: DEFAULT_HELP_TAB,
    activeRegion: DEFAULT_REGION,
    addressEditing: false,
    addressEditNonce: 0,
    commandPaletteOpen: false,
    batchRenamePaths: null,
    powerToolsOpen: false,
    powerToolsTab: DEFAULT_POWER_TOOLS_TAB,
    advancedAction: null,
    folderAppearancePaths: null,
    copyMoveTo: null,
    tagEditorPaths: null,
    getInfoPaths: null,
    openWithPath: null,
    smartFolderEditor: null,
    searchFocusNonce: 0,
    drivePropertiesId: null,
    networkDialog: null,
  };
}

// Lists are copied so that a caller changing its selection later does not change an open dialog.
const copy = (paths: readonly string[]) => [...paths];

export const useUiStore = create<UiState>((set) => ({
  ...initialUiFields(typeof window === "undefined" ? "" : window.location.search),
  openSettings: (section) => set({ settingsOpen: true, settingsSection: section ?? null }),
  closeSettings: () => set({ settingsOpen: false, settingsSection: null }),
  openViewOptions: () => set({ viewOptionsOpen: true }),
  closeViewOptions: () => set({ viewOptionsOpen: false }),
  openToolbarCustomize: () => set({ toolbarCustomizeOpen: true }),
  closeToolbarCustomize: () => set({ toolbarCustomizeOpen: false }),
  openHelp: (tab) => set({ helpOpen: true, helpTab: tab ?? DEFAULT_HELP_TAB }),
  closeHelp: () => set({ helpOpen: false }),
  openCommandPalette: () => set({ commandPaletteOpen: true }),
  closeCommandPalette: () => set({ commandPaletteOpen: false }),
  openBatchRename: (paths) => set({ batchRenamePaths: copy(paths) }),
  closeBatchRename: () => set({ batchRenamePaths: null }),
  openPowerTools: (tab) => set((state) => ({ powerToolsOpen: true, powerToolsTab: tab ?? state.powerToolsTab })),
  closePowerTools: () => set({ powerToolsOpen: false }),
  openAdvancedAction: (kind, paths) => set({ advancedAction: { kind, paths: copy(paths) } }),
  closeAdvancedAction: () => set({ advancedAction: null }),
  openFolderAppearance: (paths) => set({ folderAppearancePaths: copy(paths) }),
  closeFolderAppearance: () => set({ folderAppearancePaths: null }),
  openCopyMoveTo: (paths, mode) => set({ copyMoveTo: { paths: copy(paths), mode } }),
  closeCopyMoveTo: () => set({ copyMoveTo: null }),
  openSmartFolderEditor: (input) => set({ smartFolderEditor: structuredClone(input ?? {}) }),
  closeSmartFolderEditor: () => set({ smartFolderEditor: null }),
  openTagEditor: (paths) => set({ tagEditorPaths: copy(paths) }),
  closeTagEditor: () => set({ tagEditorPaths: null }),
  openGetInfo: (paths) => set({ getInfoPaths: copy(paths) }),
  closeGetInfo: () => set({ getInfoPaths: null }),
  openOpenWith: (path) => set({ openWithPath: path }),
  closeOpenWith: () => set({ openWithPath: null }),
  openDriveProperties: (id) => set({ drivePropertiesId: id }),
  closeDriveProperties: () => set({ drivePropertiesId: null }),
  openNetworkDialog: (mode, uri) => set({ networkDialog: uri === undefined ? { mode: mode ?? "connect" } : { mode: mode ?? "connect", uri } }),
  closeNetworkDialog: () => set({ networkDialog: null }),
  focusSearch: () => set((state) => ({ searchFocusNonce: state.searchFocusNonce + 1 })),
  beginAddressEdit: () => set((state) => ({ addressEditing: true, addressEditNonce: state.addressEditNonce + 1 })),
  endAddressEdit: () => set({ addressEditing: false }),
  setActiveRegion: (region) => set({ activeRegion: region }),
  setDevView: (view) => set({ devView: view }),
}));
