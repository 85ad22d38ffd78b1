import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import type { CloudFileStatus, CloudRoot, ComputerOverview } from "../ipc/generated/records";
import type { NetworkDiscoveryResult } from "../ipc/generated/records";
import { cloudStatusPaths } from "../features/cloud/CloudStatusFeed";
import { testEntry } from "../model/testEntry";
import { badgeTextKey, containingRoot, resetProvidersStore, statusRequestPaths, useProvidersStore } from ".";

const store = () => useProvidersStore.getState();

const root = (id: string, path: string, fields: Partial<CloudRoot> = {}): CloudRoot => ({
  id,
  provider: "nextcloud",
  label: id,
  path,
  kind: "sync",
  icon: "nextcloud",
  exists: true,
  hidden: false,
  source: "detected",
  ...fields,
});

const overview = (roots: CloudRoot[]): ComputerOverview => ({
  title: "Computer",
  platform: "linux",
  folders: [],
  drives: [],
  cloudRoots: roots,
  portableDevices: { deferred: true, fallbackLabel: "", items: [] } as unknown as ComputerOverview["portableDevices"],
});

const found = (name: string): NetworkDiscoveryResult => ({
  available: true,
  resources: [{ id: name, name, path: `\\\\${name}`, kind: "server", isContainer: true }],
  source: "wnet",
});

/** A promise and the function that settles it, for answers that arrive when the test says. */
function later<T>() {
  let settle!: (value: T) => void;
  const promise = new Promise<T>((resolve) => (settle = resolve));
  return { promise, settle };
}

let host: MockHost;
beforeEach(() => {
  resetProvidersStore();
  host = new MockHost().install();
});
afterEach(() => MockHost.uninstall());

describe("the providers store", () => {
  it("initializes once for two callers and keeps hidden roots beside the overview's visible ones", async () => {
    const hidden = root("b", "/srv/b", { hidden: true });
    host
      .on("get_computer_overview", () => overview([root("a", "/srv/a")]))
      .on("get_cloud_roots", () => [root("a", "/srv/a"), hidden])
      .on("get_recent_servers", () => [{ uri: "smb://nas", label: "nas", lastUsedMs: 1 }]);
    await Promise.all([store().initialize(), store().initialize()]);
    expect(host.callsOf("get_computer_overview")).toHaveLength(1);
    expect(store().cloudRoots.map((item) => item.id)).toEqual(["a", "b"]);
    expect(store().overview?.cloudRoots.map((item) => item.id)).toEqual(["a"]);
    expect(store().recentServers).toHaveLength(1);
    // A reloaded overview does not replace the full list with its visible part.
    await store().loadOverview();
    expect(store().cloudRoots.map((item) => item.id)).toEqual(["a", "b"]);
  });

  it("keeps the error shown through a silent load until one succeeds", async () => {
    host.fail("get_computer_overview", { code: "INTERNAL", message: "broken", retryable: false });
    await store().loadOverview();
    expect(store().overviewError).toBe("broken");
    const answer = later<ComputerOverview>();
    host.on("get_computer_overview", () => answer.promise);
    const silent = store().loadOverview(true);
    expect(store().overviewLoading).toBe(false);
    expect(store().overviewError).toBe("broken");
    answer.settle(overview([]));
    await silent;
    expect(store().overviewError).toBeNull();
  });

  it("reuses a discovery, runs again after a cancel, and drops the cancelled run's late answer", async () => {
    const first = later<NetworkDiscoveryResult>();
    host.on("discover_network", () => first.promise);
    const running = store().discoverNetwork();
    store().cancelNetworkDiscovery();
    expect(store().networkDiscovery?.source).toBe("cancelled");
    host.on("discover_network", () => found("second"));
    await store().discoverNetwork();
    first.settle(found("first"));
    await running;
    expect(store().networkDiscovery?.resources[0].name).toBe("second");
    await store().discoverNetwork();
    expect(host.callsOf("discover_network").map((call) => call.args)).toEqual([
      { requestId: "net-1", server: null },
      { requestId: "net-3", server: null },
    ]);
    await store().discoverNetwork(true);
    expect(host.callsOf("discover_network")).toHaveLength(3);
  });

  it("turns a failed discovery into an unavailable result", async () => {
    host.fail("discover_network", { code: "INTERNAL", message: "no bus", retryable: false });
    await store().discoverNetwork();
    expect(store().networkDiscovery).toEqual({ available: false, resources: [], message: "no bus", source: "unavailable" });
  });

  it("asks a server again only while its last answer was unavailable", async () => {
    let answer: NetworkDiscoveryResult = { available: false, resources: [], message: "timed out", source: "timeout" };
    host.on("discover_network", () => answer);
    await store().discoverServer("\\\\nas");
    answer = found("share");
    await store().discoverServer("\\\\nas");
    await store().discoverServer("\\\\nas");
    expect(host.callsOf("discover_network")).toHaveLength(2);
    expect(host.callsOf("discover_network")[0].args).toEqual({ requestId: null, server: "\\\\nas" });
  });

  it("sends each status path once, no blanks, at most 3000, and merges answers path by path", async () => {
    expect(statusRequestPaths(["/a", " ", "", "/a", "/b"])).toEqual(["/a", "/b"]);
    expect(statusRequestPaths(Array.from({ length: 3500 }, (_, index) => `/f${index}`))).toHaveLength(3000);
    const status = (path: string): CloudFileStatus => ({ path, cloud: true, onlineOnly: false, alwaysKeep: false, availability: "available", attributes: [] });
    host.on("get_cloud_file_status", (args) => Object.fromEntries((args.paths as string[]).map((path) => [path, status(path)])));
    await store().loadCloudStatuses(["/a", "/b"]);
    await store().loadCloudStatuses(["/c", "  "]);
    await store().loadCloudStatuses(["", " "]);
    expect(Object.keys(store().cloudStatus).sort()).toEqual(["/a", "/b", "/c"]);
    expect(host.callsOf("get_cloud_file_status").map((call) => call.args.paths)).toEqual([["/a", "/b"], ["/c"]]);
  });

  it("marks a path downloading once and unmarks it", () => {
    store().markHydrating("/a", true);
    store().markHydrating("/a", true);
    store().markHydrating("  ", true);
    expect(store().hydratingPaths).toEqual(["/a"]);
    store().markHydrating("/a", false);
    expect(store().hydratingPaths).toEqual([]);
  });
});

