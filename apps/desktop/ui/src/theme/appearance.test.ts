import { afterEach, describe, expect, it, vi } from "vitest";
import type { Settings } from "../ipc/types";
import { applyAppearance, setSystemAppearance } from "./appearance";

type Appearance = Settings["appearance"];

function settings(appearance: Partial<Appearance>, extras: Record<string, unknown> = {}): Settings {
  return {
    appearance: { theme: "light", accent: "os", density: "comfortable", fontScale: 1, reducedMotion: "allow", ...appearance },
    extras,
    advanced: { debugOverlay: false },
  } as unknown as Settings;
}

function mediaPreferences(dark: boolean, reduced: boolean): void {
  vi.stubGlobal("matchMedia", (query: string) => ({
    matches: query.includes("color-scheme") ? dark : query.includes("reduced-motion") ? reduced : false,
  }));
}

afterEach(() => {
  vi.unstubAllGlobals();
  setSystemAppearance({});
  document.documentElement.removeAttribute("style");
  delete document.documentElement.dataset.highContrast;
});

describe("appearance", () => {
  interface Case {
    name: string;
    appearance: Partial<Appearance>;
    system: { dark?: boolean; highContrast?: boolean; accent?: string; mediaDark?: boolean; mediaReduced?: boolean };
    attributes: Record<string, string | undefined>;
    style: Record<string, string>;
  }
  const cases: Case[] = [
    {
      name: "compact rows at one and a half times the text size",
      appearance: { density: "compact", fontScale: 1.5 },
      system: {},
      attributes: { theme: "light", density: "compact" },
      style: { "--font-scale": "1.5", "color-scheme": "light" },
    },
    {
      name: "system theme on a dark system",
      appearance: { theme: "system" },
      system: { dark: true, highContrast: false },
      attributes: { theme: "dark", highContrast: "false" },
      style: { "color-scheme": "dark" },
    },
    {
      name: "system theme follows the media preference when the system flag is unknown",
      appearance: { theme: "system" },
      system: { mediaDark: true },
      attributes: { theme: "dark", highContrast: undefined },
      style: {},
    },
    {
      name: "an explicit theme wins over the system",
      appearance: { theme: "light" },
      system: { dark: true, highContrast: true },
      attributes: { theme: "light", highContrast: "true" },
      style: {},
    },
    {
      name: "motion follows the system's reduced-motion preference",
      appearance: { reducedMotion: "system" },
      system: { mediaReduced: true },
      attributes: { reducedMotion: "reduce" },
      style: {},
    },
    {
      name: "motion allowed although the system asks to reduce it",
      appearance: { reducedMotion: "allow" },
      system: { mediaReduced: true },
      attributes: { reducedMotion: "allow" },
      style: {},
    },
    {
      name: "the system accent for accent os",
      appearance: { accent: "os" },
      system: { accent: "#12ab34" },
      attributes: {},
      style: { "--accent-user": "#12ab34" },
    },
    {
      name: "no accent of its own when the system accent is not #rrggbb",
      appearance: { accent: "os" },
      system: { accent: "rgb(1, 2, 3)" },
      attributes: {},
      style: { "--accent-user": "" },
    },
    {
      name: "a chosen accent colour",
      appearance: { accent: "#ff0000" },
      system: { accent: "#12ab34" },
      attributes: {},
      style: { "--accent-user": "#ff0000" },
    },
  ];

  it.each(cases)("$name", ({ appearance, system, attributes, style }) => {
    mediaPreferences(system.mediaDark ?? false, system.mediaReduced ?? false);
    setSystemAppearance({ accentColor: system.accent });
    applyAppearance(settings(appearance), system.dark, system.highContrast);
    const root = document.documentElement;
    for (const [name, value] of Object.entries(attributes)) expect(root.dataset[name], name).toBe(value);
    for (const [name, value] of Object.entries(style)) expect(root.style.getPropertyValue(name), name).toBe(value);
  });

  it("takes the system flags last remembered when none are given", () => {
    mediaPreferences(false, false);
    setSystemAppearance({ dark: true, highContrast: true });
    expect(applyAppearance(settings({ theme: "system" }))).toBe("dark");
    expect(document.documentElement.dataset.highContrast).toBe("true");
    expect(applyAppearance(settings({ theme: "system" }), false)).toBe("light");
  });

  it("sets the icon theme, defaulting to system", () => {
    mediaPreferences(false, false);
    applyAppearance(settings({}, { iconTheme: "monochrome" }));
    expect(document.documentElement.dataset.iconTheme).toBe("monochrome");
    applyAppearance(settings({}));
    expect(document.documentElement.dataset.iconTheme).toBe("system");
  });
});
