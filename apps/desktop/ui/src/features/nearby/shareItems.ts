// "Share with OS": the desktop's own sharing for the chosen items. A failure is an error notice;
// an answer that shared nothing but says why shows that sentence for a moment.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { notices } from "../../services/notices";

const NOT_SHARED_NOTICE_MS = 3000;

export async function shareItems(paths: readonly string[]): Promise<void> {
  try {
    const answer = await api.share_items({ paths: [...paths] });
    if (!answer.shared && answer.detail) notices.getState().push({ title: answer.detail, tone: "info", durationMs: NOT_SHARED_NOTICE_MS, force: true });
  } catch (error) {
    notices.getState().pushError(normalizeError(error));
  }
}
