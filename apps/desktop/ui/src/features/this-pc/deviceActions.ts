// Opening a portable device, or the system file manager itself, where full device browsing lives.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { PortableDevice } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { notices } from "../../services/notices";

const OPENED_NOTICE_MS = 2200;

export async function openDeviceInFileManager(device: PortableDevice): Promise<void> {
  try {
    await api.open_portable_device({ path: device.path || "" });
    notices.getState().push({ title: translate("computer.portableOpened", { name: device.name }), tone: "success", durationMs: OPENED_NOTICE_MS, force: true });
  } catch (failure) {
    notices.getState().pushError(normalizeError(failure));
  }
}

export async function openSystemFileManager(): Promise<void> {
  try {
    await api.open_system_file_manager({ path: null });
  } catch (failure) {
    notices.getState().pushError(normalizeError(failure));
  }
}
