// What the Help dialog and the settings pages do to leave the program: open an allowed web link
// or the logs folder. A refusal or failure is shown as an error notice.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { notices } from "../../services/notices";

function showError(error: unknown): void {
  notices.getState().pushError(normalizeError(error));
}

/** Through the back end, which opens only HTTPS links to the hosts it allows. */
export async function openExternalLink(url: string): Promise<void> {
  try {
    await api.open_external_url({ url });
  } catch (error) {
    showError(error);
  }
}

export async function openLogsFolder(): Promise<void> {
  try {
    await api.open_logs_folder();
  } catch (error) {
    showError(error);
  }
}
