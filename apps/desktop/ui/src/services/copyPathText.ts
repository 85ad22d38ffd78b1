// Puts one path on the clipboard and says so; a refused clipboard is shown as an error notice.

import { translate } from "../i18n/translate";
import { normalizeError } from "../ipc/errors";
import { notices } from "./notices";

const COPIED_NOTICE_MS = 2500;

export async function copyPathText(path: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(path);
  } catch (error) {
    notices.getState().pushError(normalizeError(error));
    return;
  }
  notices.getState().push({ title: translate("browser.copiedPath"), tone: "success", durationMs: COPIED_NOTICE_MS, force: true });
}
