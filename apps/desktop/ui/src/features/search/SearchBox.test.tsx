import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { localLocation } from "../../model/locations";
import { makeTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { useBrowserStore } from "../../stores/browserStore";
import { renderInPage } from "../../test/render";
import { SearchBox } from "./SearchBox";
import { readSpec } from "./searchSpec";

let host: MockHost;

beforeEach(() => {
  vi.useFakeTimers();
  host = new MockHost()
    .install()
    .on("list_tags", () => [])
    .on("record_recent_search", (args) => [{ query: args.query, searchedAtMs: 1 }]);
  const tab = makeTab({ location: localLocation("/work") }, defaultViewPrefs(null));
  useBrowserStore.setState({ platform: "linux", home: "/home/ana", tabs: [tab], activeTabId: tab.id, initialized: true });
});

afterEach(() => vi.useRealTimers());

const shown = () => {
  const state = useBrowserStore.getState();
  return state.tabs.find((tab) => tab.id === state.activeTabId)?.location;
};

describe("the search box", () => {
  it("checks the grammar while typing, searches 250 ms after the last key, and records only on Enter", async () => {
    renderInPage(<SearchBox wide />);
    const box = screen.getByRole("searchbox", { name: "Search files and folders" });
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "kind:" } });
    expect(within(screen.getByTestId("search-box")).getByRole("alert").textContent).toBe('Filter "kind:" needs a value.');
    expect(box.getAttribute("aria-invalid")).toBe("true");
    await act(async () => void vi.advanceTimersByTime(400));
    expect(shown()?.provider).toBe("local");

    fireEvent.change(box, { target: { value: "kind:ima" } });
    await act(async () => void vi.advanceTimersByTime(200));
    fireEvent.change(box, { target: { value: "kind:image" } });
    expect(within(screen.getByTestId("search-box")).queryByRole("alert")).toBeNull();
    await act(async () => void vi.advanceTimersByTime(249));
    expect(shown()?.provider).toBe("local");
    await act(async () => void vi.advanceTimersByTime(1));
    expect(shown()?.provider).toBe("search");
    expect(readSpec(shown()?.path ?? "")).toMatchObject({ q: "kind:image", roots: [{ path: "/work", recursive: true }] });
    expect(host.callsOf("record_recent_search")).toHaveLength(0);

    await act(async () => void fireEvent.keyDown(box, { key: "Enter" }));
    expect(host.callsOf("record_recent_search").map((call) => call.args.query)).toEqual(["kind:image"]);
  });

  it("goes Home on Escape in a search tab without an earlier entry", async () => {
    renderInPage(<SearchBox wide />);
    const box = screen.getByRole("searchbox", { name: "Search files and folders" });
    const tab = useBrowserStore.getState().tabs[0];
    useBrowserStore.setState({ tabs: [{ ...tab, location: { provider: "search", path: '{"q":"x"}', display: "x" }, history: [] }] });
    await act(async () => void fireEvent.keyDown(box, { key: "Escape" }));
    expect(shown()?.provider).toBe("home");
  });
});
