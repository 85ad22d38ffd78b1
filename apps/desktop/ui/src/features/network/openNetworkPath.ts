// Opening a network path: resolve it and go there; a path that needs credentials or cannot be
// reached opens the connect dialog for it instead of an error.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { Location } from "../../model/locations";
import { notices } from "../../services/notices";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { openPlace } from "../../views/navigation";

/** The codes that offer the dialog: the This PC list reacts to two, the Network page to three. */
export const DIALOG_CODES_HUB = ["ACCESS_DENIED", "NETWORK_UNAVAILABLE"];
export const DIALOG_CODES_PAGE = ["ACCESS_DENIED", "NETWORK_UNAVAILABLE", "NOT_FOUND"];

function openNetworkDialogFor(uri?: string): void {
  const map = usePlatformStore.getState().capabilities?.supportsMapNetworkDrive === true;
  useUiStore.getState().openNetworkDialog(map ? "map" : "connect", uri);
}

export async function openNetworkPath(path: string, dialogCodes: readonly string[]): Promise<void> {
  let location: Location;
  try {
    location = await api.resolve_path_input({ input: path });
  } catch (failure) {
    const error = normalizeError(failure);
    if (dialogCodes.includes(error.code)) openNetworkDialogFor(path);
    else notices.getState().pushError(error);
    return;
  }
  openPlace(location, true);
}

export const networkLocation = (display: string): Location => ({ provider: "network", path: "", display });
