// What the page knows of the platform: capability flags, system appearance, terminals,
// editors and WSL. Every part may fail alone and leaves its empty value.

import { create } from "zustand";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import type { WslStatus } from "../ipc/generated/records";
import type { EditorInfo, PlatformCapabilities, SystemAppearance, TerminalInfo } from "../ipc/types";
import { setSystemAppearance } from "../theme/appearance";

interface PlatformState {
  capabilities: PlatformCapabilities | null;
  appearance: SystemAppearance | null;
  terminals: TerminalInfo[];
  editors: EditorInfo[];
  wsl: WslStatus | null;
  wslLoading: boolean;
  loaded: boolean;
  load: () => Promise<void>;
  refreshAppearance: () => Promise<void>;
  refreshTerminals: () => Promise<void>;
  refreshEditors: () => Promise<void>;
  refreshWsl: () => Promise<void>;
}

export const usePlatformStore = create<PlatformState>((set, get) => ({
  capabilities: null,
  appearance: null,
  terminals: [],
  editors: [],
  wsl: null,
  wslLoading: false,
  loaded: false,
  load: async () => {
    let capabilities: PlatformCapabilities;
    try {
      capabilities = await api.get_platform_capabilities();
    } catch {
      set({ loaded: true });
      return;
    }
    const { refreshAppearance, refreshTerminals, refreshEditors, refreshWsl } = get();
    await Promise.allSettled([refreshAppearance(), refreshTerminals(), refreshEditors(), capabilities.supportsWsl ? refreshWsl() : Promise.resolve()]);
    set({ capabilities, loaded: true });
  },
  refreshAppearance: async () => {
    try {
      const appearance = await api.get_system_appearance();
      setSystemAppearance(appearance);
      set({ appearance });
    } catch (error) {
      console.warn("Could not read system appearance", normalizeError(error).message);
    }
  },
  refreshTerminals: async () => {
    set({ terminals: await api.list_terminals().catch(() => []) });
  },
  refreshEditors: async () => {
    set({ editors: await api.list_editors().catch(() => []) });
  },
  refreshWsl: async () => {
    set({ wslLoading: true });
    try {
      set({ wsl: await api.get_wsl_distros() });
    } catch (error) {
      set({ wsl: { available: false, distros: [], message: normalizeError(error).message, source: "unavailable" } });
    } finally {
      set({ wslLoading: false });
    }
  },
}));
