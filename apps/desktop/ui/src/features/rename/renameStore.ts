// The window's one rename session, its extension confirmation and the new-item templates. What
// opens, commits and ends a session is in renameFlow.ts, which works on the tabs as well.

import { create } from "zustand";
import { api } from "../../ipc/api";
import type { NewItemTemplate } from "../../ipc/transferTypes";

export type RenameDirection = "next" | "prev" | null;

export interface RenameSession {
  tabId: string;
  entryId: string;
  sourcePath: string;
  initialName: string;
  isNew: boolean;
  isFolder: boolean;
  error: string | null;
  busy: boolean;
  /** The path the create job reported; only that path is removed when a new item's rename is cancelled. */
  createdPath: string | null;
}

interface PendingExtensionChange {
  name: string;
  direction: RenameDirection;
}

interface RenameState {
  session: RenameSession | null;
  confirm: PendingExtensionChange | null;
  templates: NewItemTemplate[] | null;

  dismissExtensionConfirm: () => void;
  setSessionError: (text: string | null) => void;
  loadTemplates: () => Promise<NewItemTemplate[]>;
  /** Forgets the list and reads it again, for a New menu that opens. */
  reloadTemplates: () => Promise<NewItemTemplate[]>;
}

export const useRenameStore = create<RenameState>((set, get) => ({
  session: null,
  confirm: null,
  templates: null,

  dismissExtensionConfirm: () => set({ confirm: null }),
  setSessionError: (text) => {
    const session = get().session;
    if (session) set({ session: { ...session, error: text } });
  },
  loadTemplates: async () => {
    const loaded = get().templates;
    if (loaded) return loaded;
    let templates: NewItemTemplate[];
    try {
      templates = await api.list_new_templates();
    } catch {
      templates = [];
    }
    set({ templates });
    return templates;
  },
  reloadTemplates: () => {
    set({ templates: null });
    return get().loadTemplates();
  },
}));
