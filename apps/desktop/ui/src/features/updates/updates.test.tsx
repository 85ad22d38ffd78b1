import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { addMessages } from "../../i18n/translate";
import type { AvailableUpdate, DownloadedUpdate, UpdateCheckResult } from "../../ipc/generated/records";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { defaultSettings, settingsHost } from "../settings/testSettings";
import { updatesMessages } from "./messages";
import { isAcceptedRepository } from "./updateRules";
import { UpdateDialog } from "./UpdateDialog";
import { UpdatesSection } from "./UpdatesSection";
import { useUpdatesStore } from "./updatesStore";

addMessages(updatesMessages);

const ASSET = {
  name: "tervane_amd64.deb",
  url: "https://github.com/o/n/releases/download/v1.4.0/tervane_amd64.deb",
  sizeBytes: 2048,
  sha256: "a".repeat(64),
  kind: "deb" as const,
  recommended: true,
};

function update(patch: Partial<AvailableUpdate> = {}): AvailableUpdate {
  return {
    version: "1.4.0",
    tag: "v1.4.0",
    name: "Tervane 1.4.0",
    notes: "Faster.",
    releaseUrl: "https://github.com/o/n/releases/tag/v1.4.0",
    publishedAt: null,
    prerelease: false,
    asset: ASSET,
    assets: [ASSET],
    ...patch,
  };
}

function answer(found: AvailableUpdate | null): UpdateCheckResult {
  return { status: found ? "update_available" : "up_to_date", currentVersion: "1.3.2", channel: "stable", repository: "o/n", checkedAtMs: 5, update: found };
}

const DOWNLOADED: DownloadedUpdate = {
  path: "/d/updates/1.4.0/tervane_amd64.deb",
  version: "1.4.0",
  fileName: "tervane_amd64.deb",
  bytes: 2048,
  sha256: "a".repeat(64),
  digestVerified: true,
};

const shownInFolder: string[] = [];

function setUp(updates: Partial<ReturnType<typeof defaultSettings>["updates"]> = {}, packaged = false, installs = true) {
  const settings = defaultSettings();
  settings.updates = { ...settings.updates, repository: "o/n", autoDownload: false, ...updates };
  const { host } = settingsHost(settings);
  const appInfo = useSettingsStore.getState().appInfo;
  if (appInfo) useSettingsStore.setState({ appInfo: { ...appInfo, packaged } });
  const { settings: held, appInfo: info } = useSettingsStore.getState();
  useUpdatesStore.getState().follow({ settings: held, appInfo: info, installs, showInFolder: (path) => void shownInFolder.push(path) });
  return host;
}

const toastTitles = () => useNotificationStore.getState().notifications.map((n) => n.title);

beforeEach(() => {
  shownInFolder.length = 0;
  useUpdatesStore.getState().reset();
  useNotificationStore.getState().clear();
});

describe("the updates store", () => {
  it("moves through its phases for each answer of a check", async () => {
    const host = setUp();
    const answers: (UpdateCheckResult | "unreachable")[] = [
      { ...answer(null), status: "not_configured", repository: "" },
      answer(null),
      "unreachable",
      answer(update()),
    ];
    host.on("check_for_update", () => {
      const next = answers.shift();
      if (next === "unreachable") throw { code: "NETWORK_UNAVAILABLE", message: "Could not reach GitHub for updates.", retryable: true };
      return next;
    });
    const phases: string[] = [];
    for (let i = 0; i < 4; i += 1) {
      await useUpdatesStore.getState().check({ manual: true });
      phases.push(useUpdatesStore.getState().phase);
    }
    expect(phases).toEqual(["not-configured", "up-to-date", "error", "available"]);
    expect(useUpdatesStore.getState().popupOpen).toBe(true);
    expect(toastTitles()).toEqual(["Tervane 1.4.0 is available"]);
    expect(host.callsOf("download_update")).toHaveLength(0);
  });

  it("ignores a second check while one runs and makes none with update checks off", async () => {
    const host = setUp();
    let release: (value: UpdateCheckResult) => void = () => undefined;
    host.on("check_for_update", () => new Promise<UpdateCheckResult>((resolve) => (release = resolve)));
    const first = useUpdatesStore.getState().check({ manual: true });
    await useUpdatesStore.getState().check({ manual: true });
    release(answer(null));
    await first;
    expect(host.callsOf("check_for_update")).toHaveLength(1);

    setUp({ updateChecksEnabled: false });
    await useUpdatesStore.getState().check({ manual: true });
    expect(useUpdatesStore.getState().phase).toBe("not-configured");
    expect(toastTitles()).toContain("Update checks are turned off");
  });

  it("downloads automatically, then installs when Update now was asked for during the download", async () => {
    const host = setUp({ autoDownload: true });
    let finish: (value: DownloadedUpdate) => void = () => undefined;
    host.on("check_for_update", () => answer(update()));
    host.on("download_update", () => new Promise<DownloadedUpdate>((resolve) => (finish = resolve)));
    host.fail("install_update", { code: "PROVIDER_UNSUPPORTED", message: "This update package type cannot be installed on Linux.", retryable: false });
    await useUpdatesStore.getState().check();
    expect(useUpdatesStore.getState().phase).toBe("downloading");
    await useUpdatesStore.getState().updateAndInstall();
    expect(useUpdatesStore.getState().installWhenReady).toBe(true);
    expect(host.callsOf("download_update")).toHaveLength(1);
    useUpdatesStore.getState().handleProgress({ received: 1024, total: 2048, percent: 50, fileName: "tervane_amd64.deb", phase: "downloading" });
    expect(useUpdatesStore.getState().progress?.percent).toBe(50);
    await act(async () => finish(DOWNLOADED));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(host.callsOf("install_update")[0]?.args).toEqual({ path: DOWNLOADED.path });
    expect(useUpdatesStore.getState().phase).toBe("error");
    expect(toastTitles()).toEqual(["Could not launch the update installer"]);
  });

  it("clears the install mark when the download fails, and a packaged copy goes to the Store", async () => {
    const host = setUp();
    host.on("check_for_update", () => answer(update()));
    host.fail("download_update", { code: "INTERNAL", message: "The downloaded update failed its integrity check and was discarded.", retryable: false });
    await useUpdatesStore.getState().check();
    await useUpdatesStore.getState().updateAndInstall();
    expect(useUpdatesStore.getState()).toMatchObject({ phase: "error", installWhenReady: false });
    expect(toastTitles()).toEqual(["Update download failed"]);

    const store = setUp({ autoDownload: true }, true);
    store.on("check_for_update", () => answer(update()));
    store.fail("open_store_updates", { code: "PROVIDER_UNSUPPORTED", message: "Store updates are not supported on this platform.", retryable: false });
    useUpdatesStore.getState().reset();
    await useUpdatesStore.getState().check();
    await useUpdatesStore.getState().downloadUpdate();
    expect(store.callsOf("download_update")).toHaveLength(0);
    expect(store.callsOf("open_store_updates")).toHaveLength(1);
  });
});

