// What a drop does once the target has taken it: open a tab, pin favorites, move to the Trash,
// make links, or start a copy or a move.

import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { localLocation } from "../../model/locations";
import { baseName, pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useTagsStore } from "../../stores/tagsStore";
import { startOperation, transferOptions, useOperationsStore } from "../operations";
import type { DraggedItem, DropEffect, DropTarget } from "./dropRules";

const WARNING_MS = 2600;

export function warnRefusal(reasonKey: string): void {
  const title = translate(reasonKey);
  useNotificationStore.getState().push({ title, tone: "warning", durationMs: WARNING_MS, force: true });
  announce(title);
}

/** The target's name in the chip and the menu: its label, else its path's last part, else "this folder". */
export function targetName(target: DropTarget | null): string {
  if (target?.label) return target.label;
  if (target?.path) return baseName(target.path);
  return translate("drop.thisFolder");
}

async function createLinks(paths: string[], directory: string): Promise<void> {
  for (const target of paths) {
    try {
      await api.create_link({ request: { directory, target, mode: "default", name: null } });
    } catch (error) {
      useNotificationStore.getState().pushError(normalizeError(error), translate("drop.shortcutFailed"));
      return;
    }
  }
  const store = useBrowserStore.getState();
  for (const tab of store.tabs) if (tab.location.provider === "local") void store.refresh(tab.id);
  announce(paths.length === 1 ? translate("drop.shortcutCreated") : translateCount("drop.shortcutsCreated", paths.length));
}

async function pinFolders(items: readonly DraggedItem[]): Promise<void> {
  const store = useBrowserStore.getState();
  for (const item of items) {
    if (item.kind !== "folder") continue;
    const pinned = useBrowserStore.getState().favorites.some((favorite) => pathsEqual(favorite.path, item.path, store.platform));
    if (!pinned) await store.toggleFavorite({ path: item.path, name: baseName(item.path), kind: "folder" });
  }
}

export async function performDrop(items: readonly DraggedItem[], target: DropTarget, effect: DropEffect): Promise<void> {
  const paths = items.map((item) => item.path);
  const store = useBrowserStore.getState();
  switch (target.kind) {
    case "tab": {
      const folder = items.find((item) => item.kind === "folder");
      if (!folder) return;
      store.createTab(localLocation(folder.path), { activate: true });
      announce(translate("drop.openedInTab"));
      return;
    }
    case "favorites":
      await pinFolders(items);
      return;
    case "smart-folder":
      warnRefusal("drop.smartFolder");
      return;
    case "trash":
      useOperationsStore.getState().requestMoveToTrash(paths);
      return;
    case "tag":
      if (target.path) await useTagsStore.getState().setTagsForPaths(paths, [target.path], []);
      return;
    default:
      break;
  }
  const active = store.tab(store.activeTabId ?? "");
  const destination = target.path ?? (active?.location.provider === "local" ? active.location.path : null);
  if (!destination || effect === "none") return;
  if (effect === "link") {
    await createLinks(paths, destination);
    return;
  }
  await startOperation({ kind: effect, sources: paths, destination, ...transferOptions() });
}
