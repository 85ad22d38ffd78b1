// The window's link actions and the slots of its four link dialogs: opening a link entry,
// revealing a link's target, making shortcuts from the selection, the clipboard or the
// new-shortcut dialog, and mending, removing or following a link that needs a question first.

import { create } from "zustand";
import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LinkInfo } from "../../ipc/generated/records";
import { localLocation } from "../../model/locations";
import { parentPath, pathsEqual } from "../../model/paths";
import { notices } from "../../services/notices";
import { linkNeighbours } from "./neighbours";
import { announceCreated, refreshLocalTabs, refreshRecents, selectNewPaths, selectionTab, showInTab, tabOf, waitForPaths, windowPlatform } from "./tabSteps";

export interface BrokenLinkSlot {
  path: string;
  name: string;
  loop: boolean;
  item: LinkInfo;
  error: string | null;
  busy: boolean;
}

interface ExternalLinkSlot {
  path: string;
  name: string;
  url: string;
  error: string | null;
  busy: boolean;
}

export interface NewShortcutSlot {
  directory: string;
  tabId: string | null;
  error: string | null;
  busy: boolean;
}

interface AliasInArchiveSlot {
  tabId: string;
  archivePath: string;
  entryInner: string;
  entryName: string;
}

/** What the actions read of a listing entry: its path and its name. */
export interface LinkEntry {
  id: string;
  name: string;
}

interface LinkState {
  brokenLink: BrokenLinkSlot | null;
  externalLink: ExternalLinkSlot | null;
  newShortcut: NewShortcutSlot | null;
  aliasInArchive: AliasInArchiveSlot | null;

  openLinkEntry: (tabId: string, entry: LinkEntry) => Promise<void>;
  showOriginal: (tabId: string | null, entry: LinkEntry) => Promise<void>;
  makeAlias: (tabId: string | null, paths: readonly string[], mode?: string) => Promise<string[]>;
  pasteShortcut: (tabId: string, folder: string | null) => Promise<boolean>;
  openNewShortcut: (directory: string, tabId: string | null) => void;
  closeNewShortcut: () => void;
  createNewShortcut: (folder: string, tabId: string | null, target: string, name: string, mode?: string) => Promise<LinkInfo | null>;
  openBrokenLink: (path: string, name: string, loop: boolean, item: LinkInfo) => void;
  closeBrokenLink: () => void;
  updateBrokenTarget: (target: string) => Promise<boolean>;
  deleteBrokenLink: () => Promise<void>;
  openExternalLink: (path: string, name: string, url: string) => void;
  closeExternalLink: () => void;
  confirmExternalLink: () => Promise<void>;
  openAliasInArchive: (tabId: string, archivePath: string, entryInner: string, entryName: string) => void;
  closeAliasInArchive: () => void;
}

const errorNotice = (error: unknown, title: string) => notices.getState().pushError(normalizeError(error), title);
const messageOf = (error: unknown) => normalizeError(error).message;
const isBroken = (info: LinkInfo) => info.loopDetected || info.broken;

/**
 * Follows a link to the folder that holds its target and selects the target there, in `tabId`
 * or the active tab. A broken link goes to `onBroken`; a web link asks first; any other answer
 * without a file or folder target does nothing.
 */
export async function revealOriginal(tabId: string | null, path: string, name: string, onBroken: (info: LinkInfo) => void): Promise<void> {
  const info = await api.resolve_link({ path });
  if (isBroken(info)) return onBroken(info);
  if (info.targetKind === "url" && info.target) return useLinkStore.getState().openExternalLink(path, name, info.target);
  if ((info.targetKind !== "file" && info.targetKind !== "folder") || !info.target) return;
  const parent = await api.local_parent_location({ location: { provider: "local", path: info.target, display: info.target } });
  if (parent) await showInTab(tabId, parent, info.target);
}

/** One link per request, in order; the first failure is reported once the rest are made. */
async function createLinks(requests: readonly { directory: string; target: string }[], mode: string): Promise<string[]> {
  const made: string[] = [];
  let failure: unknown = null;
  for (const { directory, target } of requests) {
    try {
      made.push((await api.create_link({ request: { directory, target, mode, name: null } })).path);
    } catch (error) {
      failure ??= error;
    }
  }
  if (failure) errorNotice(failure, translate("links.failed"));
  return made;
}

