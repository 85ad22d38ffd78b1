import { beforeEach, describe, expect, it } from "vitest";
import { devViewFromAddress, initialUiFields, useUiStore } from "./uiStore";

beforeEach(() => useUiStore.setState(initialUiFields("")));

const ui = () => useUiStore.getState();

describe("interface state", () => {
  it.each([
    ["?view=harness", "harness"],
    ["?view=spike", "spike"],
    ["?view=shell", "shell"],
    ["?view=settings", "shell"],
    ["?window=win-2", "shell"],
    ["", "shell"],
  ])("the address %j shows the %s view", (search, view) => {
    expect(devViewFromAddress(search)).toBe(view);
  });

  it("keeps the list a dialog was opened with when the caller's selection changes", () => {
    const selection = ["/a", "/b"];
    ui().openGetInfo(selection);
    ui().openCopyMoveTo(selection, "move");
    ui().openAdvancedAction("pdf", selection);
    selection.push("/c");
    expect(ui().getInfoPaths).toEqual(["/a", "/b"]);
    expect(ui().copyMoveTo).toEqual({ paths: ["/a", "/b"], mode: "move" });
    expect(ui().advancedAction).toEqual({ kind: "pdf", paths: ["/a", "/b"] });
    ui().closeGetInfo();
    expect(ui().getInfoPaths).toBeNull();
  });

  it("raises the address edit counter on every request, also while already editing", () => {
    ui().beginAddressEdit();
    ui().beginAddressEdit();
    expect(ui()).toMatchObject({ addressEditing: true, addressEditNonce: 2 });
    ui().endAddressEdit();
    expect(ui()).toMatchObject({ addressEditing: false, addressEditNonce: 2 });
    ui().focusSearch();
    expect(ui().searchFocusNonce).toBe(1);
  });

  it.each([
    ["help without a tab opens shortcuts", () => ui().openHelp(), { helpOpen: true, helpTab: "shortcuts" }],
    ["settings forget their section on close", () => (ui().openSettings("appearance"), ui().closeSettings()), { settingsOpen: false, settingsSection: null }],
    ["power tools start at duplicates", () => ui().openPowerTools(), { powerToolsOpen: true, powerToolsTab: "duplicates" }],
    [
      "power tools reopen at the last tab",
      () => (ui().openPowerTools("checksums"), ui().closePowerTools(), ui().openPowerTools()),
      { powerToolsOpen: true, powerToolsTab: "checksums" },
    ],
    ["the network dialog connects unless told otherwise", () => ui().openNetworkDialog(), { networkDialog: { mode: "connect" } }],
    ["the network dialog keeps its address", () => ui().openNetworkDialog("map", "smb://srv/x"), { networkDialog: { mode: "map", uri: "smb://srv/x" } }],
    ["the smart folder editor opens empty without input", () => ui().openSmartFolderEditor(), { smartFolderEditor: {} }],
  ])("%s", (_name, act, expected) => {
    act();
    expect(ui()).toMatchObject(expected);
  });
});
