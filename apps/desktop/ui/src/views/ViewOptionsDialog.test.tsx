import { fireEvent, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { localLocation } from "../model/locations";
import { makeTab } from "../model/tab";
import { defaultViewPrefs } from "../model/viewPrefs";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { useUiStore } from "../stores/uiStore";
import { renderInPage } from "../test/render";
import { ViewOptionsDialog } from "./ViewOptionsDialog";

const initialState = useBrowserStore.getState();
let written: Record<string, unknown>[];

function showDialog(viewMode: "icons" | "list") {
  const tab = makeTab({ location: localLocation("/d"), viewPrefs: { viewMode } }, defaultViewPrefs(null));
  useBrowserStore.setState({ ...initialState, tabs: [tab], activeTabId: tab.id, initialized: true }, true);
  useUiStore.setState({ viewOptionsOpen: true });
  const Bound = () => <ViewOptionsDialog tab={useBrowserStore((state) => state.tabs[0])} />;
  renderInPage(<Bound />);
  return tab.id;
}

beforeEach(() => {
  written = [];
  const views = { showHidden: true, showProtectedOsFiles: true, showExtensions: true, showCheckboxes: false };
  useSettingsStore.setState({
    settings: { views, general: {}, appearance: { theme: "light" }, extras: { viewPresets: [] } } as never,
    appInfo: { os: "linux" } as never,
  });
  const host = new MockHost().install();
  host.on("save_view_memory", () => null);
  host.on("update_settings", (args) => {
    written.push(args.settings as Record<string, unknown>);
    return args.settings;
  });
});

const toggle = (name: string) => fireEvent.click(screen.getByRole("switch", { name }));
const tab = () => useBrowserStore.getState().tabs[0];

describe("the View Options dialog", () => {
  it("applies each switch to the tab at once", () => {
    showDialog("icons");
    toggle("Use Stacks");
    toggle("Show item info");
    toggle("Use relative dates");
    expect(tab()).toMatchObject({ stacks: true, showItemInfo: true, relativeDates: false });
  });

  it("offers stacks only where the view can stack, and the zoom row only in the grid views", () => {
    showDialog("list");
    expect(screen.getByRole("switch", { name: "Use Stacks" })).toHaveProperty("disabled", true);
    expect(screen.queryByRole("slider", { name: "Zoom" })).toBeNull();
  });

  it("steps the icon size along the zoom row", () => {
    showDialog("icons");
    fireEvent.click(screen.getByRole("button", { name: "Zoom In" }));
    expect(tab().iconSize).toBe("large");
    fireEvent.change(screen.getByRole("slider", { name: "Zoom" }), { target: { value: "3" } });
    expect(tab().iconSize).toBe("xlarge");
  });

  it("switching hidden items off also hides protected system items", async () => {
    showDialog("icons");
    toggle("Show hidden items");
    await waitFor(() => expect(written).toHaveLength(1));
    expect(written[0]).toMatchObject({ views: { showHidden: false, showProtectedOsFiles: false } });
  });

  it("applies a preset's fields from its footer button", () => {
    useSettingsStore.setState({
      settings: {
        views: {},
        general: {},
        extras: {
          viewPresets: [
            {
              id: "vp-1",
              name: "Photos",
              viewMode: "tiles",
              iconSize: "large",
              textSize: "small",
              gridSpacing: "wide",
              sortKey: "modified",
              sortDir: "desc",
              groupBy: "modified",
              stacks: false,
            },
          ],
        },
      } as never,
    });
    showDialog("icons");
    fireEvent.click(screen.getByRole("button", { name: "Photos" }));
    expect(tab()).toMatchObject({ viewMode: "tiles", iconSize: "large", sortKey: "modified", sortDir: "desc", groupBy: "modified" });
  });
});
