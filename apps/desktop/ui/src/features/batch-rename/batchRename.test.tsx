import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { BatchRenameItem, BatchRenamePlan } from "../../ipc/generated/records";
import { useUiStore } from "../../stores/uiStore";
import { renderInPage } from "../../test/render";
import { BatchRenameDialog } from "./BatchRenameDialog";
import { DEFAULT_OPTIONS, sentOptions, wholeNumberIn } from "./renameOptions";

const PATHS = ["/d/a.txt", "/d/b.txt", "/d/c.txt"];

function item(name: string, status: string, newName = `new-${name}`, error?: string): BatchRenameItem {
  return { path: `/d/${name}`, oldName: name, newName, targetPath: `/d/${newName}`, status, ...(error ? { error } : {}) };
}

const PLAN: BatchRenamePlan = {
  items: [item("a.txt", "ok"), item("b.txt", "ok"), item("c.txt", "conflict", "x.txt", "x.txt already exists"), item("d.txt", "unchanged", "d.txt")],
  renamable: 2,
  conflicts: 1,
  errors: 0,
  unchanged: 1,
};

let host: MockHost;
const plans = () => host.callsOf("plan_batch_rename").map((call) => call.args.request as { paths: string[]; options: typeof DEFAULT_OPTIONS });
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });
const dialog = () => screen.getByTestId("batch-rename-dialog");
const renameButton = () => screen.getByRole("button", { name: /^Rename \d+$/ });

function open(paths = PATHS) {
  renderInPage(<BatchRenameDialog />);
  act(() => useUiStore.getState().openBatchRename(paths));
}

beforeEach(() => {
  vi.useFakeTimers();
  useUiStore.setState({ batchRenamePaths: null });
  host = new MockHost().install();
  host.on("plan_batch_rename", () => PLAN);
});

afterEach(() => vi.useRealTimers());

describe("the batch rename options", () => {
  it.each([
    ["2.7", 0, 2],
    ["-5", 0, 0],
    ["", 0, 0],
    ["abc", 1, 1],
    ["0", 1, 1],
    ["99999999999", 1, 4294967295],
    ["12", 1, 12],
  ])("keeps %j whole and in range from %i", (typed, min, expected) => {
    expect(wholeNumberIn(typed, min)).toBe(expected);
  });

  it("empties the template in find mode and the find text in template mode", () => {
    const edited = { ...DEFAULT_OPTIONS, template: "{n}", find: "a", replace: "b" };
    expect(sentOptions("find", edited)).toEqual({ ...edited, template: "" });
    expect(sentOptions("template", edited)).toEqual({ ...edited, find: "" });
  });
});

