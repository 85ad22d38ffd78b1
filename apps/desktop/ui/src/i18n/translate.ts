// Message lookup: the current locale's table, then English, then the key itself; {name}
// placeholders are filled from the values given.

import { en } from "./en";

export type MessageTree = { [name: string]: string | MessageTree };

const tables: Record<string, MessageTree> = { en };
const FALLBACK_LOCALE = "en";
export const currentLocale = "en";

/** A feature's own messages join the English table; a key already there is not replaced. */
export function addMessages(messages: MessageTree): void {
  tables[FALLBACK_LOCALE] = merged(tables[FALLBACK_LOCALE], messages);
}

function merged(base: MessageTree, extra: MessageTree): MessageTree {
  const out: MessageTree = { ...base };
  for (const [name, value] of Object.entries(extra)) {
    const present = out[name];
    if (typeof value === "object" && typeof present === "object") out[name] = merged(present, value);
    else if (present === undefined) out[name] = value;
  }
  return out;
}

function lookup(table: MessageTree | undefined, key: string): string | undefined {
  let node: string | MessageTree | undefined = table;
  for (const name of key.split(".")) {
    if (typeof node !== "object" || !Object.hasOwn(node, name)) return undefined;
    node = node[name];
  }
  return typeof node === "string" ? node : undefined;
}

// The locale is fixed for the process, so one rule set serves every count.
const pluralRules = new Intl.PluralRules(currentLocale);

/** The key of the form a count takes: `key.one`, `key.other`…, or the key itself when it has no forms. */
export function countedKey(key: string, count: number): string {
  const forms = [`${key}.${pluralRules.select(count)}`, `${key}.other`];
  return forms.find((form) => lookup(tables[currentLocale], form) ?? lookup(tables[FALLBACK_LOCALE], form)) ?? key;
}

export function translate(key: string, values?: Record<string, unknown>): string {
  const text = lookup(tables[currentLocale], key) ?? lookup(tables[FALLBACK_LOCALE], key) ?? key;
  if (!values) return text;
  // One pass over the original text, so that a value holding a placeholder stays as it is.
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) => (Object.hasOwn(values, name) ? String(values[name]) : whole));
}
