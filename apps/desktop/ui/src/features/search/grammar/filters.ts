// The values of name:value filters: kinds, extensions, sizes, dates and flags, each refused with
// the message the back end gives for it.

import type { QueryNode } from "./query";
import { asciiLower, trimBlanks } from "./text";

class FilterFailure extends Error {}

const fail = (message: string): never => {
  throw new FilterFailure(message);
};

const KIND_ALIASES: Record<string, string> = {
  image: "image",
  images: "image",
  photo: "image",
  photos: "image",
  picture: "image",
  pictures: "image",
  audio: "audio",
  music: "audio",
  sound: "audio",
  video: "video",
  videos: "video",
  movie: "video",
  movies: "video",
  document: "document",
  documents: "document",
  doc: "document",
  docs: "document",
  office: "document",
  archive: "archive",
  archives: "archive",
  zip: "archive",
  code: "code",
  source: "code",
  script: "code",
  text: "text",
  txt: "text",
  executable: "executable",
  executables: "executable",
  app: "executable",
  apps: "executable",
  application: "executable",
  program: "executable",
  font: "font",
  fonts: "font",
  folder: "folder",
  folders: "folder",
  directory: "folder",
  directories: "folder",
  file: "file",
  files: "file",
  media: "media",
  other: "other",
  unknown: "other",
};

/** The canonical kind word of an alias ("Photos" gives image), or undefined. */
function parseKindWord(word: string): string | undefined {
  const key = asciiLower(trimBlanks(word));
  return Object.hasOwn(KIND_ALIASES, key) ? KIND_ALIASES[key] : undefined;
}

const splitItems = (value: string) => value.split(",").map(trimBlanks);

function kindList(value: string): QueryNode {
  return { kind: "kind", items: splitItems(value).map((item) => parseKindWord(item) ?? fail(`Unknown kind "${item}".`)) };
}

function extensionList(value: string): QueryNode {
  const items = splitItems(value).map((item) => {
    const ext = asciiLower(item.replace(/^\.+/, ""));
    return /^[a-z0-9+\-_]+$/.test(ext) ? ext : fail(`Invalid extension "${item}".`);
  });
  return { kind: "ext", items };
}

const typeList = (value: string) => (splitItems(value).every((item) => parseKindWord(item) !== undefined) ? kindList(value) : extensionList(value));

const MAX_U64 = 2n ** 64n - 1n;

const UNITS: [string[], number][] = [
  [["", "b", "byte", "bytes"], 1],
  [["k", "kb", "kib"], 1024],
  [["m", "mb", "mib"], 1024 ** 2],
  [["g", "gb", "gib"], 1024 ** 3],
  [["t", "tb", "tib"], 1024 ** 4],
];

/** Halves round up, as the back end's rounding does for values that are never negative. */
function bytesOf(amount: number): bigint {
  const rounded = Math.round(amount);
  return rounded >= 2 ** 64 ? MAX_U64 : BigInt(rounded);
}

function parseSizeValue(raw: string): bigint {
  const text = trimBlanks(raw);
  if (!text) fail("Size value is empty.");
  const run = /^[0-9.,]*/.exec(text)?.[0] ?? "";
  const number = run.replaceAll(",", "");
  const dots = number.split(".").length - 1;
  if (!number || dots > 1 || number === ".") fail(`Invalid size value "${text}".`);
  const amount = Number(number);
  if (!Number.isFinite(amount)) fail(`Invalid size value "${text}".`);
  const unit = asciiLower(trimBlanks(text.slice(run.length)));
  const scale = UNITS.find(([words]) => words.includes(unit))?.[1] ?? fail(`Unknown size unit "${unit}". Use B, KB, MB, GB or TB.`);
  const bytes = amount * scale;
  if (!(bytes <= 2 ** 64)) fail("Size value is too large.");
  return bytesOf(bytes);
}

const SIZE_OPERATORS: [string, SizeOp][] = [
  [">=", "greaterOrEqual"],
  ["<=", "lessOrEqual"],
  [">", "greater"],
  ["<", "less"],
  ["=", "equal"],
  [":", "equal"],
];

export type SizeOp = "less" | "lessOrEqual" | "equal" | "greaterOrEqual" | "greater";
export type SizeFilter = { min: bigint; max: bigint } | { op: SizeOp; bytes: bigint };

function sizeFilter(value: string): QueryNode {
  const dots = value.indexOf("..");
  if (dots !== -1) {
    const start = trimBlanks(value.slice(0, dots));
    const end = trimBlanks(value.slice(dots + 2));
    const min = start ? parseSizeValue(start) : 0n;
    const max = end ? parseSizeValue(end) : MAX_U64;
    if (max < min) fail("Size range start must be smaller than its end.");
    return { kind: "size", size: { min, max } };
  }
  const [prefix, op] = SIZE_OPERATORS.find(([operator]) => value.startsWith(operator)) ?? ["", "equal"];
  return { kind: "size", size: { op, bytes: parseSizeValue(value.slice(prefix.length)) } };
}

