import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { IpcError } from "./errors";
import type { FrontendErrorReport } from "./generated/records";
import { invokeCommand } from "./invoke";
import { REPORT_MEMORY_KEYS, reportFrontendError, reportUiError, TRUNCATION_MARK } from "./reporting";

function reports(host: MockHost) {
  return host.callsOf("log_frontend_error").map((call) => call.args.report as Record<string, string>);
}

describe("reporting failed calls", () => {
  let host: MockHost;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    host = new MockHost().install().on("log_frontend_error", () => null);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("sends one report per failing command within 5 s, and another after", async () => {
    host.fail("open_item", { code: "NOT_FOUND", message: "The item could not be found.", location: "/x", retryable: false });
    for (let i = 0; i < 3; i++) {
      await expect(invokeCommand("open_item", { path: "/x" })).rejects.toBeInstanceOf(IpcError);
      vi.advanceTimersByTime(1000);
    }
    expect(reports(host)).toEqual([{ source: "ipc", message: "open_item: The item could not be found.", context: "code=NOT_FOUND location=/x" }]);
    vi.advanceTimersByTime(2000);
    await expect(invokeCommand("open_item", { path: "/x" })).rejects.toThrow("The item could not be found.");
    expect(reports(host)).toHaveLength(2);
  });

  it("does not report cancellations or failures of the error log itself", async () => {
    host.fail("search", { code: "CANCELLED", message: "cancelled", retryable: false });
    host.fail("log_frontend_error", "log is broken");
    await expect(invokeCommand("search")).rejects.toMatchObject({ envelope: { code: "CANCELLED" } });
    await expect(invokeCommand("log_frontend_error", { report: {} as FrontendErrorReport })).rejects.toMatchObject({
      envelope: { code: "INTERNAL", detail: "log is broken" },
    });
    expect(reports(host)).toHaveLength(1); // only the direct call above
  });

  it("a failing report raises nothing and is not reported again", async () => {
    host.fail("log_frontend_error", { code: "INTERNAL", message: "disk gone", retryable: false });
    host.fail("get_tags", { code: "INTERNAL", message: "db locked", retryable: false });
    await expect(invokeCommand("get_tags")).rejects.toThrow("db locked");
    await vi.runAllTimersAsync();
    expect(host.callsOf("log_frontend_error")).toHaveLength(1);
  });

  it("cuts texts to their limits and fills absent ones", () => {
    reportFrontendError({ source: "", message: "", stack: "s".repeat(9000), context: "c".repeat(2000) });
    const [report] = reports(host);
    expect(report.source).toBe("unknown");
    expect(report.message).toBe("Unknown error");
    expect(report.stack).toBe("s".repeat(8000) + TRUNCATION_MARK);
    expect(report.context).toBe("c".repeat(2000));
    expect(report).not.toHaveProperty("detail");
  });

  it("never splits a character made of two code units", () => {
    reportFrontendError({ source: "t", message: "m", detail: "😀".repeat(8001) });
    expect(reports(host)[0].detail).toBe("😀".repeat(8000) + TRUNCATION_MARK);
  });

  it("keeps at most 200 keys and forgets the oldest first", () => {
    for (let i = 0; i < REPORT_MEMORY_KEYS; i++) reportFrontendError({ source: "t", message: `m${i}` });
    reportFrontendError({ source: "t", message: "one more" }); // pushes out m0
    reportFrontendError({ source: "t", message: "m0" }); // sent again, pushes out m1
    reportFrontendError({ source: "t", message: "m2" }); // still remembered
    expect(reports(host)).toHaveLength(REPORT_MEMORY_KEYS + 2);
  });

  it("describes thrown values of every kind", () => {
    reportUiError("a", new RangeError("too far"), "ctx", "x".repeat(9000));
    reportUiError("b", "plain text");
    reportUiError("c", { answer: 42 });
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    reportUiError("d", cyclic);
    const bare: Record<string, unknown> = Object.create(null);
    bare.self = bare;
    reportUiError("e", bare);
    const [error, text, object, unwritable, bareUnwritable] = reports(host);
    expect(error).toMatchObject({ source: "a", message: "too far", context: "ctx" });
    expect(error.stack).toContain("RangeError");
    expect(error.componentStack).toBe("x".repeat(8000));
    expect(text).toEqual({ source: "b", message: "plain text" });
    expect(object).toEqual({ source: "c", message: "Non-Error value thrown", detail: '{"answer":42}' });
    expect(unwritable).toEqual({ source: "d", message: "[object Object]" });
    expect(bareUnwritable).toEqual({ source: "e", message: "[object Object]" });
    expect(console.error).toHaveBeenCalledWith("[Tervane]", "[b] plain text", "plain text");
  });
});
