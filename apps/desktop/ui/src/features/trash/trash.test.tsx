import { act, fireEvent, renderHook, screen, waitFor, within } from "@testing-library/react";
import { useFeatureActions } from "../../actions/features";
import { translate } from "../../i18n/translate";
import { beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import { en } from "../../i18n/en";
import type { TrashItem } from "../../ipc/generated/records";
import { useOperationsStore } from "../operations/operationsStore";
import { job } from "../operations/testJobs";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { giveElementsASize } from "../../test/viewport";
import { FolderPage } from "../../views/FolderPage";
import { installFeatures } from "../../app/features";
import { trashFeature } from ".";

const initialBrowser = useBrowserStore.getState();
const initialOperations = useOperationsStore.getState();
const TRASH = { provider: "trash" as const, path: "", display: "Trash" };

const item = (name: string, fields: Partial<TrashItem> = {}): TrashItem => ({
  id: `/home/u/.local/share/Trash/info/${name}.trashinfo`,
  name,
  kind: "file",
  originalPath: `/home/u/${name}`,
  deletedMs: 1_700_000_000_000,
  size: 2048,
  ...fields,
});

const state = () => useBrowserStore.getState();
const tab = () => state().tab(state().activeTabId ?? "")!;
const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

function backend(answer: () => unknown): MockHost {
  return new MockHost()
    .install()
    .on("get_browser_bootstrap", () => Promise.reject("Command get_browser_bootstrap not found"))
    .on("list_trash", answer)
    .on("list_operations", () => [])
    .on("get_operation_history", () => ({}))
    .on("start_operation", (args) => job({ kind: (args.request as { kind: "restore" }).kind, status: "queued" }))
    .on("log_frontend_error", () => null);
}

function ActivePage() {
  const active = useBrowserStore((current) => current.tabs.find((candidate) => candidate.id === current.activeTabId));
  return <FolderPage tab={active} />;
}

async function openTrash(answer: () => unknown): Promise<MockHost> {
  const host = backend(answer);
  await state().init("main", TRASH);
  renderInPage(<ActivePage />);
  return host;
}

giveElementsASize();

let uninstall = () => undefined as void;
beforeEach(() => {
  uninstall();
  useBrowserStore.setState(initialBrowser, true);
  uninstall = installFeatures([trashFeature]);
  useOperationsStore.setState(initialOperations, true);
  useSettingsStore.setState({ settings: null, appInfo: { os: "linux" } as never });
});

describe("loading the Trash", () => {
  it("drops an answer that a newer load overtook, with ids trash-<ms>-<n>", async () => {
    const answers: ((items: TrashItem[]) => void)[] = [];
    const host = backend(() => new Promise((resolve) => answers.push(resolve)));
    const first = state().init("main", TRASH);
    await waitFor(() => expect(answers).toHaveLength(1));
    const firstId = tab().requestId;
    const second = state().refresh(tab().id);
    await waitFor(() => expect(answers).toHaveLength(2));
    expect(firstId).toMatch(/^trash-\d+-\d+$/);
    expect(tab().requestId).toMatch(/^trash-\d+-\d+$/);
    expect(tab().requestId).not.toBe(firstId);
    answers[1]([item("new")]);
    await second;
    answers[0]([item("old")]);
    await first;
    expect(tab().entries.map((entry) => entry.name)).toEqual(["new"]);
    expect(host.callsOf("list_trash")).toHaveLength(2);
  });

  it("keeps the selection of entries that still exist after a reload", async () => {
    let items = [item("a"), item("b"), item("c")];
    await openTrash(() => items);
    act(() => state().setSelection(tab().id, [item("a").id, item("b").id]));
    items = [item("b"), item("c")];
    await act(() => state().refresh(tab().id));
    expect(tab().selection).toEqual([item("b").id]);
  });

  it("shows the tab's error view when the listing fails", async () => {
    backend(() => Promise.reject({ code: "INTERNAL", message: "Trash listing task failed.", retryable: false }));
    await state().init("main", TRASH);
    expect(tab().error?.message).toBe("Trash listing task failed.");
    renderInPage(<ActivePage />);
    expect(screen.getByTestId("folder-error")).toBeTruthy();
  });
});

describe("the Trash view", () => {
  it("shows five columns, the unreadable chip and an entry whose metadata is too short", async () => {
    const short = item("$Rabc.txt", { originalPath: "", deletedMs: 0, size: 0, error: "Recycle Bin metadata is too short." });
    await openTrash(() => [item("report.pdf", { kind: "folder" }), short]);
    const grid = screen.getByRole("grid", { name: "Trash items" });
    expect(
      within(grid)
        .getAllByRole("columnheader")
        .map((cell) => cell.textContent),
    ).toEqual(["Name", "Original location", "Date deleted", "Size", "Kind"]);
    const cells = (name: string) =>
      within(grid)
        .getAllByRole("row")
        .find((row) => row.textContent?.startsWith(name))!
        .querySelectorAll('[role="gridcell"]');
    expect([...cells("$Rabc.txt")].map((cell) => cell.textContent)).toEqual(["$Rabc.txt", "Unknown location", "—", "0 bytes", "File"]);
    expect(cells("$Rabc.txt")[0].querySelector("[title]")?.getAttribute("title")).toBe("$Rabc.txt — Recycle Bin metadata is too short.");
    expect([...cells("report.pdf")].map((cell) => cell.textContent).slice(3)).toEqual(["2 kB", "Folder"]);
    expect(screen.getByTestId("trash-unreadable").textContent).toBe("1 unreadable");
  });

  it("shows the empty state with every action disabled", async () => {
    await openTrash(() => []);
    expect(screen.getByText("Trash is empty")).toBeTruthy();
    for (const name of ["Restore", "Restore All", "Delete Immediately", "Empty Trash"]) {
      expect(screen.getByRole("button", { name })).toHaveProperty("disabled", true);
    }
  });

  it.each([
    ["off", false],
    ["on", true],
  ])("empties the Trash with the confirmation %s", async (_case, confirm) => {
    useSettingsStore.setState({ settings: { general: { confirmEmptyTrash: confirm } } as never });
    const host = await openTrash(() => [item("a"), item("b")]);
    fireEvent.click(screen.getByRole("button", { name: "Empty Trash" }));
    if (confirm) {
      expect(host.callsOf("start_operation")).toHaveLength(0);
      expect(screen.getByTestId("trash-action-confirm").textContent).toBe("Permanently delete all 2 items in Trash? This cannot be undone.");
      fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Empty Trash" }));
    }
    await flush();
    expect(host.callsOf("start_operation").map((call) => call.args.request)).toEqual([{ kind: "emptyTrash", sources: [], entries: [] }]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("selects a right-clicked row outside the selection and heads the menu with it", async () => {
    const host = await openTrash(() => [item("a"), item("b"), item("c")]);
    const grid = screen.getByRole("grid", { name: "Trash items" });
    const row = (name: string) =>
      within(grid)
        .getAllByRole("row")
        .find((candidate) => candidate.textContent?.startsWith(name))!;
    fireEvent.click(row("a"));
    fireEvent.click(row("b"), { ctrlKey: true });
    fireEvent.contextMenu(row("a"));
    expect(screen.getByRole("menu").textContent).toMatch(/^2 selected/);
    fireEvent.keyDown(screen.getByRole("menu"), { key: "Escape" });
    fireEvent.contextMenu(row("c"));
    expect(tab().selection).toEqual([item("c").id]);
    const menu = screen.getByRole("menu");
    expect(menu.textContent).toMatch(/^c/);
    fireEvent.click(within(menu).getByRole("menuitem", { name: "Delete Immediately" }));
    expect(screen.getByTestId("trash-action-confirm").textContent).toBe("Permanently delete 1 item from Trash? This cannot be undone.");
    expect(host.callsOf("start_operation")).toHaveLength(0);
  });

  it("restores the selection with Enter and selects with the keyboard and modifiers", async () => {
    const host = await openTrash(() => [item("a"), item("b"), item("c")]);
    const grid = screen.getByRole("grid", { name: "Trash items" });
    const row = (name: string) =>
      within(grid)
        .getAllByRole("row")
        .find((candidate) => candidate.textContent?.startsWith(name))!;
    fireEvent.click(row("a"));
    fireEvent.click(row("c"), { shiftKey: true });
    expect(tab().selection).toHaveLength(3);
    fireEvent.click(row("b"), { ctrlKey: true });
    expect(tab().selection).toEqual([item("a").id, item("c").id]);
    fireEvent.keyDown(grid, { key: "Enter" });
    await flush();
    expect(host.callsOf("start_operation")[0].args.request).toEqual({ kind: "restore", sources: [item("a").id, item("c").id], entries: [] });
    fireEvent.keyDown(grid, { key: "a", ctrlKey: true });
    expect(tab().selection).toHaveLength(3);
  });
});

it("says Trash and never Recycle Bin in any message", () => {
  const texts = (node: unknown): string[] => (typeof node === "string" ? [node] : Object.values(node as object).flatMap(texts));
  expect(texts(en).filter((text) => /recycle bin/i.test(text))).toEqual([]);
});

describe("the Trash as a feature", () => {
  it("draws its page only once installed, and offers Restore to the palette in the Trash with a selection", async () => {
    uninstall();
    const host = await openTrash(() => [item("a"), item("b")]);
    expect(screen.queryByRole("grid", { name: "Trash items" })).toBeNull();
    expect(renderHook(() => useFeatureActions("palette", tab())).result.current).toEqual([]);

    act(() => void (uninstall = installFeatures([trashFeature])));
    await act(() => state().refresh(tab().id));
    expect(screen.getByRole("grid", { name: "Trash items" })).toBeTruthy();
    const offered = renderHook(() => useFeatureActions("palette", tab()));
    expect(offered.result.current).toEqual([]);
    act(() => state().setSelection(tab().id, [item("a").id]));
    offered.rerender();
    expect(offered.result.current.map((action) => translate(action.label))).toEqual(["Restore"]);
    await act(async () => void offered.result.current[0].run(tab()));
    expect(host.callsOf("start_operation").at(-1)?.args.request).toMatchObject({ kind: "restore", sources: [item("a").id] });
  });
});
