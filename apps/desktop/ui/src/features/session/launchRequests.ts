// Requests from the command line: the one the window takes once it is up, and every later one
// that arrives as a `cli-open` event. A path opens in a new tab or a new window; without a path
// the action says what to open.

import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LaunchRequest } from "../../ipc/types";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";

export async function handleLaunchRequest(request: LaunchRequest | null | undefined): Promise<void> {
  if (!request) return;
  if (request.action === "settings") {
    useUiStore.getState().openSettings();
    return;
  }
  const store = useBrowserStore.getState();
  const window = request.mode === "window";
  if (!request.path) {
    if (window || request.action === "new-window") await store.openNewWindow();
    else if (request.action === "new-tab") store.createTab();
    return;
  }
  try {
    const location = await api.resolve_path_input({ input: request.path });
    if (window) {
      await store.saveSessionNow();
      await api.create_tervane_window({ location: location ?? null });
    } else {
      store.createTab(location, { selectAfterLoad: request.select ?? null });
    }
  } catch (error) {
    useNotificationStore.getState().pushError(normalizeError(error), translate("browser.errors.openFailed"));
  }
}

/** The request this window's start carried, taken once; a failed take is ignored. */
export async function takeLaunchRequest(): Promise<void> {
  let request: LaunchRequest | null;
  try {
    request = await api.take_cli_request();
  } catch {
    return;
  }
  await handleLaunchRequest(request);
}
