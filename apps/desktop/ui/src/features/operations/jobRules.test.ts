import { describe, expect, it } from "vitest";
import type { OperationJob } from "../../ipc/generated/records";
import { finishedAnnouncement, historyTitle, isStaleUpdate, jobCenterOrder, jobTitle, originPrefix, progressPercent, remainingTimeText } from "./jobRules";
import { presetAction } from "../keyboard/presetAction";
import { affectedFolders, touchesTrash } from "./refreshViews";
import { currentPrompt } from "./promptOrder";
import { job } from "./testJobs";

describe("the merge rule", () => {
  const progress = (bytesDone: number, completedItems = 0) => ({ bytesDone, completedItems });
  it.each<[string, Partial<OperationJob>, Partial<OperationJob> | null, boolean]>([
    ["queued after running", { status: "queued" }, { status: "running" }, true],
    ["queued after paused", { status: "queued" }, { status: "paused" }, true],
    ["running after completed", { status: "running" }, { status: "completed" }, true],
    ["waiting after cancelled", { status: "waitingError" }, { status: "cancelled" }, true],
    ["same status with less progress", { status: "running", ...progress(10) }, { status: "running", ...progress(20) }, true],
    ["less bytes but more items still less in sum", { status: "running", ...progress(5, 2) }, { status: "running", ...progress(10) }, true],
    ["both final, same status", { status: "completed" }, { status: "completed" }, true],
    ["same status with more progress", { status: "running", ...progress(30) }, { status: "running", ...progress(20) }, false],
    ["same status, same progress", { status: "paused", ...progress(20) }, { status: "paused", ...progress(20) }, false],
    ["running after queued", { status: "running" }, { status: "queued" }, false],
    ["completed after running", { status: "completed" }, { status: "running" }, false],
    ["a final status after another", { status: "failed" }, { status: "completed" }, false],
    ["a job not yet stored", { status: "queued" }, null, false],
  ])("%s: dropped %s", (_case, incoming, stored, dropped) => {
    expect(isStaleUpdate(job(incoming), stored ? job(stored) : undefined)).toBe(dropped);
  });
});

describe("progress and remaining time", () => {
  it.each<[string, Partial<OperationJob>, number]>([
    ["3 of 4 items with no bytes", { totalItems: 4, completedItems: 1, skippedItems: 1, failedItems: 1 }, 75],
    ["bytes win over items", { bytesTotal: 1000, bytesDone: 333, totalItems: 4, completedItems: 4 }, 33],
    ["bytes done beyond the total", { bytesTotal: 100, bytesDone: 150 }, 100],
    ["more items handled than planned", { totalItems: 2, completedItems: 3 }, 100],
    ["nothing to count", { totalItems: 0 }, 0],
  ])("%s: %i %%", (_case, fields, percent) => {
    expect(progressPercent(job(fields))).toBe(percent);
  });

  it.each([
    [42_000, "42s"],
    [185_000, "3m 5s"],
    [4_320_000, "1h 12m"],
    [59_600, "1m 0s"],
    [400, "0s"],
    [-5_000, "0s"],
    [3_600_000, "1h 0m"],
  ])("%i ms remaining: %s", (etaMs, text) => {
    expect(remainingTimeText(etaMs)).toBe(text);
  });
});

describe("titles and prefixes", () => {
  it.each<[Partial<OperationJob>, string]>([
    [{ kind: "copy", sources: ["/a", "/b"] }, "Copy 2 items"],
    [{ kind: "trash", sources: [], totalItems: 3 }, "Move 3 items to Trash"],
    [{ kind: "restore", sources: [], totalItems: 0 }, "Restore 1 item"],
    [{ kind: "emptyTrash", sources: [], totalItems: 12 }, "Empty Trash"],
    [{ kind: "deleteFromTrash", sources: ["/t/x"] }, "Delete 1 Trash item permanently"],
  ])("%j is titled %s", (fields, title) => {
    expect(jobTitle(job(fields))).toBe(title);
  });

  it.each<[OperationJob["origin"], string]>([
    ["user", ""],
    ["undo", "Undo · "],
    ["redo", "Redo · "],
  ])("origin %s has the prefix %j", (origin, prefix) => {
    expect(originPrefix(job({ origin }))).toBe(prefix);
  });

  it("titles a history entry by its item count, at least one", () => {
    expect(historyTitle({ kind: "move", itemCount: 4 })).toBe("Move 4 items");
    expect(historyTitle({ kind: "trash", itemCount: 0 })).toBe("Move 1 item to Trash");
  });
});

describe("the announcement of a finished job", () => {
  it.each<[Partial<OperationJob>, string | null]>([
    [{ status: "completed" }, "Copy 1 item. Destination: /b"],
    [{ status: "completed", kind: "trash", destination: undefined, sources: ["/a", "/c"] }, "Move 2 items to Trash. Moved 2 items to Trash."],
    [{ status: "cancelled", origin: "undo" }, "Undo · Copy 1 item cancelled"],
    [{ status: "failed" }, "Copy 1 item failed"],
    [{ status: "completedWithErrors", origin: "redo" }, "Redo · Copy 1 item finished with errors"],
    [{ status: "running" }, null],
  ])("%j: %s", (fields, text) => {
    expect(finishedAnnouncement(job(fields))).toBe(text);
  });
});

describe("the Job Center's order", () => {
  it("lists active jobs first, each group newest first", () => {
    const jobs = [
      job({ id: "done-old", status: "completed", createdAt: 1 }),
      job({ id: "run-old", status: "running", createdAt: 2 }),
      job({ id: "done-new", status: "failed", createdAt: 3 }),
      job({ id: "queued-new", status: "queued", createdAt: 4 }),
    ];
    expect(jobCenterOrder(jobs).map((item) => item.id)).toEqual(["queued-new", "run-old", "done-new", "done-old"]);
  });
});

