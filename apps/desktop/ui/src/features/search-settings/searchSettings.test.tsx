import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { IndexProgress, IndexStatus } from "../../ipc/generated/records";
import { formatBytes } from "../../i18n/format";
import { renderInPage } from "../../test/render";
import { defaultSettings, lastUpdate, settingsHost } from "../settings/testSettings";
import { searchState, useSearchStore } from "../search";
import { ProvidersPage } from "../settings/pages/ProvidersPage";
import { SearchSettingsPage } from "./SearchSettingsPage";

const status = (extra: Partial<IndexStatus> = {}): IndexStatus => ({
  dbBytes: 2048,
  schemaVersion: 1,
  fileCount: 1234,
  contentCount: 5,
  folderCount: 3,
  locations: [{ path: "/data", label: "data", enabled: false, status: "disabled", fileCount: 7, lastIndexedMs: null, lastError: null, exists: true }],
  paused: false,
  indexing: false,
  lastIndexedMs: null,
  corruptionRecovered: false,
  ftsAvailable: true,
  progress: null,
  ...extra,
});

const progress = (extra: Partial<IndexProgress>): IndexProgress => ({
  location: "/data",
  phase: "scanning",
  scanned: 1500,
  indexed: 20,
  currentPath: "",
  done: false,
  ...extra,
});

afterEach(() => useSearchStore.setState({ indexStatus: null, indexProgress: null, recentSearches: [], indexVersion: 0 }));

function renderPage(answer: IndexStatus | null) {
  const { host } = settingsHost(defaultSettings());
  host.on("list_recent_searches", () => [{ query: "a", searchedAtMs: 1 }]);
  host.on("get_index_status", () => {
    if (!answer) throw { code: "INTERNAL", message: "down", retryable: false };
    return answer;
  });
  renderInPage(<SearchSettingsPage />);
  return host;
}

describe("the Search settings page", () => {
  it("reads 0 and Never with no status, and its pause button pauses", async () => {
    renderPage(null);
    await act(async () => undefined);
    expect(screen.getByText("Never")).toBeTruthy();
    expect(screen.getByText(formatBytes(0))).toBeTruthy();
    expect(screen.getByText("0 of 0 indexed items currently have derived content.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Pause indexing" })).toBeTruthy();
    expect(screen.getByText("Add folders in Settings → Search or search the live folder.")).toBeTruthy();
  });

  it("shows the damaged-index and no-full-text banners and the location's state", async () => {
    renderPage(status({ corruptionRecovered: true, ftsAvailable: false, paused: true }));
    await act(async () => undefined);
    expect(screen.getByText(/The index database was damaged/)).toBeTruthy();
    expect(screen.getByText(/Full-text search is unavailable/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Resume indexing" })).toBeTruthy();
    expect(screen.getByText("Disabled")).toBeTruthy();
    expect((screen.getByRole("checkbox", { name: "/data" }) as HTMLInputElement).checked).toBe(false);
  });

  it("adds an exclusion pattern once and removes every equal one", async () => {
    const host = renderPage(status());
    await act(async () => undefined);
    const field = screen.getByPlaceholderText("e.g. *.tmp") as HTMLInputElement;
    fireEvent.change(field, { target: { value: " node_modules " } });
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Add pattern" })));
    expect(lastUpdate(host)?.search.exclusionPatterns).toEqual(["$RECYCLE.BIN", "System Volume Information", "node_modules", ".git"]);
    expect(field.value).toBe("");
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Remove pattern .git" })));
    expect(lastUpdate(host)?.search.exclusionPatterns).toEqual(["$RECYCLE.BIN", "System Volume Information", "node_modules"]);
  });

  it.each([
    ["Rebuild index", "Rebuild the search index?", "rebuild_index"],
    ["Clear index", "Clear the search index?", "clear_index"],
  ])("asks before %s and reloads the status after it", async (button, question, command) => {
    const host = renderPage(status());
    host.on(command, () => status({ fileCount: 0, contentCount: 0 }));
    await act(async () => undefined);
    fireEvent.click(screen.getByRole("button", { name: button }));
    expect(screen.getByText(new RegExp(question.replace("?", "\\?")))).toBeTruthy();
    expect(host.callsOf(command)).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: button }));
    const before = host.callsOf("get_index_status").length;
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: button })));
    expect(host.callsOf(command)).toHaveLength(1);
    expect(host.callsOf("get_index_status").length).toBeGreaterThan(before);
  });

  it("follows index-progress: a running scan shows its line, a finished one reloads the status and the tabs", async () => {
    const host = renderPage(status());
    await act(async () => undefined);
    act(() => searchState.applyIndexProgress(progress({})));
    expect(screen.getByText("Indexing /data: 1,500 scanned, 20 indexed")).toBeTruthy();
    expect(useSearchStore.getState().indexStatus?.indexing).toBe(true);
    const calls = host.callsOf("get_index_status").length;
    await act(async () => searchState.applyIndexProgress(progress({ done: true, phase: "done" }), 5000));
    expect(screen.queryByText(/^Indexing \/data/)).toBeNull();
    expect(host.callsOf("get_index_status").length).toBe(calls + 1);
    expect(useSearchStore.getState().indexVersion).toBe(1);
  });
});

describe("the Providers page and its external index section", () => {
  it("refuses a blank query before calling anything, and lists a search's hits", async () => {
    const { host } = settingsHost(defaultSettings());
    host
      .on("list_libraries", () => [])
      .on("list_portable_devices", () => [])
      .on("list_external_index_connectors", () => [{ id: "windows-search", name: "Windows Search", available: true, detail: "d" }])
      .on("search_external_index", () => ({
        connector: "windows-search",
        query: "x",
        items: [{ path: "C:\\a\\b.txt", name: "b.txt", size: 2048 }],
        tookMs: 7,
        warnings: [],
      }));
    renderInPage(<ProvidersPage />);
    await act(async () => undefined);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Search" })));
    expect(screen.getByText("Enter a query to search the external index.")).toBeTruthy();
    expect(host.callsOf("search_external_index")).toHaveLength(0);
    fireEvent.change(screen.getByLabelText("Query"), { target: { value: "  report " } });
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Search" })));
    expect(host.callsOf("search_external_index")[0].args).toEqual({ connector: "windows-search", query: "report", limit: 50 });
    expect(screen.getByText("1 result in 7 ms")).toBeTruthy();
    expect(screen.getByRole("button", { name: `b.txt ${formatBytes(2048)}` }).getAttribute("title")).toBe("C:\\a\\b.txt");
  });

  it("keeps its lists until all three load, and shows the first failure in its banner", async () => {
    const { host } = settingsHost(defaultSettings());
    let fail = false;
    host
      .on("list_libraries", () => [])
      .on("list_portable_devices", () => {
        if (fail) throw { code: "INTERNAL", message: "The device list could not be read.", retryable: false };
        return [{ id: "portable:mtp://phone/", name: "Phone", detail: "MTP", path: "mtp://phone/", kind: "mtp", canBrowse: true }];
      })
      .on("list_external_index_connectors", () => [{ id: "windows-search", name: "Windows Search", available: true, detail: "d" }]);
    renderInPage(<ProvidersPage />);
    await act(async () => undefined);
    expect(screen.getByText("Phone")).toBeTruthy();
    fail = true;
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Refresh" })));
    expect(screen.getByText("The device list could not be read.")).toBeTruthy();
    expect(screen.getByText("Phone")).toBeTruthy();
    expect(host.callsOf("list_external_index_connectors")).toHaveLength(2);
  });
});
