// The name rules of renaming and of new items: what the page refuses before anything is sent,
// which part of a name the input selects, when an extension changes, and free names.

import { isWindowsPlatform } from "../../model/paths";

interface NamedEntry {
  id: string;
  name: string;
}

interface NameContext {
  location: { provider: string };
  /** Every entry of the listing, hidden ones too: a hidden item still takes its name. */
  entries: readonly NamedEntry[];
}

const MAX_NAME_LENGTH = 255;
const MAX_EXTENSION_LENGTH = 16;
const WINDOWS_FORBIDDEN = /[<>:"\\|?*]/;
const FIRST_PRINTABLE = 0x20;
const hasControlCharacter = (name: string) => [...name].some((char) => char.charCodeAt(0) < FIRST_PRINTABLE);
const WINDOWS_RESERVED = /^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$/;

/** The form two names are compared in: NFC, and case-folded where the file system folds case. */
function nameKey(name: string, platform: string): string {
  const normal = name.normalize("NFC");
  return isWindowsPlatform(platform) ? normal.toLowerCase() : normal;
}

function utf8Length(text: string): number {
  return new TextEncoder().encode(text).length;
}

function windowsRule(name: string): string | null {
  if (WINDOWS_FORBIDDEN.test(name) || hasControlCharacter(name)) return "rename.errors.invalidWindows";
  if (/[ .]$/.test(name)) return "rename.errors.trailing";
  const stem = name.split(".")[0].toUpperCase();
  if (WINDOWS_RESERVED.test(stem)) return "rename.errors.reserved";
  if (name.length > MAX_NAME_LENGTH) return "rename.errors.tooLong";
  return null;
}

/** The message key of the first rule the name breaks, or null when the page accepts it. */
export function validateItemName(name: string, entry: NamedEntry | null, context: NameContext, platform: string): string | null {
  if (!name.trim()) return "rename.errors.empty";
  if (name === "." || name === ".." || name.includes("\u0000") || name.includes("/")) return "rename.errors.invalid";
  if (isWindowsPlatform(platform)) {
    const broken = windowsRule(name);
    if (broken) return broken;
  } else if (utf8Length(name) > MAX_NAME_LENGTH) {
    return "rename.errors.tooLong";
  }
  const key = nameKey(name, platform);
  if (context.entries.some((other) => other.id !== entry?.id && nameKey(other.name, platform) === key)) return "rename.errors.exists";
  if (context.location.provider !== "local") return "browser.reason.readOnlyProvider";
  return null;
}

/** The text after the last period when it looks like an extension, else "". */
export function extensionOf(name: string): string {
  const cut = name.lastIndexOf(".");
  if (cut <= 0 || cut === name.length - 1) return "";
  const extension = name.slice(cut + 1);
  if (extension.includes(" ") || extension.length > MAX_EXTENSION_LENGTH) return "";
  return extension;
}

export function extensionChanges(from: string, to: string): boolean {
  return extensionOf(from).toLowerCase() !== extensionOf(to).toLowerCase();
}

/** The end of the part the input selects at first: a file's stem, a folder's whole name. */
export function stemLength(name: string, isFolder: boolean): number {
  if (isFolder) return name.length;
  const cut = name.lastIndexOf(".");
  return cut <= 0 ? name.length : cut;
}

const MAX_COUNTER = 99999;

/** The name itself when free, else "base (n)" with the extension after it. */
export function uniqueItemName(name: string, existing: readonly string[], isFolder: boolean, platform: string, nowMs = Date.now()): string {
  const taken = new Set(existing.map((other) => nameKey(other, platform)));
  if (!taken.has(nameKey(name, platform))) return name;
  const cut = isFolder ? -1 : name.lastIndexOf(".");
  const [base, extension] = cut > 0 ? [name.slice(0, cut), name.slice(cut)] : [name, ""];
  for (let n = 2; n <= MAX_COUNTER; n += 1) {
    const candidate = `${base} (${n})${extension}`;
    if (!taken.has(nameKey(candidate, platform))) return candidate;
  }
  return `${base} (${nowMs})${extension}`;
}

/** A child's path: the folder and the name joined by the platform's separator, never doubled. */
export function joinChildPath(folder: string, name: string, platform: string): string {
  const separator = isWindowsPlatform(platform) ? "\\" : "/";
  return folder.endsWith(separator) ? `${folder}${name}` : `${folder}${separator}${name}`;
}
