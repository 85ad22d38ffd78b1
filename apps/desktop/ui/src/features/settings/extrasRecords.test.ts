import { describe, expect, it } from "vitest";
import type { BrowserTab } from "../../model/tab";
import { presetFromTab, workspaceFromTabs } from "./extrasRecords";

function tab(id: string, pane: "primary" | "secondary", path: string): BrowserTab {
  return {
    id,
    pane,
    title: path,
    location: { provider: "local", path, display: path },
    viewMode: "icons",
    iconSize: "large",
    textSize: "small",
    gridSpacing: "wide",
    sortKey: "size",
    sortDir: "desc",
    groupBy: "kind",
    stacks: true,
  } as BrowserTab;
}

const tabs = [tab("a", "primary", "/a"), tab("s", "secondary", "/s"), tab("b", "primary", "/b")];

describe("records saved from the window", () => {
  it.each([
    ["the second primary tab", "b", 1],
    ["a secondary-pane tab", "s", 0],
    ["no active tab", null, 0],
  ])("saves the primary pane's tabs with the active index of %s", (_name, active, index) => {
    const workspace = workspaceFromTabs(tabs, active, "  ", 2, 1700000000000);
    expect(workspace).toEqual({
      id: "ws-1700000000000",
      name: "Workspace 3",
      tabs: [
        { location: { provider: "local", path: "/a", display: "/a" }, title: "/a", viewMode: "icons" },
        { location: { provider: "local", path: "/b", display: "/b" }, title: "/b", viewMode: "icons" },
      ],
      activeIndex: index,
    });
  });

  it("saves no workspace without a primary-pane tab, and names what is named", () => {
    expect(workspaceFromTabs([tabs[1]], "s", "Work", 0, 1)).toBeNull();
    expect(workspaceFromTabs(tabs, "a", " Work ", 0, 1)?.name).toBe("Work");
  });

  it("saves the active tab's view as a preset", () => {
    expect(presetFromTab(tabs[0], "", 0, 5)).toEqual({
      id: "vp-5",
      name: "Preset 1",
      viewMode: "icons",
      iconSize: "large",
      textSize: "small",
      gridSpacing: "wide",
      sortKey: "size",
      sortDir: "desc",
      groupBy: "kind",
      stacks: true,
    });
  });
});
