import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { localLocation } from "../../model/locations";
import { testEntry } from "../../model/testEntry";
import { useBrowserStore } from "../../stores/browserStore";
import { folderHost } from "../../stores/testFolders";
import { TreeView } from "./TreeView";

const initialBrowser = useBrowserStore.getState();
const state = () => useBrowserStore.getState();
const sub = testEntry("sub", { kind: "folder" });
const top = [sub, testEntry("a.txt")];
let host: MockHost;

class NoResize {
  observe() {}
  unobserve() {}
  disconnect() {}
}

function ShownTree() {
  const tab = useBrowserStore((store) => store.tabs.find((item) => item.id === store.activeTabId));
  return tab ? <TreeView tab={tab} entries={tab.entries} /> : null;
}

const subListings = () => host.callsOf("list_directory_stream").filter((call) => call.args.path === "/d/sub").length;

beforeEach(async () => {
  vi.stubGlobal("ResizeObserver", NoResize);
  // The virtualised rows are drawn only into a view with a size.
  vi.spyOn(Element.prototype, "clientWidth", "get").mockReturnValue(800);
  vi.spyOn(Element.prototype, "clientHeight", "get").mockReturnValue(600);
  useBrowserStore.setState(initialBrowser, true);
  host = folderHost({ "/d": top, "/d/sub": [testEntry("inner.txt", { id: "/d/sub/inner.txt" })] });
  await act(() => state().init("main", localLocation("/d")));
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  MockHost.uninstall();
  document.body.replaceChildren();
});

describe("the tree view", () => {
  it("lists an expanded folder once per completed load of the tab, not on each streamed batch", async () => {
    render(<ShownTree />);
    const tabId = state().activeTabId!;
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Expand sub" })));
    expect(subListings()).toBe(1);

    // A large folder streams in: the tab's entries change on every batch.
    for (const streamed of [[...top], [...top, testEntry("b.txt")]]) act(() => state().patchTab(tabId, { entries: streamed, streaming: true }));
    expect(subListings()).toBe(1);

    await act(async () => state().patchTab(tabId, { streaming: false, lastLoadedAt: Date.now() + 1 }));
    expect(subListings()).toBe(2);
  });

  it("hands select all the expanded children, and a change of folder collapses everything", async () => {
    render(<ShownTree />);
    const tabId = state().activeTabId!;
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Expand sub" })));
    await screen.findByText("inner.txt");
    act(() => state().selectAll(tabId));
    expect([...state().tab(tabId)!.selection].sort()).toEqual(["/d/a.txt", "/d/sub", "/d/sub/inner.txt"]);

    await act(() => state().navigate(tabId, localLocation("/d/sub")));
    await act(() => state().navigate(tabId, localLocation("/d")));
    expect(screen.getByRole("button", { name: "Expand sub" })).toBeTruthy();
    expect(screen.queryByText("inner.txt")).toBeNull();
  });
});
