import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { hasCallback } from "../bridge/host";
import { MockHost } from "../bridge/mockHost";
import { Channel } from "./channel";
import { invokeCommand } from "./invoke";
import { FINAL_BATCH_WAIT_MS, listDirectoryStream } from "./listing";
import type { DirectoryBatch, DirectoryStreamSummary } from "./types";

function summary(items: number, cancelled = false): DirectoryStreamSummary {
  return { items, batches: 1, cancelled, skippedErrors: 0, elapsedMs: 1.5, firstBatchMs: 0.5 };
}

function batch(names: string[], isFinal: boolean): DirectoryBatch {
  return { requestId: "dir-1", entries: names, isFinal };
}

describe("channel delivery", () => {
  let host: MockHost;
  beforeEach(() => {
    host = new MockHost().install();
  });

  it("hands messages over in index order, then closes at the end marker", () => {
    const seen: string[] = [];
    const channel = new Channel<string>((message) => seen.push(message));
    const arg = channel.toJSON();
    expect(arg).toBe(`__CHANNEL__:${channel.id}`);
    host.endChannel(arg, 3);
    host.sendChannelMessage(arg, 2, "two");
    expect(seen).toEqual([]);
    host.sendChannelMessage(arg, 0, "zero");
    expect(seen).toEqual(["zero"]);
    expect(hasCallback(channel.id)).toBe(true);
    host.sendChannelMessage(arg, 1, "one");
    expect(seen).toEqual(["zero", "one", "two"]);
    expect(hasCallback(channel.id)).toBe(false);
  });

  it("serialises as its argument text inside a call", async () => {
    host.on("list_directory_stream", (args) => args);
    const channel = new Channel<unknown>(() => undefined);
    await expect(invokeCommand("list_directory_stream", { requestId: "dir-1", path: "/a", batchSize: 1, onBatch: channel })).resolves.toEqual({
      requestId: "dir-1",
      path: "/a",
      batchSize: 1,
      onBatch: `__CHANNEL__:${channel.id}`,
    });
  });

  it("keeps delivering after a handler throws, and rethrows on its own", () => {
    vi.useFakeTimers();
    const seen: number[] = [];
    const channel = new Channel<number>((n) => {
      seen.push(n);
      if (n === 0) throw new Error("handler broke");
    });
    host.sendChannelMessage(channel.toJSON(), 1, 1);
    host.sendChannelMessage(channel.toJSON(), 0, 0);
    expect(seen).toEqual([0, 1]);
    expect(() => vi.runAllTimers()).toThrow("handler broke");
    vi.useRealTimers();
  });
});

describe("listDirectoryStream", () => {
  let host: MockHost;
  beforeEach(() => {
    vi.useFakeTimers();
    host = new MockHost().install();
  });
  afterEach(() => vi.useRealTimers());

  function listing(onBatch: (batch: DirectoryBatch) => void = () => undefined) {
    return listDirectoryStream({ requestId: "dir-1", path: "/home", batchSize: 256, onBatch });
  }

  it("passes the channel as onBatch and returns at once for an empty listing", async () => {
    host.on("list_directory_stream", () => summary(0));
    await expect(listing()).resolves.toEqual(summary(0));
    const [call] = host.callsOf("list_directory_stream");
    expect(call.args).toMatchObject({ requestId: "dir-1", path: "/home", batchSize: 256 });
    expect(String(call.args.onBatch)).toMatch(/^__CHANNEL__:\d+$/);
  });

  it("waits for a final batch that arrives after the summary, in index order", async () => {
    let onBatch: unknown;
    host.on("list_directory_stream", (args) => {
      onBatch = args.onBatch;
      host.sendChannelMessage(onBatch, 1, batch(["c"], false));
      return summary(5);
    });
    const batches: DirectoryBatch[] = [];
    let done = false;
    const result = listing((b) => batches.push(b)).then((s) => {
      done = true;
      return s;
    });
    await vi.advanceTimersByTimeAsync(100);
    expect(done).toBe(false);
    host.sendChannelMessage(onBatch, 2, batch(["d", "e"], true));
    host.sendChannelMessage(onBatch, 0, batch(["a", "b"], false));
    await expect(result).resolves.toEqual(summary(5));
    expect(batches.map((b) => b.entries)).toEqual([["a", "b"], ["c"], ["d", "e"]]);
  });

  it("gives up waiting for the final batch after ten seconds", async () => {
    host.on("list_directory_stream", () => summary(5));
    let done = false;
    void listing().then(() => (done = true));
    await vi.advanceTimersByTimeAsync(FINAL_BATCH_WAIT_MS - 1);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });

  it("does not wait when the final batch came first or the stream was cancelled", async () => {
    host.on("list_directory_stream", (args) => {
      host.sendChannelMessage(args.onBatch, 0, batch(["a"], true));
      return summary(1);
    });
    await expect(listing()).resolves.toEqual(summary(1));
    host.on("list_directory_stream", () => summary(3, true));
    await expect(listing()).resolves.toEqual(summary(3, true));
  });

  it("fails with IpcError and does not report", async () => {
    host.on("log_frontend_error", () => null);
    host.fail("list_directory_stream", { code: "NOT_A_DIRECTORY", message: "The location is not a folder.", retryable: false });
    await expect(listing()).rejects.toMatchObject({ name: "IpcError", envelope: { code: "NOT_A_DIRECTORY" } });
    expect(host.callsOf("log_frontend_error")).toHaveLength(0);
  });
});
