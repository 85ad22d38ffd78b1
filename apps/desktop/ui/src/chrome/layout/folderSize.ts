// Computing the size of the one folder the status bar offers to measure; the answer lands in
// the tab's folder sizes when the tab still exists.

import { makeRequestId } from "../../services/requestIds";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";

export async function measureFolder(tabId: string, path: string): Promise<void> {
  let sizes: Record<string, number | null>;
  try {
    sizes = await api.calculate_folder_sizes({ requestId: makeRequestId("sizes"), paths: [path] });
  } catch (error) {
    useNotificationStore.getState().pushError(normalizeError(error));
    return;
  }
  const size = sizes[path];
  const tab = useBrowserStore.getState().tab(tabId);
  if (tab && typeof size === "number") useBrowserStore.getState().patchTab(tabId, { folderSizes: { ...tab.folderSizes, [path]: size } });
}
