// The fields of a key-down the keyboard map reads; tests build them as plain records.

export interface KeyPress {
  key: string;
  /** The physical key; absent in some synthetic events. */
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** Ctrl or the meta key, as every preset counts them. */
export const ctrlOf = (event: KeyPress): boolean => event.ctrlKey || event.metaKey;

/** The physical Period key: with Shift, common layouts report ">" as the key. */
export const isPeriod = (event: KeyPress): boolean => event.code === "Period" || event.key === ".";

/** The digit of a physical Digit0..Digit9 key, which Shift turns into symbols on most layouts. */
export function physicalDigit(event: KeyPress): number | null {
  const match = /^Digit([0-9])$/.exec(event.code ?? "");
  if (match) return Number(match[1]);
  return /^[0-9]$/.test(event.key) ? Number(event.key) : null;
}

/** The letter of a physical KeyA..KeyZ key, lower-case, else the key itself lower-cased. */
export function physicalLetter(event: KeyPress): string {
  const match = /^Key([A-Z])$/.exec(event.code ?? "");
  return match ? match[1].toLowerCase() : event.key.toLowerCase();
}

const MODIFIER_KEYS = new Set(["Control", "Alt", "Shift", "Meta", "AltGraph", "OS"]);

/**
 * The key as combination text writes it: "Space" for the space bar, the physical digit or
 * period whatever Shift made of it, a single character upper-cased, else the key name; null
 * for a modifier key.
 */
export function comboKeyName(event: KeyPress): string | null {
  if (MODIFIER_KEYS.has(event.key)) return null;
  if (event.key === " ") return "Space";
  if (event.code === "Period") return ".";
  const digit = /^Digit([0-9])$/.exec(event.code ?? "");
  if (digit) return digit[1];
  return event.key.length === 1 ? event.key.toUpperCase() : event.key;
}
