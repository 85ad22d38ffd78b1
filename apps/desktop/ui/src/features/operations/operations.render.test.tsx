import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { installFeatures } from "../../app/features";
import { trashFeature } from "../trash";
import { MockHost } from "../../bridge/mockHost";
import { makeTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import type { OperationJob, OperationRecovery } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { renderInPage } from "../../test/render";
import { JobCenterDialog } from "./JobCenterDialog";
import { OperationsHost } from "./OperationsHost";
import { useOperationsStore } from "./operationsStore";
import { job } from "./testJobs";

const announcements = vi.hoisted(() => [] as string[]);
vi.mock("../feedback/Announcer", async (original) => ({
  ...(await original<typeof import("../feedback/Announcer")>()),
  announce: (text: string) => announcements.push(text),
}));

const initialOperations = useOperationsStore.getState();
const initialBrowser = useBrowserStore.getState();
const ops = () => useOperationsStore.getState();
const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

function backend(jobs: OperationJob[] = [], recovery: OperationRecovery | null = null): MockHost {
  return new MockHost()
    .install()
    .on("list_operations", () => jobs)
    .on("get_operation_history", () => ({}))
    .on("get_operation_recovery", () => recovery)
    .on("log_frontend_error", () => null);
}

const conflict = (id: string, canMerge = false) => ({
  id,
  sourcePath: "/src/report.txt",
  destinationPath: "/dst/report.txt",
  sourceKind: "file",
  destinationKind: "file",
  sourceSize: 2048,
  destinationSize: 1024,
  sourceModifiedMs: 1_700_000_000_000,
  destinationModifiedMs: null,
  canMerge,
});

beforeEach(() => {
  useOperationsStore.setState(initialOperations, true);
  useBrowserStore.setState(initialBrowser, true);
  useSettingsStore.setState({ settings: null });
  useNotificationStore.getState().clear();
  announcements.length = 0;
});

describe("the store", () => {
  it("announces, refreshes the views and the history once when the final state arrives twice", async () => {
    const host = backend()
      .on("cancel_operation", () => job({ status: "cancelled", kind: "trash", finishedAt: 5 }))
      .on("list_trash", () => []);
    const uninstall = installFeatures([trashFeature]);
    onTestFinished(uninstall);
    useBrowserStore.setState({ tabs: [makeTab({ location: { provider: "trash", path: "", display: "Trash" } }, defaultViewPrefs(null))] });
    renderInPage(<OperationsHost />);
    await flush();
    const historyLoads = host.callsOf("get_operation_history").length;
    act(() => host.emit("operation-updated", job({ kind: "trash", status: "running", bytesDone: 5 })));
    act(() => host.emit("operation-updated", job({ kind: "trash", status: "cancelled", finishedAt: 5 })));
    await act(() => ops().cancelJobNow("job-1"));
    act(() => host.emit("operation-updated", job({ kind: "trash", status: "running", bytesDone: 9 })));
    await flush();
    expect(announcements).toEqual(["Move 1 item to Trash cancelled"]);
    expect(host.callsOf("list_trash")).toHaveLength(1);
    // One refresh for the new job, one for its end.
    expect(host.callsOf("get_operation_history").length - historyLoads).toBe(2);
    expect(ops().jobs.map((item) => item.status)).toEqual(["cancelled"]);
  });

  it("merges progress updates into the job it holds, and leaves a job it does not hold to its whole snapshot", async () => {
    const host = backend();
    const uninstall = installFeatures([trashFeature]);
    onTestFinished(uninstall);
    renderInPage(<OperationsHost />);
    await flush();
    const item = (index: number, status: "pending" | "active" | "done") => ({
      id: `item-${index}`,
      source: `/a/${index}`,
      destination: `/b/${index}`,
      name: `${index}`,
      kind: "file",
      status,
      bytesTotal: 4,
      bytesDone: status === "done" ? 4 : 0,
    });
    const whole = job({ status: "queued", sources: ["/a/0", "/a/1", "/a/2"], items: [0, 1, 2].map((i) => item(i, "pending")) });
    const record = (fields: Partial<OperationJob>) => job({ sources: [], items: [], ...fields });
    act(() => host.emit("operation-updated", whole));
    act(() =>
      host.emit("operation-updated", {
        job: record({ completedItems: 1 }),
        changedItems: [
          { index: 0, item: item(0, "done") },
          { index: 1, item: item(1, "active") },
        ],
      }),
    );
    act(() => host.emit("operation-updated", { job: record({ id: "job-9", completedItems: 1 }), changedItems: [{ index: 0, item: item(0, "done") }] }));
    const held = ops().jobs;
    expect(held.map((j) => j.id)).toEqual(["job-1"]);
    expect(held[0]?.sources).toEqual(whole.sources);
    expect(held[0]?.completedItems).toBe(1);
    expect(held[0]?.items.map((i) => i.status)).toEqual(["done", "active", "pending"]);
    // An update older than what the window holds changes nothing.
    act(() => host.emit("operation-updated", { job: record({ completedItems: 0 }), changedItems: [{ index: 0, item: item(0, "pending") }] }));
    expect(ops().jobs[0]?.items[0]?.status).toBe("done");
  });

  it("keeps updates that overtook the first load", async () => {
    let answer: (jobs: OperationJob[]) => void = () => undefined;
    backend().on("list_operations", () => new Promise((resolve) => (answer = resolve)));
    const loading = ops().load();
    ops().mergeJob(job({ status: "completed" }));
    answer([job({ status: "running" }), job({ id: "job-0", createdAt: 1 })]);
    await loading;
    expect(ops().jobs.map((item) => `${item.id}:${item.status}`)).toEqual(["job-0:running", "job-1:completed"]);
    expect(ops().initialized).toBe(true);
  });

  it.each([
    ["a permanent delete", "confirmPermanentDelete", "delete", "off", false],
    ["a permanent delete", "confirmPermanentDelete", "delete", "on", true],
    ["a permanent delete", "confirmPermanentDelete", "delete", "unknown", true],
    ["a move to the Trash", "confirmTrash", "trash", "off", false],
    ["a move to the Trash", "confirmTrash", "trash", "on", true],
    ["a move to the Trash", "confirmTrash", "trash", "unknown", true],
  ] as const)("%s with %s %s asks first: %s", (_what, setting, kind, state, asks) => {
    const host = backend().on("start_operation", (args) => job({ kind, sources: (args.request as { sources: string[] }).sources }));
    useSettingsStore.setState({ settings: state === "unknown" ? null : ({ general: { [setting]: state === "on" } } as never) });
    const request = kind === "delete" ? ops().requestPermanentDelete : ops().requestMoveToTrash;
    const pending = () => (kind === "delete" ? ops().pendingPermanentDelete : ops().pendingTrash);
    request([]);
    expect(pending()).toBeNull();
    request(["/a", "/b"]);
    expect(pending() !== null).toBe(asks);
    expect(host.callsOf("start_operation").map((call) => call.args.request)).toEqual(asks ? [] : [{ kind, sources: ["/a", "/b"], entries: [] }]);
  });

  it("cancels a queued job at once and asks before cancelling a running one", async () => {
    const host = backend().on("cancel_operation", () => job({ status: "cancelled" }));
    ops().mergeJob(job({ status: "queued" }));
    await ops().requestCancelJob("job-1");
    expect(host.callsOf("cancel_operation")).toHaveLength(1);
    expect(ops().pendingCancelJobId).toBeNull();
    ops().mergeJob(job({ id: "job-2", status: "running", createdAt: 2 }));
    await ops().requestCancelJob("job-2");
    expect(ops().pendingCancelJobId).toBe("job-2");
    expect(host.callsOf("cancel_operation")).toHaveLength(1);
  });

  it.each([
    ["nothing to undo", { code: "INVALID_INPUT", message: "There is nothing to undo.", retryable: false }, []],
    ["any other failure", { code: "INTERNAL", message: "Broken", retryable: false }, ["Could not undo"]],
  ])("an undo that fails with %s shows %j", async (_case, failure, toasts) => {
    backend().fail("undo_operation", failure);
    await ops().undo();
    expect(useNotificationStore.getState().notifications.map((toast) => toast.title)).toEqual(toasts);
  });

  it("shows the start toast and leaves the store as it was when a start fails", async () => {
    backend().fail("start_operation", { code: "INVALID_INPUT", message: "No sources.", retryable: false });
    expect(await ops().startOperation({ kind: "copy", sources: [], entries: [] })).toBeUndefined();
    expect(useNotificationStore.getState().notifications.map((toast) => [toast.title, toast.description])).toEqual([
      ["Could not start operation", "No sources. (INVALID_INPUT)"],
    ]);
    expect(ops().jobs).toEqual([]);
  });
});

describe("waiting for a job", () => {
  it("resolves with the job once it is final, or with nothing after the time limit", async () => {
    vi.useFakeTimers();
    try {
      ops().mergeJob(job({ status: "running" }));
      const finished = ops().waitForJob("job-1");
      const never = ops().waitForJob("job-2");
      ops().mergeJob(job({ status: "completed" }));
      expect((await finished)?.status).toBe("completed");
      vi.advanceTimersByTime(15_000);
      expect(await never).toBeUndefined();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("the prompts", () => {
  it("clears apply-to-all for a new question and with every answer", async () => {
    const host = backend().on("resolve_operation_conflict", () => job({ status: "running" }));
    renderInPage(<OperationsHost />);
    await flush();
    act(() => ops().mergeJob(job({ status: "waitingConflict", pendingConflict: conflict("c1") })));
    const box = () => screen.getByRole("checkbox", { name: "Apply this choice to all remaining conflicts" }) as HTMLInputElement;
    fireEvent.click(box());
    expect(box().checked).toBe(true);
    act(() => ops().mergeJob(job({ status: "waitingConflict", pendingConflict: conflict("c2", true) })));
    expect(box().checked).toBe(false);
    fireEvent.click(box());
    fireEvent.click(screen.getByRole("button", { name: "Merge Folders" }));
    expect(box().checked).toBe(false);
    expect(host.callsOf("resolve_operation_conflict")[0].args).toEqual({
      jobId: "job-1",
      resolution: { conflictId: "c2", action: "merge", applyToAll: true },
    });
    await flush();
  });

  it("draws the conflict without a close button, ignores Escape and offers merging only when it can", async () => {
    backend();
    renderInPage(<OperationsHost />);
    await flush();
    act(() => ops().mergeJob(job({ status: "waitingConflict", pendingConflict: conflict("c1") })));
    const dialog = screen.getByRole("dialog", { name: "An item with the same name already exists" });
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(screen.getByRole("dialog")).toBe(dialog);
    expect(within(dialog).queryByRole("button", { name: "Close dialog" })).toBeNull();
    expect(within(dialog).queryByRole("button", { name: "Merge Folders" })).toBeNull();
    expect(
      within(dialog)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(["Cancel operation", "Skip", "Keep Both", "Replace"]);
    const rows = within(dialog)
      .getAllByRole("row")
      .map((row) => row.textContent);
    expect(rows).toContain("Namereport.txtreport.txt");
    expect(rows).toContain("Size1 kB2 kB");
    expect(rows.find((row) => row?.startsWith("Modified"))).toMatch(/^ModifiedUnknown.+/);
    await flush();
  });

  it("asks before retrying as administrator and sends the chosen action", async () => {
    const host = backend().on("resolve_operation_error", () => job({ status: "running" }));
    renderInPage(<OperationsHost />);
    await flush();
    const error = { path: "/root/x", code: "ACCESS_DENIED", message: "Access is denied.", detail: "EACCES", retryable: true };
    act(() => ops().mergeJob(job({ status: "waitingError", pendingError: { id: "e1", path: "/root/x", error, canElevate: true } })));
    const dialog = screen.getByRole("dialog", { name: "Could not complete the item" });
    expect(within(dialog).getByText("Error: ACCESS_DENIED · can retry")).toBeTruthy();
    expect(
      within(dialog)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(["Cancel operation", "Skip All", "Skip", "Retry as administrator", "Retry"]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Retry as administrator" }));
    expect(host.callsOf("resolve_operation_error")).toHaveLength(0);
    expect(within(dialog).getByText(/for this item only: \/root\/x\. No credentials are stored\./)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Continue" }));
    expect(host.callsOf("resolve_operation_error")[0].args.resolution).toEqual({ errorId: "e1", action: "retryElevated" });
    await flush();
  });

  it("lists at most 8 unfinished jobs and clears the notice with Got it even when acknowledging fails", async () => {
    const incomplete = Array.from({ length: 11 }, (_, index) => job({ id: `r${index}`, createdAt: index }));
    const host = backend([], { incompleteJobs: incomplete, cleanedTempFiles: ["/a/.tervane-part-1", "/a/.tervane-part-2"], message: "" });
    host.fail("acknowledge_operation_recovery", { code: "INTERNAL", message: "Down", retryable: false });
    renderInPage(<OperationsHost />);
    await flush();
    const notice = screen.getByTestId("recovery-notice");
    expect(within(notice).getAllByText("Incomplete")).toHaveLength(8);
    expect(within(notice).getByText("11 unfinished operations were found.")).toBeTruthy();
    expect(within(notice).getByText("2 temporary partial files were cleaned up.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Got it" }));
    await flush();
    expect(host.callsOf("acknowledge_operation_recovery")).toHaveLength(1);
    expect(screen.queryByTestId("recovery-notice")).toBeNull();
    expect(useNotificationStore.getState().notifications).toEqual([]);
  });
});

describe("the Job Center", () => {
  it("names the undo entry, shows finished jobs and dismisses them", async () => {
    const host = backend().on("remove_operation", () => null);
    useOperationsStore.setState({
      jobCenterOpen: true,
      history: { undo: { kind: "move", itemCount: 2 } },
      jobs: [job({ status: "completed", finishedAt: 2000, totalItems: 1, completedItems: 1 }), job({ id: "job-2", status: "failed", createdAt: 2000 })],
    });
    renderInPage(<JobCenterDialog />);
    expect(screen.getByRole("button", { name: "Undo: Move 2 items" })).toHaveProperty("disabled", false);
    expect(screen.getByRole("button", { name: "Redo" })).toHaveProperty("disabled", true);
    expect(screen.getByText("No nearby transfers yet.")).toBeTruthy();
    const rows = screen.getAllByRole("listitem").filter((row) => row.dataset.jobId);
    expect(rows.map((row) => row.dataset.jobId)).toEqual(["job-2", "job-1"]);
    expect(within(rows[1]).getByRole("progressbar").getAttribute("aria-valuenow")).toBe("100");
    fireEvent.click(within(rows[1]).getByRole("button", { name: "Dismiss" }));
    await flush();
    expect(host.callsOf("remove_operation")[0].args).toEqual({ jobId: "job-1" });
    expect(ops().jobs.map((item) => item.id)).toEqual(["job-2"]);
  });
});