describe("the batch rename dialog", () => {
  it("opens on the empty preview and sends one plan 120 ms after the last key", async () => {
    open();
    expect(screen.getByText("Rename 3 selected item(s) with a live preview.")).toBeTruthy();
    expect(screen.getByText("Enter find/replace text or a template to preview new names.")).toBeTruthy();
    expect((renameButton() as HTMLButtonElement).disabled).toBe(true);
    expect(renameButton().textContent).toBe("Rename 0");

    type("Find", "a");
    await wait(100);
    type("Find", "ab");
    await wait(119);
    expect(plans()).toHaveLength(0);
    await wait(1);
    expect(plans()).toEqual([{ paths: PATHS, options: { ...DEFAULT_OPTIONS, find: "ab" } }]);

    // Template mode with an empty template, then one of spaces: blank, so no request and no plan.
    fireEvent.click(within(screen.getByRole("group", { name: "Rename mode" })).getByRole("button", { name: "Template" }));
    type("Template", "   ");
    await wait(500);
    expect(plans()).toHaveLength(1);
    expect(screen.getByText("Enter find/replace text or a template to preview new names.")).toBeTruthy();

    type("Template", "{name}_{nn}");
    type("Start number", "2.5");
    type("Step", "0");
    await wait(120);
    expect(plans()[1].options).toEqual({ ...DEFAULT_OPTIONS, template: "{name}_{nn}", startNumber: 2, step: 1 });
  });

  it("drops a slow plan overtaken by a newer edit and keeps the previous one meanwhile", async () => {
    const answers: ((plan: BatchRenamePlan) => void)[] = [];
    host.on("plan_batch_rename", () => new Promise((resolve) => answers.push(resolve)));
    open();
    type("Find", "a");
    await wait(120);
    type("Find", "b");
    await wait(120);
    expect(answers).toHaveLength(2);
    await act(async () => answers[1]({ ...PLAN, items: [item("b.txt", "ok", "newest.txt")], renamable: 1, conflicts: 0, unchanged: 0 }));
    await act(async () => answers[0](PLAN));
    expect(screen.getByText("newest.txt")).toBeTruthy();
    expect(screen.queryByText("new-a.txt")).toBeNull();

    // While the next plan is computed the last one stays on screen.
    type("Find", "c");
    await wait(120);
    expect(screen.getByText("newest.txt")).toBeTruthy();
  });

  it("shows the plan's rows, summary and count, and a planning failure in the callout", async () => {
    open();
    type("Find", "x");
    await wait(120);
    expect(screen.getByText("2 ready · 1 conflicts · 0 errors · 1 unchanged")).toBeTruthy();
    expect(renameButton().textContent).toBe("Rename 2");
    const rows = within(dialog()).getAllByRole("row").slice(1);
    expect(rows.map((row) => [...row.querySelectorAll("td")].map((cell) => cell.textContent))).toEqual([
      ["a.txt", "new-a.txt", "Ready"],
      ["b.txt", "new-b.txt", "Ready"],
      ["c.txt", "x.txt", "x.txt already exists"],
      ["d.txt", "d.txt", "Unchanged"],
    ]);
    expect(rows.map((row) => row.className)).toEqual(["text-secondary", "text-secondary", "text-danger", "text-secondary"]);

    host.fail("plan_batch_rename", { code: "INVALID_INPUT", message: "The regular expression is not valid.", retryable: false });
    type("Find", "(");
    await wait(120);
    const callout = within(dialog()).getByRole("alert");
    expect(callout.textContent).toBe("Rename options need attentionThe regular expression is not valid.");
    expect((renameButton() as HTMLButtonElement).disabled).toBe(true);
  });

  it("renames, shows the banner with Undo, and undoes into a fresh plan", async () => {
    host.on("execute_batch_rename", () => ({ renamed: 2, skipped: 0, undoId: "u1" }));
    host.on("undo_power_action", () => ({ id: "u1", kind: "batchRename", restored: 2, message: "Undid Batch rename (2 items)" }));
    open();
    type("Find", "x");
    await wait(120);
    fireEvent.click(renameButton());
    await wait(0);
    expect(host.callsOf("execute_batch_rename")[0].args).toEqual({ plan: PLAN });
    expect(within(dialog()).getByText("Renamed 2 item(s)")).toBeTruthy();
    expect(screen.getByTestId("announcer-polite").textContent).toBe("Renamed 2 item(s)");
    expect(screen.getByText("Enter find/replace text or a template to preview new names.")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Undo rename" }));
    await wait(0);
    expect(host.callsOf("undo_power_action")[0].args).toEqual({ undoId: "u1" });
    expect(within(dialog()).queryByText("Renamed 2 item(s)")).toBeNull();
    expect(screen.getByTestId("announcer-polite").textContent).toBe("Undid Batch rename (2 items)");
    await wait(120);
    expect(plans()).toHaveLength(2);
    expect(plans()[1]).toEqual(plans()[0]);
    expect(screen.getByText("new-a.txt")).toBeTruthy();
  });

  it("shows a failed rename in the callout and keeps the plan", async () => {
    host.fail("execute_batch_rename", { code: "ACCESS_DENIED", message: "You do not have permission to access this item.", retryable: false });
    open();
    type("Find", "x");
    await wait(120);
    fireEvent.click(renameButton());
    await wait(0);
    expect(screen.getByText("You do not have permission to access this item.")).toBeTruthy();
    expect(screen.getByText("new-a.txt")).toBeTruthy();
  });

  it("starts over when opened again for another selection", async () => {
    open();
    fireEvent.click(screen.getByRole("button", { name: "Template" }));
    type("Template", "{n}");
    await wait(120);
    act(() => useUiStore.getState().closeBatchRename());
    expect(screen.queryByTestId("batch-rename-dialog")).toBeNull();
    act(() => useUiStore.getState().openBatchRename(["/d/z.txt"]));
    expect(screen.getByText("Rename 1 selected item(s) with a live preview.")).toBeTruthy();
    expect(field("Find").value).toBe("");
    expect(screen.queryByLabelText("Template")).toBeNull();
    expect(screen.getByText("Enter find/replace text or a template to preview new names.")).toBeTruthy();
  });
});
