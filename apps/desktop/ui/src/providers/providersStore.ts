// The window's providers store: what the back end said about drives, the Computer overview,
// cloud sync folders, saved servers and the network neighbourhood, with the actions that reload
// them. One per window, shared by the sidebar, the hub pages and the settings panels.

import { create } from "zustand";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import type { CloudFileStatus, CloudRoot, ComputerOverview, DriveInfo, RecentServer } from "../ipc/generated/records";
import type { NetworkConnection, NetworkConnectionRequest, NetworkDiscoveryResult } from "../ipc/generated/records";
import { notices } from "../services/notices";
import { statusRequestPaths, visibleRoots } from "./cloudRules";

export type DriveAction = "mount" | "eject" | "unmount";

interface ProvidersState {
  initialized: boolean;
  overview: ComputerOverview | null;
  drives: DriveInfo[];
  overviewLoading: boolean;
  overviewError: string | null;
  cloudRoots: CloudRoot[];
  recentServers: RecentServer[];
  networkDiscovery: NetworkDiscoveryResult | null;
  networkLoading: boolean;
  networkCancelled: boolean;
  serverDiscoveries: Record<string, NetworkDiscoveryResult>;
  serverLoading: Record<string, boolean>;
  cloudStatus: Record<string, CloudFileStatus>;
  hydratingPaths: string[];

  initialize: () => Promise<void>;
  loadOverview: (silent?: boolean) => Promise<void>;
  refreshDrives: () => Promise<void>;
  driveAction: (drive: DriveInfo, action: DriveAction) => Promise<boolean>;
  mountDiscImage: (path: string) => Promise<void>;
  loadRecentServers: () => Promise<void>;
  setRecentServers: (servers: RecentServer[]) => void;
  discoverNetwork: (force?: boolean) => Promise<void>;
  cancelNetworkDiscovery: () => void;
  discoverServer: (path: string, force?: boolean) => Promise<void>;
  connectNetwork: (request: NetworkConnectionRequest) => Promise<NetworkConnection>;
  refreshCloudRoots: () => Promise<void>;
  setCloudRoots: (roots: CloudRoot[]) => void;
  hideCloudRoot: (id: string, hidden: boolean) => Promise<void>;
  removeCustomCloudRoot: (id: string) => Promise<void>;
  addCustomCloudRoot: (path: string, label: string | null) => Promise<boolean>;
  loadCloudStatuses: (paths: readonly string[]) => Promise<void>;
  markHydrating: (path: string, on: boolean) => void;
}

const showError = (error: unknown) => notices.getState().pushError(normalizeError(error));

const unavailable = (message: string | undefined, source: string): NetworkDiscoveryResult => ({
  available: false,
  resources: [],
  ...(message === undefined ? {} : { message }),
  source,
});

// Tells the running neighbourhood discovery's answer from one a cancel or a newer run made stale.
let discoveryGeneration = 0;

type Initial = Omit<ProvidersState, { [K in keyof ProvidersState]: ProvidersState[K] extends (...args: never[]) => unknown ? K : never }[keyof ProvidersState]>;

const INITIAL: Initial = {
  initialized: false,
  overview: null,
  drives: [],
  overviewLoading: false,
  overviewError: null,
  cloudRoots: [],
  recentServers: [],
  networkDiscovery: null,
  networkLoading: false,
  networkCancelled: false,
  serverDiscoveries: {},
  serverLoading: {},
  cloudStatus: {},
  hydratingPaths: [],
};

