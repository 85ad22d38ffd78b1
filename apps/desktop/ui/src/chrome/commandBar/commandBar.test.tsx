import { act, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { localLocation, type Location } from "../../model/locations";
import type { ListingEntry } from "../../model/entry";
import { makeTab, type BrowserTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import type { Settings } from "../../ipc/types";
import { registerAction, type ActionId } from "../../actions/registry";
import { installFeatures } from "../../app/features";
import { batchRenameFeature } from "../../features/batch-rename";
import { paletteFeature } from "../../features/palette";
import { powerToolsFeature } from "../../features/power-tools";
import { barContext, type BarState } from "../../features/menus/availability";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useWindowStore } from "../../stores/windowStore";
import { renderInPage } from "../../test/render";
import type { KeyboardAction } from "../../model/keybindings";
import { barEntry, type BarEntry, type BarFacts } from "./barAvailability";
import { CommandBar } from "./CommandBar";

const IDLE: BarState = { clipboardHasFiles: false, inRename: false, quickLookEnabled: true, canUndo: false, canRedo: false };
const TRASH: Location = { provider: "trash", path: "", display: "Trash" };
const SEARCH: Location = { provider: "search", path: "", display: "Search" };

function tabAt(location: Location, selection: string[] = [], history: Location[] = [location]): BrowserTab {
  const tab = makeTab({ location, history: history.map((at) => ({ location: at, selection: [], anchorId: null })) }, defaultViewPrefs(null));
  return { ...tab, selection, entries: selection.map((id) => ({ id, name: id }) as ListingEntry) };
}

function facts(tab: BrowserTab | null, state: Partial<BarState> = {}, options: { preset?: string; registered?: ActionId[] } = {}): BarFacts {
  const registered = options.registered ?? ["cut", "copy", "paste", "quickLook"];
  return { context: tab ? barContext(tab, { ...IDLE, ...state }) : null, preset: options.preset ?? "windows", has: (id) => registered.includes(id) };
}

const READ_ONLY = "This location is read-only.";
const local = (selection: string[] = []) => tabAt(localLocation("/home/ana/docs"), selection);

describe("the command bar's entries under the action table", () => {
  const rows: [string, BarFacts, string, KeyboardAction | undefined, ActionId | undefined, BarEntry][] = [
    ["Cut in a folder with a selection", facts(local(["/a"])), "cut", "cut", "cut", { visible: true, enabled: true, shortcut: "Ctrl+X" }],
    ["Cut in the Trash", facts(tabAt(TRASH, ["/t"])), "cut", "cut", "cut", { visible: true, enabled: false, reason: READ_ONLY, shortcut: "Ctrl+X" }],
    ["Copy in the Trash", facts(tabAt(TRASH, ["/t"])), "copy", "copy", "copy", { visible: true, enabled: false, shortcut: "Ctrl+C" }],
    [
      "Paste with files on the clipboard",
      facts(local(), { clipboardHasFiles: true }),
      "paste",
      "paste",
      "paste",
      { visible: true, enabled: true, shortcut: "Ctrl+V" },
    ],
    [
      "Paste into search results",
      facts(tabAt(SEARCH), { clipboardHasFiles: true }),
      "paste",
      "paste",
      "paste",
      { visible: true, enabled: false, reason: READ_ONLY, shortcut: "Ctrl+V" },
    ],
    [
      "Quick Look switched off",
      facts(local(["/a"]), { quickLookEnabled: false }),
      "quickLook",
      "quickLook",
      "quickLook",
      { visible: true, enabled: false, reason: "Quick Look is switched off in Settings.", shortcut: "Space" },
    ],
    ["Quick Look in the Trash", facts(tabAt(TRASH, ["/t"])), "quickLook", "quickLook", "quickLook", { visible: true, enabled: false, shortcut: "Space" }],
    ["an unregistered action", facts(local(["/a"]), {}, { registered: [] }), "cut", "cut", "cut", { visible: false, enabled: false }],
    ["Copy path without a selection", facts(local()), "copyPath", "copyPath", undefined, { visible: true, enabled: true, shortcut: "Ctrl+Shift+C" }],
    [
      "Copy path while renaming",
      facts(local(["/a"]), { inRename: true }),
      "copyPath",
      "copyPath",
      undefined,
      { visible: true, enabled: false, shortcut: "Ctrl+Shift+C" },
    ],
    [
      "Back while renaming, after a step",
      facts(tabAt(localLocation("/b"), [], [localLocation("/a"), localLocation("/b")]), { inRename: true }),
      "goBack",
      "back",
      undefined,
      { visible: true, enabled: true, shortcut: "Alt+Left" },
    ],
    [
      "Back on a fresh tab, macos-style",
      facts(local(), {}, { preset: "macos-style" }),
      "goBack",
      "back",
      undefined,
      { visible: true, enabled: false, shortcut: "Ctrl+[" },
    ],
    [
      "Edit path in Home, macos-style",
      facts(tabAt({ provider: "home", path: "", display: "Home" }), {}, { preset: "macos-style" }),
      "editPath",
      "editPath",
      undefined,
      { visible: true, enabled: false, shortcut: "Ctrl+Shift+G" },
    ],
    ["Refresh without a tab", facts(null), "refresh", undefined, undefined, { visible: true, enabled: false }],
  ];
  it.each(rows)("%s", (_name, given, action, keyAction, registryId, expected) => {
    expect(barEntry(given, action, keyAction, registryId)).toEqual(expected);
  });

  it("counts the Trash's items for emptying it, and reads other places as read-only", () => {
    const trash = barContext(tabAt(TRASH, ["/t1", "/t2"]), IDLE);
    expect([trash.trashCount, trash.readOnly]).toEqual([2, true]);
    expect(barContext(local(["/a"]), IDLE)).toMatchObject({ trashCount: 0, readOnly: false, selectionCount: 1, contextTargetKind: null });
  });
});

describe("the command bar's registered items", () => {
  const removals: (() => void)[] = [];
  // The bar is still drawn until the page is cleaned up after this hook.
  afterEach(() => act(() => removals.splice(0).forEach((remove) => remove())));

  it("shows the palette, batch rename and power tools while their features are installed, Quick Look while registered and disabled with its reason", () => {
    const settings = {
      appearance: { toolbarLabels: "auto" },
      shell: { toolbarItems: ["commandPalette", "batchRename", "powerTools", "quickLook"] },
      preview: { quickLookEnabled: false },
    };
    useSettingsStore.setState({ settings: settings as unknown as Settings });
    useWindowStore.setState({ innerWidth: 1600 });
    const tab = local(["/home/ana/docs/a.txt"]);
    useBrowserStore.setState({ platform: "linux", tabs: [tab], activeTabId: tab.id, initialized: true, standardLocations: [], recents: [] });
    renderInPage(<CommandBar />);
    const names = (group: string) =>
      within(screen.getByTestId(group))
        .getAllByRole("button")
        .map((button) => button.getAttribute("aria-label"));
    expect(screen.queryByTestId("toolbar-left")?.children.length ?? 0).toBe(0);
    expect(screen.queryByTestId("toolbar-right")).toBeNull();

    act(
      () => void removals.push(installFeatures([paletteFeature, batchRenameFeature, powerToolsFeature]), registerAction("quickLook", { run: () => undefined })),
    );
    expect(names("toolbar-left")).toEqual(["Command palette", "Batch rename…", "Power tools…"]);
    const batch = screen.getByRole("button", { name: "Batch rename…" }) as HTMLButtonElement;
    expect(batch.disabled).toBe(false);
    const quickLook = screen.getByRole("button", { name: "Quick Look" }) as HTMLButtonElement;
    expect(quickLook.disabled).toBe(true);
    expect(quickLook.parentElement?.title).toBe("Quick Look is switched off in Settings.");
  });
});
