import { describe, expect, it } from "vitest";
import type { PlatformCapabilities, TerminalInfo } from "../../ipc/types";
import { CUSTOM_TERMINAL, integrationSections, runBusy, terminalPickerValue, type BusyKey } from "./integrations";

function capabilities(patch: Partial<PlatformCapabilities>): PlatformCapabilities {
  return { platform: "linux", family: "unix", supportsKeyring: true, ...patch } as PlatformCapabilities;
}

const terminal = (id: string): TerminalInfo => ({ id, name: id, kind: "x", available: true, preferred: false });

describe("the Integrations page", () => {
  it.each<[string, Partial<PlatformCapabilities> | null, string[]]>([
    ["no capabilities yet", null, ["terminal", "editors"]],
    [
      "this desktop",
      {
        supportsShellMenu: true,
        supportsOsNotifications: true,
        supportsShellExtension: true,
        supportsDefaultFileManager: true,
        supportsDesktopLauncher: true,
        supportsKeyring: false,
      },
      ["terminal", "editors", "shellMenu", "taskbar", "shellExtension", "defaultFileManager", "desktopEntry", "keyring"],
    ],
    ["removable media", { supportsMounts: true }, ["terminal", "editors", "mounts"]],
    [
      "windows never shows the launcher or the keyring note",
      { platform: "windows", supportsDesktopLauncher: true, supportsKeyring: false, supportsTaskbarOverlay: true },
      ["terminal", "editors", "taskbar"],
    ],
  ])("shows its sections by capability: %s", (_name, patch, sections) => {
    expect(integrationSections(patch ? capabilities(patch) : null)).toEqual(sections);
  });

  it("shows the custom terminal entry for an override no terminal has, or in custom mode", () => {
    const terminals = [terminal("kitty"), terminal("xterm")];
    expect(terminalPickerValue("", false, terminals)).toBe("");
    expect(terminalPickerValue(" kitty ", false, terminals)).toBe("kitty");
    expect(terminalPickerValue("/opt/term/bin/term", false, terminals)).toBe(CUSTOM_TERMINAL);
    // Custom mode with the field cleared stays custom until another entry is chosen.
    expect(terminalPickerValue("", true, terminals)).toBe(CUSTOM_TERMINAL);
  });

  it("holds an action's busy key for the whole call and releases it in every outcome", async () => {
    const seen: (BusyKey | null)[] = [];
    const setBusy = (key: BusyKey | null) => seen.push(key);
    await expect(runBusy("default-fm", setBusy, () => Promise.resolve(7))).resolves.toBe(7);
    await expect(runBusy("mount:sdb1", setBusy, () => Promise.reject(new Error("busy device")))).rejects.toThrow("busy device");
    expect(seen).toEqual(["default-fm", null, "mount:sdb1", null]);
  });
});
