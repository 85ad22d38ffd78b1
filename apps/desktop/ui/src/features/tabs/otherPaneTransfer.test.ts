import { transferToOtherPane } from "./otherPaneTransfer";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { ListingEntry } from "../../model/entry";
import { homeLocation, localLocation, type Location } from "../../model/locations";
import { makeTab, type BrowserTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { useOperationsStore } from "../operations/operationsStore";
import { job } from "../operations/testJobs";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";

const initialBrowser = useBrowserStore.getState();
const initialOperations = useOperationsStore.getState();
const state = () => useBrowserStore.getState();
const trash: Location = { provider: "trash", path: "", display: "Trash" };

const entry = (path: string): ListingEntry => ({
  id: path,
  location: localLocation(path.slice(0, path.lastIndexOf("/"))),
  name: path.slice(path.lastIndexOf("/") + 1),
  kind: "file",
  hidden: false,
  readOnly: false,
  isSystem: false,
  isSymlink: false,
});

interface Layout {
  source?: Location;
  target?: Location;
  split?: boolean;
  selection?: string[];
  activeId?: string | null;
}

/** A window whose primary tab lists /a/one.txt and /a/two.txt, with a secondary tab beside it. */
function windowWith({ source = localLocation("/a"), target = localLocation("/b"), split = true, selection = ["/a/one.txt"], activeId = null }: Layout) {
  const from: BrowserTab = {
    ...makeTab({ location: source }, defaultViewPrefs(null)),
    entries: [entry("/a/one.txt"), entry("/a/two.txt")],
    selection,
    activeId,
  };
  const to = makeTab({ location: target, pane: "secondary" }, defaultViewPrefs(null));
  useBrowserStore.setState({
    platform: "linux",
    tabs: [from, to],
    activeTabId: from.id,
    splitEnabled: split,
    activePane: "primary",
    paneActiveTabIds: { primary: from.id, secondary: to.id },
  });
  return from.id;
}

let host: MockHost;
let notices: string[];

beforeEach(() => {
  useBrowserStore.setState(initialBrowser, true);
  useOperationsStore.setState(initialOperations, true);
  notices = [];
  useNotificationStore.setState({
    push: (request: { title: string }) => (notices.push(request.title), "n"),
    pushError: (error: { message: string }, title?: string) => (notices.push(`${title}: ${error.message}`), "e"),
  } as never);
  host = new MockHost()
    .install()
    .on("get_operation_history", () => ({}))
    .on("start_operation", (args) => job({ ...(args.request as object) }));
});

afterEach(() => MockHost.uninstall());

describe("copying and moving to the other pane", () => {
  it.each<[string, Layout, string]>([
    ["the split view off", { split: false }, "Open split view first to copy between panes."],
    ["the other pane on Home", { target: homeLocation() }, "The other pane must show a local folder."],
    ["the other pane on the Trash, checked before the tab's own folder", { source: trash, target: trash }, "The other pane must show a local folder."],
    ["the tab itself in the Trash", { source: trash }, "Only local files can be copied to the other pane."],
    ["both panes in the same folder", { target: localLocation("/a") }, "The other pane shows the same folder."],
    ["nothing selected and no active item", { selection: [] }, "Select at least one item to transfer to the other pane."],
    ["a selection the listing no longer holds", { selection: ["/a/gone.txt"] }, "Select at least one item to transfer to the other pane."],
  ])("refuses with %s and starts nothing", async (_case, layout, notice) => {
    const tabId = windowWith(layout);
    expect(await transferToOtherPane(tabId, false)).toBe(false);
    expect(notices).toEqual([notice]);
    expect(host.callsOf("start_operation")).toHaveLength(0);
  });

  it("does nothing for a tab that is gone", async () => {
    windowWith({});
    expect(await transferToOtherPane("tab-missing", false)).toBe(false);
    expect(notices).toEqual([]);
  });

  it.each<[string, boolean, Layout, string[], string]>([
    [
      "copies the selected items still listed",
      false,
      { selection: ["/a/one.txt", "/a/gone.txt", "/a/two.txt"] },
      ["/a/one.txt", "/a/two.txt"],
      "Copied 2 items to the other pane.",
    ],
    ["moves the active item when nothing is selected", true, { selection: [], activeId: "/a/two.txt" }, ["/a/two.txt"], "Moved 1 item to the other pane."],
  ])("%s into the other pane's folder", async (_case, move, layout, sources, notice) => {
    const tabId = windowWith(layout);
    expect(await transferToOtherPane(tabId, move)).toBe(true);
    expect(host.callsOf("start_operation").map((call) => call.args.request)).toEqual([
      { kind: move ? "move" : "copy", sources, destination: "/b", entries: [] },
    ]);
    expect(notices).toEqual([notice]);
    expect(useOperationsStore.getState().jobs).toHaveLength(1);
  });

  it("sends a secondary tab's items to the primary pane's folder", async () => {
    windowWith({});
    const secondary = state().tabs[1];
    state().patchTab(secondary.id, { entries: [entry("/b/three.txt")], selection: ["/b/three.txt"] });
    expect(await transferToOtherPane(secondary.id, false)).toBe(true);
    expect(host.callsOf("start_operation")[0].args.request).toMatchObject({ sources: ["/b/three.txt"], destination: "/a" });
  });

  it("shows the start failure and answers false", async () => {
    host.fail("start_operation", { code: "ACCESS_DENIED", message: "Access denied.", retryable: false });
    const tabId = windowWith({});
    expect(await transferToOtherPane(tabId, false)).toBe(false);
    expect(notices).toEqual(["Could not start operation: Access denied."]);
  });
});
