// What a drive card and the properties dialog say about a drive: its media and kind texts, its
// capacity, whether it opens, and which safe action its menu offers.

import type { DriveInfo } from "../../ipc/generated/records";
import type { DriveAction } from "../../providers";

const MEDIA_KEYS: Record<string, string> = {
  ssd: "ssd",
  hdd: "hdd",
  removable: "removable",
  optical: "optical",
  network: "network",
  root: "root",
  unknown: "unknown",
};

const KIND_KEYS: Record<string, string> = {
  fixed: "fixed",
  removable: "removable",
  optical: "optical",
  network: "network",
  ramdisk: "ramdisk",
  root: "root",
  unknown: "unknown",
};

/** Message key of the media text: the media type, or the kind when there is none. */
export const mediaTextKey = (drive: Pick<DriveInfo, "mediaType" | "kind">): string =>
  `driveProps.media.${MEDIA_KEYS[drive.mediaType || drive.kind] ?? "unknown"}`;

export const kindTextKey = (drive: Pick<DriveInfo, "kind">): string => `driveProps.kind.${KIND_KEYS[drive.kind] ?? "unknown"}`;

export const isMounted = (drive: Pick<DriveInfo, "mountState">): boolean => drive.mountState !== "unmounted";

export const canOpen = (drive: Pick<DriveInfo, "mountState" | "mountPoint">): boolean => isMounted(drive) && drive.mountPoint !== "";

interface Capacity {
  total: number;
  free: number;
  used: number;
  percent: number;
}

export function capacityOf(drive: Pick<DriveInfo, "totalBytes" | "freeBytes">): Capacity {
  const total = Math.max(0, drive.totalBytes ?? 0);
  const free = Math.min(Math.max(drive.freeBytes ?? 0, 0), total);
  const used = total - free;
  const percent = total > 0 ? Math.min(100, Math.max(0, Math.round((used / total) * 100))) : 0;
  return { total, free, used, percent };
}

interface ActionEntry {
  labelKey: string;
  action: DriveAction;
  enabled: boolean;
}

/** The one safe action of the card's menu: Mount, else Eject, else Disconnect, else Unmount. */
export function actionEntry(drive: Pick<DriveInfo, "canMount" | "ejectable" | "canUnmount" | "network">): ActionEntry {
  const enabled = drive.canMount || drive.ejectable || drive.canUnmount;
  if (drive.canMount) return { labelKey: "driveProps.mount", action: "mount", enabled };
  if (drive.ejectable) return { labelKey: "driveProps.eject", action: "eject", enabled };
  return { labelKey: drive.network ? "driveProps.disconnect" : "driveProps.unmount", action: "unmount", enabled };
}

export function ejectReasonKey(drive: Pick<DriveInfo, "network" | "ejectable">): string | null {
  if (drive.network) return "driveProps.ejectReasonNetwork";
  return drive.ejectable ? null : "driveProps.ejectReasonFixed";
}

export const unmountReasonKey = (drive: Pick<DriveInfo, "canUnmount">): string | null => (drive.canUnmount ? null : "driveProps.unmountReasonFixed");

/** The flag words of the details: each flag that is set, then mounted or not. */
export function flagKeys(drive: Pick<DriveInfo, "readOnly" | "removable" | "optical" | "network" | "mountState">): string[] {
  const flags: [boolean, string][] = [
    [drive.readOnly, "readOnly"],
    [drive.removable, "removable"],
    [drive.optical, "optical"],
    [drive.network, "network"],
  ];
  return [
    ...flags.filter(([on]) => on).map(([, key]) => `driveProps.flags.${key}`),
    isMounted(drive) ? "driveProps.flags.mounted" : "driveProps.flags.unmounted",
  ];
}
