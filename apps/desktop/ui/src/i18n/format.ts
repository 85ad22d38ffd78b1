// Numbers, byte sizes, dates and relative times as every view shows them.

import { countedKey, currentLocale, translate } from "./translate";

const NO_VALUE = "—";
const BYTE_UNITS = ["kilobyte", "megabyte", "gigabyte", "terabyte"] as const;
const BYTES_PER_UNIT = 1024;

// Formatters are costly to make and views format thousands of values; one per locale and options.
const numberFormats = new Map<string, Intl.NumberFormat>();
const dateTimeFormats = new Map<string, Intl.DateTimeFormat>();
const relativeTimeFormats = new Map<string, Intl.RelativeTimeFormat>();

function formatter<T>(made: Map<string, T>, locale: string, options: object, make: () => T): T {
  const key = `${locale}|${JSON.stringify(options)}`;
  let format = made.get(key);
  if (!format) {
    format = make();
    made.set(key, format);
  }
  return format;
}

function numberFormat(locale: string, options: Intl.NumberFormatOptions = {}): Intl.NumberFormat {
  return formatter(numberFormats, locale, options, () => new Intl.NumberFormat(locale, options));
}

export function formatNumber(value: number, locale: string = currentLocale): string {
  return numberFormat(locale).format(value);
}

function fractionDigits(value: number): number {
  if (value >= 100) return 0;
  return value >= 10 ? 1 : 2;
}

/** A message about `count` things, in the form the count takes, with `{count}` as the formatted number. */
export function translateCount(key: string, count: number, values: Record<string, unknown> = {}): string {
  return translate(countedKey(key, count), { ...values, count: formatNumber(count) });
}

export function formatBytes(bytes: number, locale: string = currentLocale): string {
  if (!Number.isFinite(bytes) || bytes < 0) return NO_VALUE;
  if (bytes < BYTES_PER_UNIT) {
    return numberFormat(locale, { style: "unit", unit: "byte", unitDisplay: "long", maximumFractionDigits: 0 }).format(bytes);
  }
  let value = bytes / BYTES_PER_UNIT;
  let unit = 0;
  while (value >= BYTES_PER_UNIT && unit < BYTE_UNITS.length - 1) {
    value /= BYTES_PER_UNIT;
    unit += 1;
  }
  return numberFormat(locale, {
    style: "unit",
    unit: BYTE_UNITS[unit],
    unitDisplay: "short",
    maximumFractionDigits: fractionDigits(value),
  }).format(value);
}

const DEFAULT_DATE_TIME: Intl.DateTimeFormatOptions = { dateStyle: "medium", timeStyle: "short" };

export function formatDateTime(epochMs: number, locale: string = currentLocale, options: Intl.DateTimeFormatOptions = DEFAULT_DATE_TIME): string {
  return formatter(dateTimeFormats, locale, options, () => new Intl.DateTimeFormat(locale, options)).format(new Date(epochMs));
}

// Upper bounds in seconds of each unit's range, smallest first; the year takes the rest.
const RELATIVE_UNITS: { below: number; unit: Intl.RelativeTimeFormatUnit; seconds: number }[] = [
  { below: 60, unit: "second", seconds: 1 },
  { below: 3600, unit: "minute", seconds: 60 },
  { below: 86400, unit: "hour", seconds: 3600 },
  { below: 2592000, unit: "day", seconds: 86400 },
  { below: 31536000, unit: "month", seconds: 2592000 },
];
const SECONDS_PER_YEAR = 31536000;
const RELATIVE_OPTIONS: Intl.RelativeTimeFormatOptions = { numeric: "auto" };

/** Halves round away from zero, so 90 minutes ago and 90 minutes ahead both read as 2 hours. */
function roundHalfAway(value: number): number {
  return Math.sign(value) * Math.round(Math.abs(value));
}

export function formatRelativeTime(epochMs: number, referenceMs: number = Date.now(), locale: string = currentLocale): string {
  const seconds = roundHalfAway((epochMs - referenceMs) / 1000);
  const format = formatter(relativeTimeFormats, locale, RELATIVE_OPTIONS, () => new Intl.RelativeTimeFormat(locale, RELATIVE_OPTIONS));
  const range = RELATIVE_UNITS.find((candidate) => Math.abs(seconds) < candidate.below);
  if (!range) return format.format(roundHalfAway(seconds / SECONDS_PER_YEAR), "year");
  return format.format(roundHalfAway(seconds / range.seconds), range.unit);
}

/**
 * Makes the formatters a folder's first rows use (the item count, sizes, dates): the first
 * formatter of a page costs it over ten milliseconds, better spent while a listing is awaited
 * than between the first batch and its rows.
 */
export function prepareFormats(): void {
  formatNumber(0);
  formatBytes(0);
  formatBytes(BYTES_PER_UNIT);
  formatDateTime(0);
  formatRelativeTime(0, 0);
}
