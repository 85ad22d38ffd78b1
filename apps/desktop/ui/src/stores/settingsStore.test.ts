import { beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { Settings } from "../ipc/types";
import { useNotificationStore } from "./notificationStore";
import { useSettingsStore } from "./settingsStore";

function record(width: number): Settings {
  return {
    appearance: { theme: "dark", accent: "os", density: "compact", fontScale: 1, reducedMotion: "allow" },
    shell: { sidebarWidth: width },
  } as Settings;
}

function widthShown(): unknown {
  return (useSettingsStore.getState().settings?.shell as { sidebarWidth?: number } | undefined)?.sidebarWidth;
}

interface Pending {
  command: string;
  settle: () => void;
}

/** A host whose settings commands answer only when the test settles them, in the order it picks. */
function deferredHost(refused: Set<number> = new Set()): { host: MockHost; pending: Pending[] } {
  const pending: Pending[] = [];
  const host = new MockHost().install();
  host.on("get_app_info", () => ({ name: "Tervane" }));
  for (const command of ["get_settings", "update_settings"]) {
    host.on(command, (args) => {
      const answer = command === "update_settings" ? (args.settings as Settings) : record(100);
      const index = pending.length;
      return new Promise((resolve, reject) =>
        pending.push({
          command,
          settle: () => (refused.has(index) ? reject({ code: "INVALID_INPUT", message: "No." }) : resolve(answer)),
        }),
      );
    });
  }
  return { host, pending };
}

async function settle(pending: Pending[], order: number[]): Promise<void> {
  for (const index of order) {
    pending[index].settle();
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
}

beforeEach(() => {
  useSettingsStore.setState({ settings: null, appInfo: null, status: "idle", saving: false, loadError: null });
  useNotificationStore.getState().clear();
});

describe("settings holder", () => {
  it.each([
    ["in order", [0, 1, 2, 3, 4, 5]],
    ["reversed", [5, 4, 3, 2, 1, 0]],
    ["latest first", [5, 0, 1, 2, 3, 4]],
    ["interleaved", [1, 3, 5, 0, 2, 4]],
  ])("keeps the latest of six updates whose answers arrive %s", async (_name, order) => {
    const { pending } = deferredHost();
    const store = useSettingsStore.getState();
    const answers = [0, 1, 2, 3, 4, 5].map((i) => store.update(record(200 + i)));
    expect(widthShown()).toBe(205);
    expect(useSettingsStore.getState().saving).toBe(true);

    for (const [settled, index] of order.entries()) {
      await settle(pending, [index]);
      expect(widthShown()).toBe(205);
      expect(useSettingsStore.getState().saving).toBe(settled < order.length - 1);
    }
    expect(await Promise.all(answers)).toEqual([true, true, true, true, true, true]);
  });

  it("shows no older reading that arrives after an update was sent", async () => {
    const { pending } = deferredHost();
    const store = useSettingsStore.getState();
    const refreshed = store.refresh();
    const updated = store.update(record(300));
    await settle(pending, [0]);
    expect(widthShown()).toBe(300);
    await settle(pending, [1]);
    await Promise.all([refreshed, updated]);
    expect(widthShown()).toBe(300);
  });

  it.each([
    ["answered before", [0, 1], 200],
    ["answered after", [1, 0], 200],
  ])("puts back what the back end holds when the latest update is refused, the earlier one %s", async (_name, order, shown) => {
    const { pending } = deferredHost(new Set([2]));
    await (async () => {
      const loading = useSettingsStore.getState().load();
      await settle(pending, [0]);
      await loading;
    })();
    expect(widthShown()).toBe(100);

    const store = useSettingsStore.getState();
    const first = store.update(record(200));
    const second = store.update(record(210));
    await settle(
      pending,
      order.map((i) => i + 1),
    );
    expect(await first).toBe(true);
    expect(await second).toBe(false);
    expect(widthShown()).toBe(shown);
    expect(useSettingsStore.getState().saving).toBe(false);
    expect(useNotificationStore.getState().notifications).toHaveLength(1);
  });
});