describe("where the platform installs nothing", () => {
  it("downloads and verifies, shows the package's path, and never offers or asks for an install", async () => {
    const host = setUp({}, false, false);
    host.on("check_for_update", () => answer(update()));
    host.on("download_update", () => DOWNLOADED);
    await useUpdatesStore.getState().check();
    renderInPage(
      <>
        <UpdateDialog />
        <UpdatesSection />
      </>,
    );
    const dialog = screen.getByRole("dialog");
    expect(dialog.textContent).toContain("Tervane does not install updates on this platform");
    expect(screen.queryByRole("button", { name: "Update now", hidden: true })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Download & verify" })));
    expect(host.callsOf("download_update")).toHaveLength(1);
    expect(useUpdatesStore.getState().phase).toBe("ready");

    for (const control of ["Install & restart", "Update now", "Download & verify"])
      expect(screen.queryByRole("button", { name: control, hidden: true })).toBeNull();
    expect(screen.getAllByTestId("downloaded-package").map((shown) => shown.textContent)).toEqual([
      expect.stringContaining(DOWNLOADED.path),
      expect.stringContaining(DOWNLOADED.path),
    ]);
    const [toast] = useNotificationStore.getState().notifications;
    expect(toast).toMatchObject({ title: "Update 1.4.0 is downloaded and verified", tone: "success", detail: DOWNLOADED.path });
    expect(toast.actions?.map((action) => action.label)).toEqual(["Show in Folder", "Copy path", "What's new"]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Show in Folder" }));
    expect(shownInFolder).toEqual([DOWNLOADED.path]);

    // The dialog's main path and a direct install both leave the package alone.
    await useUpdatesStore.getState().updateAndInstall();
    await useUpdatesStore.getState().installUpdate();
    expect(shownInFolder).toEqual([DOWNLOADED.path, DOWNLOADED.path]);
    expect(host.callsOf("install_update")).toHaveLength(0);
    expect(useNotificationStore.getState().notifications.filter((n) => n.tone === "danger")).toEqual([]);
  });
});

describe("the update dialog", () => {
  it("shows the asset, disables Update now without one, and keeps What's new", async () => {
    const host = setUp();
    host.on("check_for_update", () => answer(update({ asset: null, assets: [] })));
    await useUpdatesStore.getState().check();
    renderInPage(<UpdateDialog />);
    expect((screen.getByRole("button", { name: "Update now" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "What's new" }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByText("Faster.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(useUpdatesStore.getState().popupOpen).toBe(false);
  });

  it("draws the bar at 15 percent while the total is unknown", async () => {
    const host = setUp();
    host.on("check_for_update", () => answer(update()));
    host.on("download_update", () => new Promise(() => undefined));
    await useUpdatesStore.getState().check();
    void useUpdatesStore.getState().downloadUpdate();
    useUpdatesStore.getState().handleProgress({ received: 10, total: null, percent: null, fileName: "tervane_amd64.deb", phase: "downloading" });
    renderInPage(<UpdateDialog />);
    expect((screen.getByRole("progressbar").firstElementChild as HTMLElement).style.width).toBe("15%");
    expect(screen.getByText("Downloading update…")).toBeTruthy();
  });
});

describe("the repository rule", () => {
  it("accepts blank or owner/name only", () => {
    const cases: [string, boolean][] = [
      ["", true],
      ["   ", true],
      ["o/n", true],
      ["a.b/c_d-e", true],
      [" o/n", false],
      ["o/n/x", false],
      ["./n", false],
      ["o/..", false],
      ["o/ü", false],
      ["o", false],
    ];
    for (const [value, accepted] of cases) expect(isAcceptedRepository(value), value).toBe(accepted);
  });
});
