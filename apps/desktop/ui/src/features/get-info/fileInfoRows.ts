// The rows of one item's information as the panel lists them: label and shown value, in order,
// leaving out what the record does not carry.

import { formatBytes, formatDateTime, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { FileInfo } from "../../ipc/generated/records";

export interface InfoRow {
  label: string;
  value: string;
}

const BYTES_PER_KILOBYTE = 1024;

/** "18 bytes" below a kilobyte, else the short size with the exact count: "4.89 kB (5,010 bytes)". */
const sizeText = (bytes: number) =>
  bytes < BYTES_PER_KILOBYTE ? formatBytes(bytes) : translateCount("getInfo.sizeBytes", bytes, { size: formatBytes(bytes) });

export function generalRows(info: FileInfo): InfoRow[] {
  const rows: (InfoRow | null)[] = [
    { label: translate("getInfo.kind"), value: info.kindLabel },
    info.mime ? { label: translate("getInfo.mime"), value: info.mime } : null,
    info.location ? { label: translate("getInfo.location"), value: info.location } : null,
    { label: translate("getInfo.size"), value: sizeText(info.size) },
    { label: translate("getInfo.sizeOnDisk"), value: sizeText(info.sizeOnDisk) },
    info.itemCount !== undefined ? { label: translate("getInfo.contains"), value: translateCount("getInfo.itemCount", info.itemCount) } : null,
    info.createdMs !== undefined ? { label: translate("getInfo.created"), value: formatDateTime(info.createdMs) } : null,
    info.modifiedMs !== undefined ? { label: translate("getInfo.modified"), value: formatDateTime(info.modifiedMs) } : null,
    info.accessedMs !== undefined ? { label: translate("getInfo.accessed"), value: formatDateTime(info.accessedMs) } : null,
  ];
  return rows.filter((row): row is InfoRow => row !== null);
}

/** The reader's labelled details, less the kind and type the general rows show already. */
export function metadataRows(info: FileInfo): InfoRow[] {
  const shown = new Set([info.kindLabel, info.mime]);
  return (info.metadata?.details ?? []).filter(({ value }) => !shown.has(value)).map(({ label, value }) => ({ label, value }));
}

/** The permission bits as four octal digits ("0644"). */
export const modeText = (mode: number | null): string => (mode === null ? "" : mode.toString(8).padStart(4, "0"));

/** The octal text as bits; null when it is no mode (not octal, or above 7777). */
export function parseMode(text: string): number | null {
  const trimmed = text.trim();
  if (!/^[0-7]{1,4}$/.test(trimmed)) return null;
  return Number.parseInt(trimmed, 8);
}
