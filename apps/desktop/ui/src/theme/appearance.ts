// Turns the appearance settings and the system appearance into the root element's attributes,
// which select the design tokens of the style sheet.

import type { Settings } from "../ipc/types";

type EffectiveTheme = "light" | "dark";

const ACCENT_COLOR = /^#[0-9a-fA-F]{6}$/;

// Facts of the desktop, the same for every store that applies the appearance.
let systemAccent: string | undefined;
let systemFlags: { dark?: boolean; highContrast?: boolean } = {};

/**
 * Remembers the system appearance: its dark and high-contrast flags for every later
 * application, and its accent for the accent setting "os" (only "#rrggbb" counts).
 */
export function setSystemAppearance(appearance: { accentColor?: string | null; dark?: boolean; highContrast?: boolean }): void {
  const color = appearance.accentColor;
  systemAccent = typeof color === "string" && ACCENT_COLOR.test(color) ? color : undefined;
  systemFlags = { dark: appearance.dark, highContrast: appearance.highContrast };
}

function mediaMatches(query: string): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(query).matches;
}

function systemPrefersDark(): boolean {
  return mediaMatches("(prefers-color-scheme: dark)");
}

function effectiveTheme(settings: Settings, systemDark: boolean): EffectiveTheme {
  const theme = settings.appearance.theme;
  if (theme === "system") return systemDark ? "dark" : "light";
  return theme === "dark" ? "dark" : "light";
}

/** Applies the settings' appearance; the system flags not given are the ones last remembered. */
export function applyAppearance(settings: Settings, systemDark = systemFlags.dark, systemHighContrast = systemFlags.highContrast): EffectiveTheme {
  const root = document.documentElement;
  const appearance = settings.appearance;
  const theme = effectiveTheme(settings, systemDark ?? systemPrefersDark());
  root.dataset.theme = theme;
  root.style.setProperty("color-scheme", theme);
  root.dataset.density = appearance.density;
  if (systemHighContrast !== undefined) root.dataset.highContrast = String(systemHighContrast);

  const motion = appearance.reducedMotion;
  root.dataset.reducedMotion = motion === "system" ? (mediaMatches("(prefers-reduced-motion: reduce)") ? "reduce" : "allow") : motion;

  root.style.setProperty("--font-scale", String(appearance.fontScale));

  const accent = appearance.accent === "os" ? systemAccent : appearance.accent;
  if (accent) root.style.setProperty("--accent-user", accent);
  else root.style.removeProperty("--accent-user");

  root.dataset.iconTheme = settings.extras?.iconTheme ?? "system";
  root.dataset.focusDebug = String(settings.advanced?.debugOverlay === true);
  return theme;
}