export const useLinkStore = create<LinkState>((set, get) => {
  const patchBroken = (patch: Partial<BrokenLinkSlot>) => set((state) => (state.brokenLink ? { brokenLink: { ...state.brokenLink, ...patch } } : {}));
  const patchExternal = (patch: Partial<ExternalLinkSlot>) => set((state) => (state.externalLink ? { externalLink: { ...state.externalLink, ...patch } } : {}));
  const patchNew = (patch: Partial<NewShortcutSlot>) => set((state) => (state.newShortcut ? { newShortcut: { ...state.newShortcut, ...patch } } : {}));
  const openBroken = (entry: LinkEntry) => (info: LinkInfo) => get().openBrokenLink(entry.id, entry.name, info.loopDetected, info);

  return {
    brokenLink: null,
    externalLink: null,
    newShortcut: null,
    aliasInArchive: null,

    openLinkEntry: async (tabId, entry) => {
      try {
        const info = await api.resolve_link({ path: entry.id });
        if (isBroken(info)) return openBroken(entry)(info);
        if (info.targetKind === "folder" && info.target) return await showInTab(tabId, localLocation(info.target));
        if (info.targetKind === "url" && info.target) return get().openExternalLink(entry.id, entry.name, info.target);
        if (info.targetKind === "file") {
          await api.open_link_target({ path: entry.id });
          await refreshRecents();
        }
      } catch (error) {
        errorNotice(error, translate("browser.errors.openFailed"));
      }
    },

    showOriginal: async (tabId, entry) => {
      try {
        await revealOriginal(tabId, entry.id, entry.name, openBroken(entry));
      } catch (error) {
        errorNotice(error, translate("browser.errors.openFailed"));
      }
    },

    makeAlias: async (tabId, paths, mode = "default") => {
      const requests = paths.map((path) => ({ directory: parentPath(path, windowPlatform()), target: path })).filter((request) => request.directory);
      const made = await createLinks(requests, mode);
      if (made.length) {
        await refreshLocalTabs();
        const target = selectionTab(tabId);
        if (target) selectNewPaths(target, made);
        announceCreated(made.length);
      }
      return made;
    },

    pasteShortcut: async (tabId, folder) => {
      const tab = tabOf(tabId);
      const paths = linkNeighbours().clipboardPaths();
      if (tab?.location.provider !== "local" || !paths.length) return false;
      const directory = folder ?? tab.location.path;
      const fromFiles = paths.filter((path) => !path.startsWith("archive-entry:"));
      const made = await createLinks(
        fromFiles.map((target) => ({ directory, target })),
        "default",
      );
      if (!made.length) return false;
      await refreshLocalTabs(tabId);
      if (pathsEqual(directory, tab.location.path, windowPlatform())) await waitForPaths(tabId, made);
      selectNewPaths(tabId, made);
      announceCreated(made.length);
      return true;
    },

    openNewShortcut: (directory, tabId) => set({ newShortcut: { directory, tabId, error: null, busy: false } }),
    closeNewShortcut: () => set({ newShortcut: null }),

    createNewShortcut: async (folder, tabId, target, name, mode = "default") => {
      patchNew({ busy: true, error: null });
      let info: LinkInfo;
      try {
        info = await api.create_link({ request: { directory: folder, target: target.trim(), mode, name: name.trim() || null } });
      } catch (error) {
        patchNew({ busy: false, error: messageOf(error) });
        return null;
      }
      set({ newShortcut: null });
      await refreshLocalTabs(tabId);
      if (tabId) {
        await waitForPaths(tabId, [info.path]);
        selectNewPaths(tabId, [info.path]);
        linkNeighbours().startRename(tabId, info.path);
      }
      announce(translate("links.created"));
      return info;
    },

    openBrokenLink: (path, name, loop, item) => set({ brokenLink: { path, name, loop, item, error: null, busy: false } }),
    closeBrokenLink: () => set({ brokenLink: null }),

    updateBrokenTarget: async (target) => {
      const slot = get().brokenLink;
      if (!slot) return false;
      patchBroken({ busy: true, error: null });
      try {
        await api.update_link_target({ path: slot.path, target });
      } catch (error) {
        patchBroken({ busy: false, error: messageOf(error) });
        return false;
      }
      set({ brokenLink: null });
      await refreshLocalTabs();
      announce(translate("links.changeTarget"));
      return true;
    },

    deleteBrokenLink: async () => {
      const slot = get().brokenLink;
      if (!slot) return;
      set({ brokenLink: null });
      try {
        await linkNeighbours().moveToTrash([slot.path]);
      } catch (error) {
        errorNotice(error, translate("links.deleteFailed"));
      }
    },

    openExternalLink: (path, name, url) => set({ externalLink: { path, name, url, error: null, busy: false } }),
    closeExternalLink: () => set({ externalLink: null }),

    confirmExternalLink: async () => {
      const slot = get().externalLink;
      if (!slot) return;
      patchExternal({ busy: true, error: null });
      try {
        await api.open_link_target({ path: slot.path });
      } catch (error) {
        patchExternal({ busy: false, error: messageOf(error) });
        return;
      }
      set({ externalLink: null });
      await refreshRecents();
    },

    openAliasInArchive: (tabId, archivePath, entryInner, entryName) => set({ aliasInArchive: { tabId, archivePath, entryInner, entryName } }),
    closeAliasInArchive: () => set({ aliasInArchive: null }),
  };
});
