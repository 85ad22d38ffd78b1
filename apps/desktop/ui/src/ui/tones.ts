// The four tones of callouts and notifications: their icon and their colours.

import type { IconName } from "./icons";

export type Tone = "info" | "success" | "warning" | "danger";

export const toneIcon: Record<Tone, IconName> = { info: "info", success: "success", warning: "warning", danger: "danger" };

export const toneText: Record<Tone, string> = {
  info: "text-info",
  success: "text-success",
  warning: "text-warning",
  danger: "text-danger",
};

export const toneWell: Record<Tone, string> = {
  info: "bg-info-soft text-info",
  success: "bg-success-soft text-success",
  warning: "bg-warning-soft text-warning",
  danger: "bg-danger-soft text-danger",
};

/** Warnings and failures interrupt; the rest waits its turn. */
export function toneRole(tone: Tone): "alert" | "status" {
  return tone === "warning" || tone === "danger" ? "alert" : "status";
}