describe("the prompt host's order", () => {
  const conflict = {
    id: "c",
    sourcePath: "/a/x",
    destinationPath: "/b/x",
    sourceKind: "file",
    destinationKind: "file",
    sourceSize: 1,
    destinationSize: 2,
    sourceModifiedMs: null,
    destinationModifiedMs: null,
    canMerge: false,
  };
  const error = { id: "e", path: "/a/x", error: { path: "/a/x", code: "ACCESS_DENIED", message: "No", retryable: false }, canElevate: false };
  const olderConflict = job({ id: "older", status: "waitingConflict", createdAt: 1, pendingConflict: conflict });
  const newerConflict = job({ id: "newer", status: "waitingConflict", createdAt: 2, pendingConflict: { ...conflict, id: "c2" } });
  const erring = job({ id: "erring", status: "waitingError", createdAt: 0, pendingError: error });
  const running = job({ id: "running" });
  const none = { recovery: null, pendingCancelJobId: null, pendingPermanentDelete: null, pendingTrash: null };
  const recovery = { incompleteJobs: [], cleanedTempFiles: [], message: "" };

  it.each<[string, Parameters<typeof currentPrompt>[0], string | null]>([
    ["the recovery notice before everything", { ...none, recovery, jobs: [erring, olderConflict] }, "recovery"],
    ["the older of two conflicts", { ...none, jobs: [newerConflict, olderConflict] }, "conflict:older"],
    ["a conflict before an older error", { ...none, jobs: [erring, newerConflict] }, "conflict:newer"],
    ["an error when no conflict waits", { ...none, jobs: [erring, running] }, "error:erring"],
    ["a waiting status without its question is passed over", { ...none, jobs: [job({ status: "waitingConflict" })] }, null],
    ["questions before confirmations", { ...none, pendingPermanentDelete: { sources: ["/x"] }, jobs: [erring] }, "error:erring"],
    [
      "the permanent delete before the cancel",
      { ...none, pendingPermanentDelete: { sources: ["/x"] }, pendingCancelJobId: "running", jobs: [running] },
      "permanentDelete",
    ],
    ["the cancel of a job still held", { ...none, pendingCancelJobId: "running", pendingTrash: { sources: ["/x"] }, jobs: [running] }, "cancel:running"],
    ["the cancel of a job no longer held", { ...none, pendingCancelJobId: "gone", jobs: [running] }, null],
    ["the Trash question last", { ...none, pendingTrash: { sources: ["/x"] }, jobs: [running] }, "trash"],
  ])("%s", (_case, state, expected) => {
    const prompt = currentPrompt(state);
    const shown = prompt && ("job" in prompt ? `${prompt.kind}:${prompt.job.id}` : prompt.kind);
    expect(shown).toBe(expected);
  });
});

describe("the undo and redo keys", () => {
  const press = (key: string, mods: { ctrl?: boolean; shift?: boolean; alt?: boolean; meta?: boolean } = {}) => ({
    key,
    ctrlKey: mods.ctrl ?? false,
    shiftKey: mods.shift ?? false,
    altKey: mods.alt ?? false,
    metaKey: mods.meta ?? false,
  });
  it.each<[string, ReturnType<typeof press>, "windows" | "macos-style", string | null]>([
    ["Ctrl+Z", press("z", { ctrl: true }), "windows", "undo"],
    ["Cmd+Z", press("z", { meta: true }), "macos-style", "undo"],
    ["Ctrl+Y", press("y", { ctrl: true }), "windows", "redo"],
    ["Ctrl+Y, macOS-style", press("y", { ctrl: true }), "macos-style", "redo"],
    ["Ctrl+Shift+Z, macOS-style", press("Z", { ctrl: true, shift: true }), "macos-style", "redo"],
    ["Ctrl+Shift+Z, Windows", press("Z", { ctrl: true, shift: true }), "windows", "redo"],
    ["Z alone", press("z"), "windows", null],
    ["Ctrl+Alt+Z", press("z", { ctrl: true, alt: true }), "windows", null],
  ])("%s: %s", (_case, event, preset, action) => {
    expect(presetAction(preset, event)).toBe(action);
  });
});

describe("the views a finished job refreshes", () => {
  it.each<[string, Partial<OperationJob>, string[]]>([
    ["parents of created paths and sources, once each", { sources: ["/a/x", "/a/y"], createdPaths: ["/b/x", "/b/y"] }, ["/b", "/a"]],
    [
      "a restore's destinations",
      {
        kind: "restore",
        sources: ["/t/info/x.trashinfo"],
        items: [{ id: "i", source: "/t/info/x.trashinfo", destination: "/home/u/x", name: "x", kind: "file", status: "done", bytesTotal: 0, bytesDone: 0 }],
      },
      ["/t/info", "/home/u"],
    ],
    ["a root has no parent", { sources: ["/"], createdPaths: [] }, []],
  ])("%s", (_case, fields, folders) => {
    expect(affectedFolders(job(fields), "linux")).toEqual(folders);
  });

  it.each<[Partial<OperationJob>, boolean]>([
    [{ kind: "copy" }, false],
    [{ kind: "trash" }, true],
    [{ kind: "emptyTrash" }, true],
    [{ kind: "copy", origin: "undo" }, true],
  ])("%j reloads Trash views: %s", (fields, reloads) => {
    expect(touchesTrash(job(fields))).toBe(reloads);
  });
});
