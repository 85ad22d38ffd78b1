// The window-wide steps of the shell's start that do not depend on feature areas: window
// size, settings and platform loads, appearance, window theme and close requests.

import { useEffect } from "react";
import { isInsideShell } from "../bridge/host";
import { CLOSE_REQUESTED_EVENT } from "../bridge/windowControls";
import { api } from "../ipc/api";
import { subscribeEvent } from "../ipc/events";
import { useBrowserStore } from "../stores/browserStore";
import { usePlatformStore } from "../stores/platformStore";
import { useSettingsStore } from "../stores/settingsStore";
import { useWindowStore } from "../stores/windowStore";
import { applyAppearance } from "../theme/appearance";

const DARK_SCHEME_QUERY = "(prefers-color-scheme: dark)";

function syncWindowTheme(theme: "light" | "dark", highContrast: boolean | undefined): void {
  if (isInsideShell()) api.sync_window_theme({ dark: theme === "dark", highContrast: highContrast ?? false }).catch(() => undefined);
}

export function useWindowStart(): void {
  const settings = useSettingsStore((state) => state.settings);
  const systemDark = usePlatformStore((state) => state.appearance?.dark);
  const systemHighContrast = usePlatformStore((state) => state.appearance?.highContrast);

  useEffect(() => {
    const measure = useWindowStore.getState().measure;
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, []);

  useEffect(() => {
    const store = useSettingsStore.getState();
    if (store.status === "idle") void store.load();
  }, []);

  useEffect(() => {
    const platform = usePlatformStore.getState();
    void platform.load();
    const onFocus = () => void usePlatformStore.getState().refreshAppearance();
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, []);

  useEffect(() => {
    if (!settings) return;
    syncWindowTheme(applyAppearance(settings, systemDark, systemHighContrast), systemHighContrast);
  }, [settings, systemDark, systemHighContrast]);

  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(DARK_SCHEME_QUERY);
    const onChange = (event: MediaQueryListEvent) => {
      const current = useSettingsStore.getState().settings;
      const highContrast = usePlatformStore.getState().appearance?.highContrast;
      if (current) syncWindowTheme(applyAppearance(current, event.matches, highContrast), highContrast);
    };
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }, []);

  useEffect(() => {
    // While the page listens, the host asks instead of closing; the page decides.
    if (!isInsideShell()) return;
    return subscribeEvent(CLOSE_REQUESTED_EVENT, () => void useBrowserStore.getState().closeWindow());
  }, []);
}
