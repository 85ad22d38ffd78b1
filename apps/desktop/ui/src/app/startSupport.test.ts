import { afterEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { translate } from "../i18n/translate";
import type { Settings } from "../ipc/types";
import { applyAppearance, setSystemAppearance } from "../theme/appearance";
import { installGlobalErrorHandlers } from "./globalErrorHandlers";

describe("translate", () => {
  it.each([
    ["status.focusRegion", { region: "sidebar" }, "Focus: sidebar"],
    ["status.focusRegion", undefined, "Focus: {region}"],
    ["status.focusRegion", { other: 1 }, "Focus: {region}"],
    ["status.focusRegion", { region: "{region}" }, "Focus: {region}"],
    ["common.loading.more", undefined, "common.loading.more"],
    ["common", undefined, "common"],
    ["no.such.key", undefined, "no.such.key"],
  ])("%s with %o", (key, values, expected) => {
    expect(translate(key, values as Record<string, unknown> | undefined)).toBe(expected);
  });
});

describe("applyAppearance", () => {
  const settings = (accent: string) =>
    ({
      appearance: { theme: "system", accent, density: "comfortable", fontScale: 1.5, reducedMotion: "allow" },
    }) as Settings;
  const root = document.documentElement;

  it("follows the system theme and takes only a #rrggbb system accent", () => {
    setSystemAppearance({ accentColor: "#12ab34" });
    expect(applyAppearance(settings("os"), true, false)).toBe("dark");
    expect(root.dataset).toMatchObject({ theme: "dark", highContrast: "false", reducedMotion: "allow" });
    expect(root.style.getPropertyValue("--accent-user")).toBe("#12ab34");
    expect(root.style.getPropertyValue("--font-scale")).toBe("1.5");
    setSystemAppearance({ accentColor: "rgb(1,2,3)" });
    expect(applyAppearance(settings("os"), false)).toBe("light");
    expect(root.style.getPropertyValue("--accent-user")).toBe("");
    applyAppearance(settings("#ff0000"), false);
    expect(root.style.getPropertyValue("--accent-user")).toBe("#ff0000");
  });
});

describe("global error handlers", () => {
  afterEach(() => vi.restoreAllMocks());

  it("reports failed resources, uncaught errors and unhandled rejections", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const host = new MockHost().install().on("log_frontend_error", () => null);
    installGlobalErrorHandlers();
    installGlobalErrorHandlers();

    const image = document.createElement("img");
    image.setAttribute("src", "data:broken");
    document.body.append(image);
    image.dispatchEvent(new Event("error"));
    window.dispatchEvent(new ErrorEvent("error", { message: "boom", filename: "app.js", lineno: 3, colno: 9 }));
    const rejection = new Event("unhandledrejection") as PromiseRejectionEvent;
    Object.defineProperty(rejection, "reason", { value: "nobody caught me" });
    window.dispatchEvent(rejection);

    expect(host.callsOf("log_frontend_error").map((call) => call.args.report)).toEqual([
      { source: "resource-error", message: "Failed to load resource: data:broken", context: "img" },
      expect.objectContaining({ source: "window-error", message: "boom", context: "app.js:3:9" }),
      { source: "unhandled-rejection", message: "nobody caught me", context: "unhandled promise rejection" },
    ]);
  });
});