export const useProvidersStore = create<ProvidersState>((set, get) => {
  /** A command's root list replaces the store's, and the overview shows its visible part. */
  const takeRoots = (roots: CloudRoot[]) =>
    set((state) => ({ cloudRoots: roots, overview: state.overview ? { ...state.overview, cloudRoots: visibleRoots(roots) } : null }));

  const rootCommand = async (call: () => Promise<CloudRoot[]>): Promise<boolean> => {
    try {
      takeRoots(await call());
      return true;
    } catch (error) {
      showError(error);
      return false;
    }
  };

  return {
    ...INITIAL,

    initialize: async () => {
      if (get().initialized) return;
      set({ initialized: true, overviewLoading: true });
      const [overview, roots, servers] = await Promise.allSettled([api.get_computer_overview(), api.get_cloud_roots(), api.get_recent_servers()]);
      if (overview.status === "fulfilled") set({ overview: overview.value, drives: overview.value.drives, overviewError: null });
      else set({ overviewError: normalizeError(overview.reason).message });
      if (roots.status === "fulfilled") takeRoots(roots.value);
      if (servers.status === "fulfilled") set({ recentServers: servers.value });
      set({ overviewLoading: false });
    },

    loadOverview: async (silent = false) => {
      if (!silent) set({ overviewLoading: true, overviewError: null });
      try {
        const overview = await api.get_computer_overview();
        set((state) => ({
          overview: state.cloudRoots.length ? { ...overview, cloudRoots: visibleRoots(state.cloudRoots) } : overview,
          drives: overview.drives,
          overviewLoading: false,
          overviewError: null,
          cloudRoots: state.cloudRoots.length ? state.cloudRoots : overview.cloudRoots,
        }));
      } catch (error) {
        set({ overviewLoading: false, overviewError: normalizeError(error).message });
      }
    },

    refreshDrives: async () => {
      try {
        const drives = await api.list_drives();
        set((state) => ({ drives, overview: state.overview ? { ...state.overview, drives } : null }));
      } catch {
        // The last list stays.
      }
    },

    driveAction: async (drive, action) => {
      try {
        if (action === "mount") await api.mount_drive({ id: drive.id });
        else if (action === "eject") await api.eject_drive({ id: drive.id });
        else await api.unmount_drive({ id: drive.id });
      } catch (error) {
        showError(error);
        return false;
      }
      await get().loadOverview(true);
      return true;
    },

    mountDiscImage: async (path) => {
      await api.mount_disk_image({ path });
      await get().loadOverview(true);
    },

    loadRecentServers: async () => {
      try {
        set({ recentServers: await api.get_recent_servers() });
      } catch {
        // The last list stays.
      }
    },

    setRecentServers: (servers) => set({ recentServers: servers }),

    discoverNetwork: async (force = false) => {
      const { networkLoading, networkDiscovery } = get();
      if (networkLoading) return;
      if (!force && networkDiscovery && networkDiscovery.source !== "cancelled") return;
      discoveryGeneration += 1;
      const generation = discoveryGeneration;
      set({ networkLoading: true, networkCancelled: false });
      let result: NetworkDiscoveryResult;
      try {
        result = await api.discover_network({ requestId: `net-${generation}`, server: null });
      } catch (error) {
        result = unavailable(normalizeError(error).message, "unavailable");
      }
      if (generation !== discoveryGeneration) return;
      set({ networkDiscovery: result, networkLoading: false });
    },

    cancelNetworkDiscovery: () => {
      // The back end is not told: its answer is simply dropped when it comes.
      discoveryGeneration += 1;
      set({ networkLoading: false, networkCancelled: true, networkDiscovery: unavailable(undefined, "cancelled") });
    },

    discoverServer: async (path, force = false) => {
      const { serverLoading, serverDiscoveries } = get();
      if (!force && (serverLoading[path] || serverDiscoveries[path]?.available)) return;
      set((state) => ({ serverLoading: { ...state.serverLoading, [path]: true } }));
      let result: NetworkDiscoveryResult;
      try {
        result = await api.discover_network({ requestId: null, server: path });
      } catch (error) {
        result = unavailable(normalizeError(error).message, "unavailable");
      }
      set((state) => ({
        serverDiscoveries: { ...state.serverDiscoveries, [path]: result },
        serverLoading: { ...state.serverLoading, [path]: false },
      }));
    },

    connectNetwork: async (request) => {
      try {
        return await api.connect_network({ request });
      } finally {
        await Promise.all([get().loadOverview(true), get().loadRecentServers()]);
      }
    },

    refreshCloudRoots: async () => {
      try {
        takeRoots(await api.get_cloud_roots());
      } catch {
        // The last list stays.
      }
    },

    setCloudRoots: takeRoots,

    hideCloudRoot: async (id, hidden) => void (await rootCommand(() => api.hide_cloud_root({ id, hidden }))),

    removeCustomCloudRoot: async (id) => void (await rootCommand(() => api.remove_custom_cloud_root({ id }))),

    addCustomCloudRoot: (path, label) => rootCommand(() => api.add_custom_cloud_root({ path, label })),

    loadCloudStatuses: async (paths) => {
      const asked = statusRequestPaths(paths);
      if (!asked.length) return;
      try {
        const answer = await api.get_cloud_file_status({ paths: asked });
        // Merged path by path: an overlapping request never drops what another brought.
        set((state) => ({ cloudStatus: { ...state.cloudStatus, ...answer } }));
      } catch {
        // Statuses keep what they had.
      }
    },

    markHydrating: (path, on) => {
      if (!path.trim()) return;
      const present = get().hydratingPaths.includes(path);
      if (on && !present) set((state) => ({ hydratingPaths: [...state.hydratingPaths, path] }));
      if (!on && present) set((state) => ({ hydratingPaths: state.hydratingPaths.filter((item) => item !== path) }));
    },
  };
});

/** Back to the first state, for tests that need a fresh window. */
export function resetProvidersStore(): void {
  discoveryGeneration = 0;
  useProvidersStore.setState(INITIAL);
}
