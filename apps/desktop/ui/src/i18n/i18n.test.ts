import { describe, expect, it } from "vitest";
import { formatBytes, formatNumber, formatRelativeTime, translateCount } from "./format";
import { translate } from "./translate";

describe("message lookup", () => {
  it.each([
    ["status.focusRegion", { region: "sidebar" }, "Focus: sidebar"],
    ["status.focusRegion", undefined, "Focus: {region}"],
    ["status.focusRegion", { other: "x" }, "Focus: {region}"],
    ["status.focusRegion", { region: "{region}" }, "Focus: {region}"],
    ["toasts.diagnostics", { path: "/tmp/{schema}.zip", schema: 3 }, "Diagnostics exported to /tmp/{schema}.zip"],
    ["status.schema", { schema: 3 }, "Settings schema v3"],
    ["common.loading", undefined, "Loading…"],
    ["common.loading.more", undefined, "common.loading.more"],
    ["common", undefined, "common"],
    ["no.such.key", { a: 1 }, "no.such.key"],
    ["common.toString", undefined, "common.toString"],
    ["errors.NOT_FOUND", undefined, "The item could not be found."],
  ])("%s with %j gives %j", (key, values, text) => {
    expect(translate(key, values)).toBe(text);
  });

  it("fills only own properties of the values", () => {
    const inherited = Object.create({ region: "inherited" }) as Record<string, unknown>;
    expect(translate("status.focusRegion", inherited)).toBe("Focus: {region}");
  });
});

describe("counted messages", () => {
  it.each([
    ["browser.status.items", 0, {}, "0 items"],
    ["browser.status.items", 1, {}, "1 item"],
    ["browser.status.items", 2, {}, "2 items"],
    ["browser.status.items", 1234, {}, "1,234 items"],
    ["trash.statusSummary", 1, {}, "1 item in Trash"],
    ["browser.loadedCount", 1, { name: "Docs" }, "Docs — 1 item"],
    ["operations.jobTitle.deleteFromTrash", 1, {}, "Delete 1 Trash item permanently"],
    ["operations.recovery.summary", 1, {}, "1 unfinished operation was found."],
    ["operations.recovery.summary", 3, {}, "3 unfinished operations were found."],
    // A message without forms is used as it is, for every count.
    ["operations.jobTitle.emptyTrash", 5, {}, "Empty Trash"],
    ["browser.status.selected", 1, {}, "1 selected"],
    ["support.diagnosticsSummary", 1, { size: "2 kB" }, "1 file · 2 kB"],
    ["support.diagnosticsSummary", 12, { size: "2 kB" }, "12 files · 2 kB"],
    ["no.such.key", 1, {}, "no.such.key"],
  ])("%s for %d with %j gives %j", (key, count, values, text) => {
    expect(translateCount(key, count, values)).toBe(text);
  });
});

describe("formatting", () => {
  it.each([
    [0, "0 bytes"],
    [1, "1 byte"],
    [1023, "1,023 bytes"],
    [1024, "1 kB"],
    [1536, "1.5 kB"],
    [10.25 * 1024, "10.3 kB"],
    [150 * 1024, "150 kB"],
    [10 * 1024 * 1024, "10 MB"],
    [1.234 * 1024 ** 3, "1.23 GB"],
    [2048 * 1024 ** 4, "2,048 TB"],
    [-1, "—"],
    [Number.NaN, "—"],
    [Number.POSITIVE_INFINITY, "—"],
  ])("%d bytes read %j", (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  const now = Date.UTC(2024, 5, 15, 12, 0, 0);
  it.each([
    [0, "now"],
    [45, "in 45 seconds"],
    [-59, "59 seconds ago"],
    [-60, "1 minute ago"],
    [-90 * 60, "2 hours ago"],
    [90 * 60, "in 2 hours"],
    [-0.4, "now"],
    [-86400, "yesterday"],
    [86400, "tomorrow"],
    [-29 * 86400, "29 days ago"],
    [-30 * 86400, "last month"],
    [-364 * 86400, "12 months ago"],
    [-365 * 86400, "last year"],
    [3 * 365 * 86400, "in 3 years"],
  ])("%d s from the reference read %j", (seconds, text) => {
    expect(formatRelativeTime(now + seconds * 1000, now)).toBe(text);
  });

  it("formats plain numbers in the locale's form", () => {
    expect(formatNumber(1234567.5)).toBe("1,234,567.5");
  });
});
