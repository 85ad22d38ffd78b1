import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../../bridge/mockHost";
import type { NotificationRequest } from "../../services/notices";
import { useNotificationStore } from "../../stores/notificationStore";
import { AnnouncerProvider, announce, useAnnounce } from "./Announcer";
import { ErrorBoundary } from "./ErrorBoundary";
import { Notifications } from "./Notifications";
import { renderInPage } from "../../test/render";

describe("notifications", () => {
  afterEach(() => {
    // The toasts are still drawn until the page is cleaned up after this hook.
    act(() => useNotificationStore.getState().clear());
    vi.useRealTimers();
  });

  const shown = () => useNotificationStore.getState().notifications.map((n) => n.title);

  it.each<[string, NotificationRequest, boolean]>([
    ["danger", { title: "t", tone: "danger" }, true],
    ["unforced success", { title: "t", tone: "success" }, false],
    ["unforced information (the default tone)", { title: "t" }, false],
    ["unforced warning", { title: "t", tone: "warning" }, false],
    ["forced success", { title: "t", tone: "success", force: true }, true],
    ["forced information", { title: "t", force: true }, true],
  ])("%s is shown: %s", (_name, request, visible) => {
    renderInPage(<Notifications />);
    act(() => void useNotificationStore.getState().push(request));
    expect(shown()).toHaveLength(visible ? 1 : 0);
    expect(screen.queryAllByText("t")).toHaveLength(visible ? 1 : 0);
    // An unshown notification speaks nothing either: callers announce instead.
    expect(screen.getByTestId("announcer-polite").textContent).toBe("");
  });

  it("keeps the five newest failures and still counts ids for unshown requests", () => {
    const store = useNotificationStore.getState();
    const first = Number(store.push({ title: "probe", tone: "success" }).slice("toast-".length));
    for (let i = 1; i <= 6; i++) store.push({ title: `failure ${i}`, tone: "danger" });
    expect(shown()).toEqual(["failure 2", "failure 3", "failure 4", "failure 5", "failure 6"]);
    expect(store.push({ title: "saved", tone: "success" })).toBe(`toast-${first + 7}`);
    expect(shown()).toHaveLength(5);
  });

  it("closes by itself after its duration unless the duration is 0", () => {
    vi.useFakeTimers();
    const store = useNotificationStore.getState();
    store.pushError({ code: "NOT_FOUND", message: "The item could not be found.", retryable: false });
    store.push({ title: "sticky", tone: "success", force: true, durationMs: 0 });
    store.push({ title: "brief", tone: "success", force: true, durationMs: 3000 });
    const [error] = useNotificationStore.getState().notifications;
    expect(error).toMatchObject({ title: "Something went wrong", description: "The item could not be found. (NOT_FOUND)" });
    expect(error.detail).toBeUndefined();
    vi.advanceTimersByTime(2999);
    expect(shown()).toEqual(["Something went wrong", "sticky", "brief"]);
    vi.advanceTimersByTime(5001);
    expect(shown()).toEqual(["sticky"]);
    vi.advanceTimersByTime(60_000);
    expect(shown()).toEqual(["sticky"]);
  });

  it("draws a failure as an alert with its tone, detail and dismiss button", () => {
    renderInPage(<Notifications />);
    act(() => void useNotificationStore.getState().pushError({ code: "INTERNAL", message: "Broke.", detail: "trace", retryable: false }));
    const alert = screen.getAllByRole("alert").find((element) => element.dataset.tone) as HTMLElement;
    expect(alert.dataset.tone).toBe("danger");
    expect(alert.textContent).toContain("Broke. (INTERNAL)");
    expect(alert.querySelector("pre")?.textContent).toBe("trace");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss notification" }));
    expect(document.querySelector("[data-tone]")).toBeNull();
  });
});

describe("announcer", () => {
  function Speaker() {
    const speak = useAnnounce();
    return (
      <>
        <button onClick={() => speak("Deleted", "assertive")}>assertive</button>
        <button onClick={() => speak("Copied")}>polite</button>
        <button onClick={() => speak("")}>empty</button>
      </>
    );
  }

  it.each([
    [["assertive", "polite"], "Copied", ""],
    [["polite", "assertive"], "", "Deleted"],
    [["polite", "empty"], "Copied", ""],
  ])("after %j the polite region reads %j and the assertive %j", (clicks, polite, assertive) => {
    render(
      <AnnouncerProvider>
        <Speaker />
      </AnnouncerProvider>,
    );
    for (const name of clicks) fireEvent.click(screen.getByRole("button", { name }));
    expect(screen.getByTestId("announcer-polite").textContent).toBe(polite);
    expect(screen.getByTestId("announcer-assertive").textContent).toBe(assertive);
  });

  it("forwards the module-level announce only while an announcer is mounted", () => {
    announce("too early");
    const { unmount } = render(<AnnouncerProvider>{null}</AnnouncerProvider>);
    expect(screen.getByTestId("announcer-polite").textContent).toBe("");
    act(() => announce("Moved 3 items"));
    expect(screen.getByTestId("announcer-polite").textContent).toBe("Moved 3 items");
    unmount();
    expect(() => announce("after")).not.toThrow();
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
