// The window's update state: the current check, download and installation, the dialog that
// opens when an update is found, and the one update toast at a time. A packaged copy never
// downloads installers: every download path sends it to the Store instead. Where the platform
// installs nothing, a download ends with the verified package shown, and nothing installs.

import { create } from "zustand";
import { formatBytes } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError, type ErrorRecord } from "../../ipc/errors";
import type { AppInfo, DownloadedUpdate, Settings, UpdateCheckResult } from "../../ipc/generated/records";
import { copyPathText } from "../../services/copyPathText";
import { notices, type NotificationRequest } from "../../services/notices";
import { assetSize } from "./updateRules";

type UpdatePhase = "idle" | "checking" | "not-configured" | "up-to-date" | "available" | "downloading" | "ready" | "installing" | "error";

/** The payload of update-download-progress. */
export interface UpdateDownloadProgress {
  received: number;
  total: number | null;
  percent: number | null;
  fileName: string;
  phase: "downloading" | "verifying" | "ready";
}

export const UPDATE_PROGRESS_EVENT = "update-download-progress";

interface UpdatesFields {
  phase: UpdatePhase;
  result: UpdateCheckResult | null;
  error: ErrorRecord | null;
  progress: UpdateDownloadProgress | null;
  downloadResult: DownloadedUpdate | null;
  manualCheck: boolean;
  popupOpen: boolean;
  installWhenReady: boolean;
}

/** What the window has loaded, which the operations read; the window hands it in as it changes. */
interface UpdatesContext {
  settings: Settings | null;
  appInfo: AppInfo | null;
  /** Whether the platform hands a downloaded package to the system to install. */
  installs: boolean;
  /** Shows a downloaded package in its folder. */
  showInFolder: (path: string) => void;
}

interface UpdatesState extends UpdatesFields {
  context: UpdatesContext;
  follow: (context: UpdatesContext) => void;
  check: (options?: { manual?: boolean }) => Promise<UpdateCheckResult | null | undefined>;
  downloadUpdate: () => Promise<void>;
  installUpdate: () => Promise<void>;
  updateAndInstall: () => Promise<void>;
  dismissPopup: () => void;
  openReleaseNotes: () => Promise<void>;
  openStore: () => Promise<void>;
  handleProgress: (progress: UpdateDownloadProgress) => void;
  reset: () => void;
}

const INITIAL: UpdatesFields = {
  phase: "idle",
  result: null,
  error: null,
  progress: null,
  downloadResult: null,
  manualCheck: false,
  popupOpen: false,
  installWhenReady: false,
};

const BUSY: readonly UpdatePhase[] = ["checking", "downloading", "installing"];

// The one update toast shown; a new one replaces it.
let shownToast: string | null = null;

function showToast(request: NotificationRequest): void {
  if (shownToast) notices.getState().dismiss(shownToast);
  shownToast = notices.getState().push({ ...request, force: true });
}

function dismissToast(): void {
  if (shownToast) notices.getState().dismiss(shownToast);
  shownToast = null;
}

function errorToast(title: string, error: ErrorRecord, durationMs: number, actions?: NotificationRequest["actions"]): void {
  showToast({
    title,
    description: translate("updates.toast.errorBody", { message: error.message, code: error.code }),
    detail: error.detail,
    tone: "danger",
    durationMs,
    actions,
  });
}