describe("cloud rules", () => {
  it("finds the longest containing root, Windows paths without case and with either separator", () => {
    const roots = [root("outer", "/home/u/Sync"), root("inner", "/home/u/Sync/Work"), root("blank", "")];
    const cases: [string, string | undefined][] = [
      ["/home/u/Sync/Work/a.txt", "inner"],
      ["/home/u/Sync/b.txt", "outer"],
      ["/home/u/Sync", "outer"],
      ["/home/u/SyncOther/c", undefined],
      ["/home/u/sync/b.txt", undefined],
    ];
    for (const [path, id] of cases) expect(containingRoot(path, roots, "linux")?.id, path).toBe(id);
    const windows = [root("one", "C:\\Users\\u\\OneDrive\\")];
    expect(containingRoot("c:/users/U/onedrive/doc.txt", windows, "windows")?.id).toBe("one");
  });

  it("chooses the badge text", () => {
    const status = (fields: Partial<CloudFileStatus>): CloudFileStatus => ({
      path: "/a",
      cloud: true,
      onlineOnly: false,
      alwaysKeep: false,
      availability: "unknown",
      attributes: [],
      ...fields,
    });
    const cases: [Partial<CloudFileStatus>, ReturnType<typeof badgeTextKey>][] = [
      [{ cloud: false, onlineOnly: true }, null],
      [{ onlineOnly: true, alwaysKeep: true }, { key: "cloud.status.onlineOnly" }],
      [{ alwaysKeep: true }, { key: "cloud.status.alwaysAvailable" }],
      [{ availability: "available", label: "Synced" }, { key: "cloud.status.available" }],
      [{ label: "Syncing" }, { text: "Syncing" }],
      [{}, { key: "cloud.status.available" }],
    ];
    for (const [fields, expected] of cases) expect(badgeTextKey(status(fields)), JSON.stringify(fields)).toEqual(expected);
  });

  it("asks about the first 2000 files inside a root, never folders or missing items", () => {
    const inside = Array.from({ length: 2500 }, (_, index) => testEntry(`f${index}`, { id: `/s/f${index}` }));
    const entries = [
      testEntry("dir", { id: "/s/dir", kind: "folder" }),
      testEntry("gone", { id: "/s/gone", missing: true }),
      testEntry("x", { id: "/elsewhere/x" }),
      ...inside,
    ];
    const paths = cloudStatusPaths({ entries }, [root("s", "/s")], "linux");
    expect(paths).toHaveLength(2000);
    expect(paths[0]).toBe("/s/f0");
  });
});
