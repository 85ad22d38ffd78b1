// "Copy Linux path": the Linux form of an item inside a distribution, on the clipboard.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { notices } from "../../services/notices";

export async function copyLinuxPath(path: string): Promise<void> {
  try {
    const info = await api.resolve_wsl_path({ path });
    if (info) await navigator.clipboard?.writeText(info.linuxPath);
  } catch (failure) {
    notices.getState().pushError(normalizeError(failure));
  }
}