export type DatePreset = "today" | "yesterday" | "last7Days" | "last30Days" | "thisYear" | "thisWeek";
export interface CalendarDate {
  year: number;
  month: number;
  day: number;
}
export type DateFilter = { preset: DatePreset } | { from?: CalendarDate; to?: CalendarDate };

const PRESETS: [string[], DatePreset][] = [
  [["today"], "today"],
  [["yesterday"], "yesterday"],
  [["last7days", "last7", "last-7-days", "week", "lastweek", "last-week"], "last7Days"],
  [["last30days", "last30", "last-30-days", "month", "lastmonth", "last-month"], "last30Days"],
  [["thisyear", "this-year", "year"], "thisYear"],
  [["thisweek", "this-week"], "thisWeek"],
];

const isLeapYear = (year: number) => (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
const daysInMonth = (year: number, month: number) => (month === 2 && isLeapYear(year) ? 29 : [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]);

function dateNumber(part: string): number | undefined {
  const digits = part.startsWith("+") ? part.slice(1) : part;
  if (!/^[0-9]+$/.test(digits)) return undefined;
  // Saturates, so that a huge number stays invalid instead of losing digits.
  return Array.from(digits).reduce((value, digit) => Math.min(value * 10 + Number(digit), 100000), 0);
}

function parseQueryDate(raw: string): CalendarDate {
  const text = trimBlanks(raw);
  const parts = text.split("-");
  const invalid = () => fail(`Invalid date "${text}". Use YYYY-MM-DD or today/yesterday/last7days/last30days/thisyear.`);
  if (parts.length !== 3) invalid();
  const [year, month, day] = parts.map(dateNumber);
  if (year === undefined || month === undefined || day === undefined) return invalid();
  const valid = year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
  return valid ? { year, month, day } : invalid();
}

/** The day after (or before) a date, through the UTC calendar, which is proleptic Gregorian. */
function shiftDay(date: CalendarDate, days: number): CalendarDate {
  const moment = new Date(0);
  moment.setUTCFullYear(date.year, date.month - 1, date.day + days);
  return { year: moment.getUTCFullYear(), month: moment.getUTCMonth() + 1, day: moment.getUTCDate() };
}

const dayNumber = (date: CalendarDate) => date.year * 10000 + date.month * 100 + date.day;

function dateFilter(kind: "modified" | "created", value: string): QueryNode {
  const word = asciiLower(value);
  const preset = PRESETS.find(([words]) => words.includes(word))?.[1];
  if (preset) return { kind, date: { preset } };
  const dots = value.indexOf("..");
  let date: DateFilter;
  if (dots !== -1) {
    const from = trimBlanks(value.slice(0, dots));
    const to = trimBlanks(value.slice(dots + 2));
    date = { ...(from ? { from: parseQueryDate(from) } : {}), ...(to ? { to: parseQueryDate(to) } : {}) };
    if (date.from && date.to && dayNumber(date.to) < dayNumber(date.from)) fail("Date range start must be before its end.");
  } else if (value.startsWith(">=")) date = { from: parseQueryDate(value.slice(2)) };
  else if (value.startsWith(">")) date = { from: shiftDay(parseQueryDate(value.slice(1)), 1) };
  else if (value.startsWith("<=")) date = { to: parseQueryDate(value.slice(2)) };
  else if (value.startsWith("<")) date = { to: shiftDay(parseQueryDate(value.slice(1)), -1) };
  else {
    const day = parseQueryDate(value);
    date = { from: day, to: day };
  }
  return { kind, date };
}

function boolFilter(kind: "hidden" | "system", value: string): QueryNode {
  const word = asciiLower(value);
  if (["true", "yes", "1", "include", "only"].includes(word)) return { kind, flag: true };
  if (["false", "no", "0", "exclude"].includes(word)) return { kind, flag: false };
  return fail(`Expected true/false for filter value (got "${value}").`);
}

const withoutTrailingSeparators = (value: string) => value.replace(/[/\\]+$/, "");

const TEXT_FILTERS = new Set(["name", "tag", "content", "comment"]);

function filterNode(name: string, value: string, quoted: boolean): QueryNode {
  switch (name) {
    case "kind":
      return kindList(value);
    case "ext":
      return extensionList(value);
    case "type":
      return typeList(value);
    case "size":
      return sizeFilter(value);
    case "modified":
    case "created":
      return dateFilter(name, value);
    case "folder":
      return { kind: "folder", text: withoutTrailingSeparators(value) || value };
    case "path":
      return { kind: "path", text: value === "/" ? value : withoutTrailingSeparators(value) };
    case "hidden":
    case "system":
      return boolFilter(name, value);
  }
  if (TEXT_FILTERS.has(name)) return { kind: name as "name", text: value };
  if (quoted) return fail(`Unknown filter "${name}:".`);
  return fail(`Unknown filter "${name}:". Use quotes to search for literal text containing a colon.`);
}

/** The filter's node, or its message. */
export function parseFilter(name: string, rawValue: string, quoted: boolean): QueryNode | string {
  const value = trimBlanks(rawValue);
  if (!value) return `Filter "${name}:" needs a value.`;
  try {
    return filterNode(name, value, quoted);
  } catch (error) {
    if (error instanceof FilterFailure) return error.message;
    throw error;
  }
}
