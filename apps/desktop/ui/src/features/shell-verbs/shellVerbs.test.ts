import { describe, expect, it } from "vitest";
import type { ShellVerb } from "../../ipc/generated/records";
import { filterShellVerbs, normalizedVerbLabel, promotedShellVerbs, shellRequestKey } from "./shellVerbs";

function verb(id: number, label: string, patch: Partial<ShellVerb> = {}): ShellVerb {
  return { id, label, isSeparator: false, isSubmenu: false, children: [], disabled: false, checked: false, ...patch };
}
const separator = (id = 0): ShellVerb => verb(id, "", { isSeparator: true });
const submenu = (label: string, children: ShellVerb[]): ShellVerb => verb(0, label, { isSubmenu: true, children });
/** Each entry as its label, separators as "---", submenus with their children. */
const outline = (verbs: ShellVerb[]): string[] =>
  verbs.map((entry) => (entry.isSeparator ? "---" : entry.isSubmenu ? `${entry.label} [${outline(entry.children).join(", ")}]` : entry.label));

describe("shell verbs", () => {
  it("keys a request by its targets whatever their order", () => {
    expect(shellRequestKey("item", ["/w/b", "/w/a"], null)).toBe("items|/w/a\u001f/w/b");
    expect(shellRequestKey("item", ["/w/a", "/w/b"], null)).toBe(shellRequestKey("item", ["/w/b", "/w/a"], null));
    expect(shellRequestKey("background", [], "/w")).toBe("background|/w");
    expect(shellRequestKey("background", [], null)).toBe("background|");
  });

  it("promotes enabled top-level commands with a promotable verb, each verb once", () => {
    const verbs = [
      verb(1, "Open", { canonical: "open" }),
      verb(2, "Print", { canonical: "print" }),
      verb(3, "Pin to Start", { canonical: "PinToStart" }),
      verb(4, "Print again", { canonical: "print" }),
      verb(5, "Edit", { canonical: "edit", disabled: true }),
      submenu("More", [verb(6, "Restore previous versions", { canonical: "previousversions" })]),
      separator(),
    ];
    expect(promotedShellVerbs(verbs).map((entry) => entry.id)).toEqual([2, 3]);
  });

  it.each([
    ["Open &with...", "open with"],
    ["Copy  as\tpath", "copy as path"],
    ["Print\u2026", "print"],
    ["  &&Share ", "share"],
  ])("normalises %j to %j", (label, normal) => expect(normalizedVerbLabel(label)).toBe(normal));

  it("hides what the program's own menu offers and collapses the separators around it", () => {
    const verbs = [
      separator(),
      verb(1, "Open", { canonical: "open" }),
      verb(2, "Scan with Antivirus"),
      separator(),
      verb(3, "Cut"),
      separator(),
      verb(4, "Open &with..."),
      submenu("Send to", [verb(5, "Mail recipient"), separator(), verb(6, "Delete", { canonical: "delete" })]),
      submenu("Hidden only", [verb(7, "Copy"), verb(8, "Properties", { canonical: "properties" })]),
      separator(),
      verb(9, "Print", { canonical: "print" }),
      separator(),
    ];
    const kept = filterShellVerbs(verbs, "item");
    expect(outline(kept)).toEqual(["Scan with Antivirus", "---", "Send to [Mail recipient]"]);
    expect(kept[1]).toMatchObject({ id: -2, isSeparator: true, label: "" });
  });

  it("keeps in the background menu what only the item menu offers", () => {
    const verbs = [verb(1, "Open"), verb(2, "Paste"), verb(3, "New"), verb(4, "Refresh"), verb(5, "Copy"), verb(6, "Edit", { canonical: "edit" })];
    expect(outline(filterShellVerbs(verbs, "background"))).toEqual(["Open", "Copy"]);
    expect(outline(filterShellVerbs(verbs, "item"))).toEqual(["New", "Refresh"]);
    expect(filterShellVerbs([verb(1, "Open"), verb(2, "Cut"), verb(3, "Delete"), verb(4, "Properties")], "item")).toEqual([]);
  });
});
