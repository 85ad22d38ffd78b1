import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { featureActionsIn, registerFeature } from "../../actions/features";
import { MockHost } from "../../bridge/mockHost";
import type { ListingEntry } from "../../model/entry";
import type { BrowserTab } from "../../model/tab";
import { notices } from "../../services/notices";
import { linksFeature } from ".";

const entry = (name: string, patch: Partial<ListingEntry> = {}) => ({ id: `/d/${name}`, name, kind: "file", isSymlink: false, ...patch }) as ListingEntry;
const tab = (entries: ListingEntry[], selection = entries.map((item) => item.id), provider = "local") =>
  ({ entries, selection, location: { provider, path: "/d", display: "d" } }) as unknown as BrowserTab;
const offered = (shown: BrowserTab) => featureActionsIn("item", shown).some((action) => action.id === "links.openFileLocation");

let host: MockHost;
let remove: () => void;
beforeEach(() => {
  remove = registerFeature(linksFeature);
  host = new MockHost().install().on("open_shortcut_location", () => null);
});
afterEach(() => {
  remove();
  MockHost.uninstall();
});

describe("Open file location", () => {
  it.each<[string, BrowserTab, boolean]>([
    ["a symbolic link", tab([entry("link", { kind: "symlink", isSymlink: true })]), true],
    ["an alias", tab([entry("Report.desktop", { kind: "alias" })]), true],
    ["a .LNK shortcut", tab([entry("App.LNK")]), true],
    ["a plain file", tab([entry("notes.txt")]), false],
    ["a folder", tab([entry("photos", { kind: "folder" })]), false],
    ["two links", tab([entry("a", { kind: "symlink" }), entry("b", { kind: "symlink" })]), false],
    ["a link found by a search", tab([entry("link", { kind: "symlink" })], undefined, "search"), true],
    ["a link in the Trash", tab([entry("link", { kind: "symlink" })], undefined, "trash"), false],
  ])("is offered for %s: %s", (_, shown, expected) => expect(offered(shown)).toBe(expected));

  it("asks for the link's location and turns a refusal into an error notice", async () => {
    const shown = tab([entry("link", { kind: "symlink" })]);
    const action = featureActionsIn("item", shown).find((candidate) => candidate.id === "links.openFileLocation")!;
    await action.run(shown);
    expect(host.callsOf("open_shortcut_location").map((call) => call.args)).toEqual([{ path: "/d/link" }]);
    host.on("open_shortcut_location", () => Promise.reject({ code: "NOT_FOUND", message: "The shortcut could not be found.", retryable: false }));
    await action.run(shown);
    expect(notices.getState().notifications.map((notice) => notice.description)).toContain("The shortcut could not be found. (NOT_FOUND)");
  });
});
