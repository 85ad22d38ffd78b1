// The context menu of a drive row in the sidebar: opening (only a mounted drive), the terminal
// and editor submenus for its mount point, its properties, then each safe action the drive
// allows, and a reload of the drive list.

import type { DriveInfo } from "../../ipc/generated/records";
import type { DriveAction } from "../../providers";
import { canOpen } from "../this-pc";

export type DriveMenuEntry =
  | { type: "item"; id: "open" | "openInNewTab" | "properties" | "refresh"; label: string; enabled: boolean }
  | { type: "action"; id: DriveAction; label: string }
  | { type: "openIn"; path: string | null }
  | { type: "separator" };

type DriveFacts = Pick<DriveInfo, "mountState" | "mountPoint" | "canMount" | "ejectable" | "canUnmount" | "network">;

export function driveMenu(drive: DriveFacts): DriveMenuEntry[] {
  const usable = canOpen(drive);
  const actions: DriveMenuEntry[] = [];
  if (drive.canMount) actions.push({ type: "action", id: "mount", label: "driveProps.mount" });
  if (drive.ejectable) actions.push({ type: "action", id: "eject", label: "driveProps.eject" });
  if (drive.canUnmount) actions.push({ type: "action", id: "unmount", label: drive.network ? "driveProps.disconnect" : "driveProps.unmount" });
  return [
    { type: "item", id: "open", label: "driveProps.open", enabled: usable },
    { type: "item", id: "openInNewTab", label: "driveProps.openInNewTab", enabled: usable },
    { type: "openIn", path: usable ? drive.mountPoint : null },
    { type: "item", id: "properties", label: "driveProps.properties", enabled: true },
    { type: "separator" },
    ...actions,
    { type: "item", id: "refresh", label: "driveProps.refresh", enabled: true },
  ];
}
