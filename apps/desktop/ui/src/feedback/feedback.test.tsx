import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { useNotificationStore } from "../stores/notificationStore";
import { ErrorBoundary } from "./ErrorBoundary";

describe("notifications", () => {
  afterEach(() => useNotificationStore.getState().clear());

  it("shows failures, keeps the five newest, and hides unforced success", () => {
    const store = useNotificationStore.getState();
    for (let i = 1; i <= 6; i++) store.push({ title: `failure ${i}`, tone: "danger" });
    expect(useNotificationStore.getState().notifications.map((n) => n.title)).toEqual([
      "failure 2",
      "failure 3",
      "failure 4",
      "failure 5",
      "failure 6",
    ]);
    const hiddenId = store.push({ title: "saved", tone: "success" });
    expect(hiddenId).toBe("toast-7");
    expect(useNotificationStore.getState().notifications).toHaveLength(5);
  });

  it("closes by itself after its duration unless the duration is 0", () => {
    vi.useFakeTimers();
    const store = useNotificationStore.getState();
    store.pushError({ code: "NOT_FOUND", message: "The item could not be found.", retryable: false });
    store.push({ title: "sticky", tone: "success", force: true, durationMs: 0 });
    const [error] = useNotificationStore.getState().notifications;
    expect(error).toMatchObject({ title: "Something went wrong", description: "The item could not be found. (NOT_FOUND)" });
    expect(error.detail).toBeUndefined();
    vi.advanceTimersByTime(8000);
    expect(useNotificationStore.getState().notifications.map((n) => n.title)).toEqual(["sticky"]);
    vi.useRealTimers();
  });
});

describe("crash screen", () => {
  it("replaces a failing interface and sends one report for a repeated failure", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const host = new MockHost().install().on("log_frontend_error", () => null);
    function Broken(): never {
      throw new Error("render exploded");
    }
    for (let i = 0; i < 2; i++) {
      const { unmount } = render(
        <ErrorBoundary>
          <Broken />
        </ErrorBoundary>,
      );
      expect(screen.getByText("Tervane hit an unexpected UI error")).toBeTruthy();
      expect(screen.getByText(/Error: render exploded/)).toBeTruthy();
      unmount();
    }
    const reports = host.callsOf("log_frontend_error");
    expect(reports).toHaveLength(1);
    expect(reports[0].args.report).toMatchObject({ source: "error-boundary", message: "render exploded", context: "render exploded" });
    expect(String((reports[0].args.report as { componentStack: string }).componentStack)).toContain("Broken");
    vi.restoreAllMocks();
  });
});