export const useUpdatesStore = create<UpdatesState>((set, get) => {
  const packaged = (): boolean => get().context.appInfo?.packaged === true;
  const installs = (): boolean => get().context.installs;
  // Made when shown, so that the label is read once the messages are in.
  const whatsNew = () => ({ label: translate("updates.actions.whatsNew"), run: () => void get().openReleaseNotes() });
  const packageActions = (path: string) => [
    { label: translate("updates.actions.showInFolder"), run: () => get().context.showInFolder(path) },
    { label: translate("updates.actions.copyPath"), run: () => void copyPathText(path) },
  ];

  function availabilityToast(result: UpdateCheckResult, autoDownload: boolean): void {
    const update = result.update;
    if (!update) return;
    const title = translate("updates.toast.available", { version: update.version });
    const asset = update.asset;
    if (packaged()) {
      showToast({
        title,
        description: translate("updates.toast.storeBody"),
        tone: "info",
        durationMs: 0,
        actions: [{ label: translate("updates.actions.openStore"), run: () => void get().openStore() }, whatsNew()],
      });
    } else if (autoDownload && asset) {
      const size = asset.sizeBytes > 0 ? formatBytes(asset.sizeBytes) : "";
      showToast({
        title,
        description: translate("updates.toast.downloadingInBackground", { name: asset.name, size }),
        tone: "info",
        durationMs: 0,
        actions: [whatsNew()],
      });
    } else if (asset) {
      showToast({
        title,
        description: translate("updates.toast.assetLine", { name: asset.name, size: assetSize(asset.sizeBytes) }),
        tone: "info",
        durationMs: 0,
        actions: [{ label: translate("updates.actions.download"), run: () => void get().downloadUpdate() }, whatsNew()],
      });
    } else {
      showToast({ title, description: translate("updates.toast.noInstaller", { name: update.name }), tone: "info", durationMs: 0, actions: [whatsNew()] });
    }
  }

  return {
    ...INITIAL,
    context: { settings: null, appInfo: null, installs: false, showInFolder: () => undefined },
    follow: (context) => set({ context }),

    check: async ({ manual = false } = {}) => {
      if (BUSY.includes(get().phase)) return get().result;
      const { settings, appInfo } = get().context;
      if (!settings || !appInfo) return undefined;
      if (!settings.updates.updateChecksEnabled) {
        set({ phase: "not-configured", manualCheck: manual });
        if (manual)
          showToast({
            title: translate("updates.toast.turnedOffTitle"),
            description: translate("updates.toast.turnedOffBody"),
            tone: "warning",
            durationMs: 6000,
          });
        return get().result;
      }
      set({ phase: "checking", manualCheck: manual, error: null });
      let result: UpdateCheckResult;
      try {
        result = await api.check_for_update();
      } catch (failure) {
        const error = normalizeError(failure);
        set({ phase: "error", error });
        if (manual) errorToast(translate("updates.toast.checkFailedTitle"), error, 10_000);
        return null;
      }
      set({ result });
      if (result.status === "not_configured") {
        set({ phase: "not-configured" });
        if (manual)
          showToast({
            title: translate("updates.toast.notConfiguredTitle"),
            description: translate("updates.toast.notConfiguredBody"),
            tone: "info",
            durationMs: 7000,
          });
      } else if (!result.update) {
        set({ phase: "up-to-date" });
        if (manual)
          showToast({
            title: translate("updates.toast.upToDateTitle"),
            description: translate("updates.toast.upToDateBody", { version: result.currentVersion }),
            tone: "success",
            durationMs: 5000,
          });
      } else {
        const autoDownload = settings.updates.autoDownload && !packaged();
        set({ phase: "available", popupOpen: true, installWhenReady: false });
        availabilityToast(result, autoDownload);
        if (autoDownload) void get().downloadUpdate();
      }
      return result;
    },

    downloadUpdate: async () => {
      const update = get().result?.update;
      if (!update) return;
      if (packaged()) return get().openStore();
      if (get().phase === "downloading" || get().phase === "installing") return;
      set({ phase: "downloading", error: null, progress: null, downloadResult: null });
      let downloaded: DownloadedUpdate;
      try {
        downloaded = await api.download_update();
      } catch (failure) {
        const error = normalizeError(failure);
        set({ phase: "error", error, installWhenReady: false });
        errorToast(translate("updates.toast.downloadFailedTitle"), error, 12_000, [
          { label: translate("updates.actions.retryDownload"), run: () => void get().downloadUpdate() },
          whatsNew(),
        ]);
        return;
      }
      set({
        phase: "ready",
        downloadResult: downloaded,
        progress: { received: downloaded.bytes, total: downloaded.bytes, percent: 100, fileName: downloaded.fileName, phase: "ready" },
      });
      if (!installs()) {
        showToast({
          title: translate("updates.toast.downloadedTitle", { version: update.version }),
          description: translate("updates.toast.downloadedBody", { fileName: downloaded.fileName, size: assetSize(downloaded.bytes) }),
          detail: downloaded.path,
          tone: "success",
          durationMs: 0,
          actions: [...packageActions(downloaded.path), whatsNew()],
        });
        return;
      }
      showToast({
        title: translate("updates.toast.readyTitle", { version: update.version }),
        description: translate("updates.toast.readyBody", { fileName: downloaded.fileName, size: assetSize(downloaded.bytes) }),
        tone: "success",
        durationMs: 0,
        actions: [{ label: translate("updates.actions.installRestart"), run: () => void get().installUpdate() }, whatsNew()],
      });
      if (get().installWhenReady) {
        set({ installWhenReady: false });
        await get().installUpdate();
      }
    },

    installUpdate: async () => {
      const downloaded = get().downloadResult;
      // The platform would only refuse: the package stays for the user to install.
      if (!downloaded || !installs()) return;
      set({ phase: "installing" });
      try {
        await api.install_update({ path: downloaded.path });
      } catch (failure) {
        const error = normalizeError(failure);
        set({ phase: "error", error });
        errorToast(translate("updates.toast.launchFailedTitle"), error, 12_000);
        return;
      }
      showToast({
        title: translate("updates.toast.launchedTitle"),
        description: translate(packaged() ? "updates.toast.launchedStore" : "updates.toast.launchedInstaller"),
        tone: "info",
        durationMs: 8000,
      });
      set({ phase: "ready", popupOpen: false });
    },

    updateAndInstall: async () => {
      if (!get().result?.update) return;
      if (packaged()) return get().openStore();
      const { phase, downloadResult } = get();
      if (phase === "installing") return;
      if (!installs()) {
        // Download and verify only; a finished download is shown, not installed.
        if (phase === "ready" && downloadResult) return get().context.showInFolder(downloadResult.path);
        if (phase !== "downloading") await get().downloadUpdate();
        return;
      }
      if (phase === "ready" && downloadResult) return get().installUpdate();
      set({ installWhenReady: true });
      if (phase !== "downloading") await get().downloadUpdate();
    },

    dismissPopup: () => set({ popupOpen: false }),

    openReleaseNotes: async () => {
      const url = get().result?.update?.releaseUrl;
      if (!url) {
        showToast({ title: translate("updates.toast.noReleasePage"), tone: "info", durationMs: 5000 });
        return;
      }
      try {
        await api.open_external_url({ url });
      } catch (failure) {
        notices.getState().pushError(normalizeError(failure), translate("updates.toast.checkFailedTitle"));
      }
    },

    openStore: async () => {
      try {
        await api.open_store_updates();
      } catch (failure) {
        notices.getState().pushError(normalizeError(failure));
        return;
      }
      const update = get().result?.update;
      if (update)
        showToast({
          title: translate("updates.toast.available", { version: update.version }),
          description: translate("updates.toast.storeBody"),
          tone: "info",
          durationMs: 8000,
        });
    },

    handleProgress: (progress) => set({ progress }),

    reset: () => {
      dismissToast();
      set(INITIAL);
    },
  };
});
