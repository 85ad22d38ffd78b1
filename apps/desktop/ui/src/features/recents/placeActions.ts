// What the Home and Recents pages do with a place (a favorite, a standard folder or a recent
// item): open it, open it elsewhere, pin it, or take it off the recents list.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LocationRef } from "../../ipc/generated/records";
import type { RecentItem } from "../../ipc/types";
import { translate } from "../../i18n/translate";
import { localLocation, type Location } from "../../model/locations";
import { pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { openFolder, openPlace } from "../../views/navigation";

export interface Place {
  path: string;
  name: string;
  kind: string;
}

const store = useBrowserStore.getState;
const showError = (error: unknown, title?: string) => useNotificationStore.getState().pushError(normalizeError(error), title);

/** A folder goes into the active tab as a recorded navigation; a file opens in its program. */
export async function openPlaceItem(place: Pick<Place, "path" | "kind">): Promise<void> {
  if (place.kind === "folder") {
    openFolder(place.path);
    return;
  }
  try {
    await api.open_item({ path: place.path });
  } catch (error) {
    showError(error, translate("browser.errors.openFailed"));
    return;
  }
  void store().refreshRecents();
}

/** Opens a hub location (This PC, the Recents page) in the active tab without recording it. */
export const openHub = (location: Location) => openPlace(location, false);

/** A folder in a new tab; a file's folder in a new tab with the file selected. */
export function openInNewTab(place: Place): void {
  if (place.kind === "folder") store().createTab(localLocation(place.path));
  else void store().revealInFolder(place.path, true);
}

/** A folder in a new window; a file's parent location in a new window. */
export async function openInNewWindow(place: Place): Promise<void> {
  if (place.kind === "folder") {
    await store().openLocationInNewWindow(localLocation(place.path));
    return;
  }
  try {
    const parent = await api.local_parent_location({ location: localLocation(place.path) as LocationRef });
    if (parent) await store().openLocationInNewWindow(parent);
  } catch (error) {
    showError(error);
  }
}

export async function pinToStart(path: string): Promise<void> {
  try {
    await api.open_windows_shell_verb({ path, verb: "pinToStart" });
  } catch (error) {
    showError(error);
  }
}

export const isPinned = (favorites: readonly Place[], path: string, platform: string) =>
  favorites.some((favorite) => pathsEqual(favorite.path, path, platform));

async function replaceRecents(request: Promise<RecentItem[]>): Promise<void> {
  try {
    useBrowserStore.setState({ recents: await request });
  } catch (error) {
    showError(error);
  }
}

export const removeRecent = (path: string) => replaceRecents(api.remove_recent({ path }));
export const clearRecents = () => replaceRecents(api.clear_recents());
