import { afterEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { SearchItem, SearchResponse } from "../../ipc/generated/records";
import { localLocation } from "../../model/locations";
import { makeTab, type BrowserTab, type ListingFields } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import type { ListingPort } from "../../services/listingPort";
import { highlightSegments } from "./highlight";
import { loadSearchTab, sentSortKey } from "./loadSearch";
import { filterToken, queryTerms, withoutTerm, withToken } from "./queryTerms";
import { baseFolder, buildSpec, readSpec, searchLocation, specPath } from "./searchSpec";
import { useSearchStore } from "./searchStore";
import { suggestionsFor, applySuggestion } from "./suggestions";
import { reloadCoalescer } from "./virtualRefresh";

afterEach(() => useSearchStore.setState({ tabs: {}, searchProgress: {}, recentSearches: [] }));

describe("search specs", () => {
  it.each([
    ["current", [{ path: "/work", recursive: false }], false],
    ["current-and-subfolders", [{ path: "/work", recursive: true }], false],
    ["home", [{ path: "/home/ana", recursive: true }], false],
    ["custom", [{ path: "/data", recursive: true }], false],
    ["all-indexed", [], true],
    ["something else", [], true],
  ])("builds the roots of scope %s", (scopeKind, roots, allIndexed) => {
    const spec = buildSpec({ scopeKind, query: "  cats ", matchMode: "all", base: "/work", home: "/home/ana", customPath: "/data" });
    expect(spec).toMatchObject({ q: "cats", roots, allIndexed });
    expect(spec.customPath).toBe(scopeKind === "custom" ? "/data" : undefined);
  });

  it("falls back to home without a base and writes its keys in a fixed order", () => {
    const spec = buildSpec({ scopeKind: "current", query: "a", matchMode: "any", base: "", home: "/home/ana" });
    expect(specPath(spec)).toBe('{"q":"a","scopeKind":"current","roots":[{"path":"/home/ana","recursive":false}],"allIndexed":false,"matchMode":"any"}');
    expect(searchLocation({ ...spec, q: " " }).display).toBe("Search");
  });

  it("reads a path with defaults for missing or wrong keys, and refuses text that is no JSON", () => {
    expect(readSpec("{")).toBeNull();
    expect(readSpec('{"q":3,"roots":[{"path":"/a","recursive":true},{"path":1}],"matchMode":"ANY","allIndexed":"yes"}')).toEqual({
      q: "",
      scopeKind: "current-and-subfolders",
      roots: [{ path: "/a", recursive: true }],
      allIndexed: false,
      matchMode: "all",
    });
  });

  it("takes the base folder from a local tab or a search's first root", () => {
    const home = "/home/ana";
    expect(baseFolder(localLocation("/work"), home)).toBe("/work");
    const search = (scopeKind: string) => ({
      provider: "search" as const,
      path: JSON.stringify({ q: "x", scopeKind, roots: [{ path: "/r", recursive: true }] }),
      display: "x",
    });
    expect(baseFolder(search("current"), home)).toBe("/r");
    expect(baseFolder(search("home"), home)).toBe(home);
    expect(baseFolder(search("all-indexed"), home)).toBe(home);
    expect(baseFolder({ provider: "gallery", path: "", display: "" }, home)).toBe(home);
  });

  it("sends the sort keys the back end knows", () => {
    expect([sentSortKey("added"), sentSortKey("duration"), sentSortKey("name")]).toEqual(["modified", "size", "name"]);
  });
});

describe("the query in the results view", () => {
  it("splits the terms and skips operator words and bare parentheses", () => {
    const terms = queryTerms('report kind:image -old NOT draft () name:"annual budget" OR (a b) "un\\"closed"');
    expect(terms.map((term) => [term.raw, term.field, term.value, term.negated])).toEqual([
      ["report", null, "report", false],
      ["kind:image", "kind", "image", false],
      ["-old", null, "old", true],
      ["NOT draft", null, "draft", true],
      ['name:"annual budget"', "name", "annual budget", false],
      ["(a b)", null, "(a b)", false],
      ['"un\\"closed"', null, 'un\\"closed', false],
    ]);
    expect(queryTerms("   ")).toEqual([]);
  });

  it("cuts a term out of the middle with single blanks left", () => {
    const query = "alpha  kind:image   beta";
    const middle = queryTerms(query)[1];
    expect(withoutTerm(query, middle)).toBe("alpha beta");
  });

  it.each([
    ["folder", "My Photos", 'folder:"My Photos"'],
    ["name", 'say "hi" \\ now', 'name:"say \\"hi\\" \\\\ now"'],
    ["kind", "image", "kind:image"],
    ["term", "a(b", '"a(b"'],
    ["term", "plain", "plain"],
  ])("builds the %s token of %s", (field, value, token) => {
    expect(filterToken(field, value)).toBe(token);
  });

  it("appends a token after one blank, or alone to a blank query", () => {
    expect(withToken("  cats ", "kind:image")).toBe("cats kind:image");
    expect(withToken(" ", "kind:image")).toBe("kind:image");
  });
});

describe("suggestions", () => {
  it.each([
    ["k", ["kind:"]],
    ["report kind:i", ["kind:image"]],
    ["MODIFIED:LAST", ["modified:last7days", "modified:last30days"]],
    ["tag:w", ["tag:Work", 'tag:"Work Trips"']],
    ["wo", ["tag:Work", 'tag:"Work Trips"']],
    ["cats ", []],
    ['"quoted', []],
    ["", []],
  ])("offers for %j", (text, expected) => {
    expect(suggestionsFor(text, ["Work", "Work Trips", "Home"])).toEqual(expected);
  });

  it("stops at eight and replaces the last token, with a blank after a whole value", () => {
    expect(suggestionsFor("e", [])).toEqual(["ext:"]);
    expect(suggestionsFor("c", ["c1", "c2", "c3", "c4", "c5", "c6", "c7"])).toHaveLength(7);
    expect(applySuggestion("report ki", "kind:")).toBe("report kind:");
    expect(applySuggestion("report kind:im", "kind:image")).toBe("report kind:image ");
  });
});

describe("highlighting", () => {
  const marked = (text: string, terms: string[]) =>
    highlightSegments(text, terms)
      .map((segment) => (segment.marked ? `[${segment.text}]` : segment.text))
      .join("");

  it.each([
    ["Cafe menu.pdf", ["café"], "[Cafe] menu.pdf"],
    ["CAFÉ", ["cafe"], "[CAFÉ]"],
    ["Æther", ["ae"], "[Æ]ther"],
    ["report-2024", ["port", "report"], "[report]-2024"],
    ["abcabc", ["bc", "ca"], "a[bcabc]"],
    ["😀smile😀", ["smile"], "😀[smile]😀"],
    ["nothing", ["zzz"], "nothing"],
  ])("marks %s", (text, terms, expected) => {
    expect(marked(text, terms)).toBe(expected);
  });
});

function item(path: string): SearchItem {
  return {
    path,
    name: path.split("/").pop() ?? path,
    kind: "document",
    size: 10,
    modifiedMs: 1,
    createdMs: null,
    extension: "txt",
    kindLabel: null,
    mime: null,
    tags: [],
    comment: "",
    folder: "/work",
    snippet: null,
    hidden: false,
    system: false,
    contentIndexed: false,
    indexed: true,
    takenMs: null,
  };
}

const answer = (paths: string[]): SearchResponse => ({
  items: paths.map(item),
  total: paths.length,
  scanned: paths.length,
  tookMs: 3,
  source: "indexed",
  cancelled: false,
  truncated: false,
  highlightTerms: ["a"],
  warnings: [],
});

/** A port over one tab, as the browser store hands itself in. */
function portFor(tab: BrowserTab): ListingPort & { current: BrowserTab } {
  const port = {
    current: tab,
    tab: () => port.current,
    platform: () => "linux",
    settings: () => null,
    writeListing: (_id: string, fields: ListingFields) => void (port.current = { ...port.current, ...fields }),
    setRecents: () => undefined,
    reportError: () => undefined,
  };
  return port;
}

describe("loading a search tab", () => {
  it("drops an answer for a request the tab no longer waits for", async () => {
    const pending: ((value: SearchResponse) => void)[] = [];
    const host = new MockHost().install().on("search_items", () => new Promise<SearchResponse>((resolve) => pending.push(resolve)));
    const spec = buildSpec({ scopeKind: "all-indexed", query: "a", matchMode: "all", base: "", home: "/h" });
    const port = portFor(makeTab({ location: searchLocation(spec) }, defaultViewPrefs(null)));
    const first = loadSearchTab(port, port.current.id, {});
    await vi.waitFor(() => expect(pending).toHaveLength(1));
    const second = loadSearchTab(port, port.current.id, { recordSearch: true });
    await vi.waitFor(() => expect(pending).toHaveLength(2));
    const [firstRequest, secondRequest] = host.callsOf("search_items").map((call) => (call.args.request as { requestId: string }).requestId);
    expect(firstRequest).not.toBe(secondRequest);
    host.on("record_recent_search", () => [{ query: "a", searchedAtMs: 1 }]);
    pending[1](answer(["/work/new.txt"]));
    await second;
    pending[0](answer(["/work/old.txt"]));
    await first;
    expect(port.current.entries.map((entry) => entry.id)).toEqual(["/work/new.txt"]);
    expect(useSearchStore.getState().tabs[port.current.id]?.meta?.total).toBe(1);
    expect(host.callsOf("record_recent_search")).toHaveLength(1);
  });

  it("shows the location error and sends nothing for a path that is no JSON, and nothing for a blank query", async () => {
    const host = new MockHost().install();
    const port = portFor(makeTab({ location: { provider: "search", path: "{", display: "x" } }, defaultViewPrefs(null)));
    await loadSearchTab(port, port.current.id, {});
    expect(useSearchStore.getState().tabs[port.current.id]?.error).toBe("The search location is not valid.");
    port.current = { ...port.current, location: searchLocation(buildSpec({ scopeKind: "home", query: " ", matchMode: "all", base: "", home: "/h" })) };
    await loadSearchTab(port, port.current.id, {});
    expect(port.current.loading).toBe(false);
    expect(host.callsOf("search_items")).toHaveLength(0);
  });
});

describe("reloads after index events", () => {
  it("keeps one reload running and one waiting per tab under a burst of 100 events", async () => {
    const finish: (() => void)[] = [];
    const reload = vi.fn((tabId: string) => new Promise<void>((resolve) => finish.push(resolve)).then(() => void tabId));
    const request = reloadCoalescer(reload);
    for (let event = 0; event < 100; event += 1) {
      request("a");
      request("b");
    }
    expect(reload.mock.calls.map(([tabId]) => tabId)).toEqual(["a", "b"]);
    finish.splice(0).forEach((done) => done());
    await vi.waitFor(() => expect(reload).toHaveBeenCalledTimes(4));
    finish.splice(0).forEach((done) => done());
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(reload).toHaveBeenCalledTimes(4);
  });
});
