import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { localLocation } from "../model/locations";
import { testEntry } from "../model/testEntry";
import { useBrowserStore } from "../stores/browserStore";
import { folderHost } from "../stores/testFolders";
import { useMarquee } from "./useMarquee";

const initialBrowser = useBrowserStore.getState();
const state = () => useBrowserStore.getState();
const POINTER_TYPES = new Set(["pointermove", "pointerup", "pointercancel"]);
/** The pointer listeners on the window now, as type and listener pairs. */
let attached: Map<string, Set<EventListenerOrEventListenerObject>>;
const attachedCount = () => [...attached.values()].reduce((sum, listeners) => sum + listeners.size, 0);

function View({ tabId }: { tabId: string }) {
  const { onPointerDown, marquee } = useMarquee(tabId);
  return (
    <div data-testid="root" onPointerDown={onPointerDown}>
      <div data-entry-id="/d/a.txt" ref={(element) => void (element && (element.getBoundingClientRect = () => new DOMRect(10, 10, 50, 20)))} />
      {marquee && <div data-testid="marquee" />}
    </div>
  );
}

/** jsdom has no PointerEvent: a mouse event of the pointer type carries the button and the point. */
function press(element: HTMLElement): void {
  act(() => void element.dispatchEvent(new MouseEvent("pointerdown", { button: 0, clientX: 0, clientY: 0, bubbles: true })));
  expect(attachedCount()).toBe(3);
}

function move(x: number, y: number): void {
  act(() => void window.dispatchEvent(new MouseEvent("pointermove", { clientX: x, clientY: y })));
}

beforeEach(async () => {
  useBrowserStore.setState(initialBrowser, true);
  folderHost({ "/d": [testEntry("a.txt")], "/e": [] });
  await act(() => state().init("main", localLocation("/d")));
  attached = new Map([...POINTER_TYPES].map((type) => [type, new Set()]));
  const add = window.addEventListener.bind(window);
  const remove = window.removeEventListener.bind(window);
  vi.spyOn(window, "addEventListener").mockImplementation((type: string, listener, options) => {
    attached.get(type)?.add(listener);
    add(type, listener, options);
  });
  vi.spyOn(window, "removeEventListener").mockImplementation((type: string, listener, options) => {
    attached.get(type)?.delete(listener);
    remove(type, listener, options);
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  MockHost.uninstall();
});

describe("the marquee session", () => {
  it("selects what it covers and removes its window listeners on release", () => {
    const view = render(<View tabId={state().activeTabId!} />);
    press(view.getByTestId("root"));
    move(30, 30);
    expect(view.getByTestId("marquee")).toBeTruthy();
    expect(state().tab(state().activeTabId!)?.selection).toEqual(["/d/a.txt"]);
    act(() => void window.dispatchEvent(new MouseEvent("pointerup")));
    expect(view.queryByTestId("marquee")).toBeNull();
    expect(attachedCount()).toBe(0);
  });

  it("leaves no window listener when the view unmounts mid-drag", () => {
    const view = render(<View tabId={state().activeTabId!} />);
    press(view.getByTestId("root"));
    move(5, 5);
    view.unmount();
    expect(attachedCount()).toBe(0);
  });

  it("ends when the view turns to another tab mid-drag, and coming back does not revive it", () => {
    const first = state().activeTabId!;
    const second = state().createTab(localLocation("/e"));
    const view = render(<View tabId={first} />);
    press(view.getByTestId("root"));
    move(5, 5);
    view.rerender(<View tabId={second} />);
    expect(attachedCount()).toBe(0);
    view.rerender(<View tabId={first} />);
    expect(attachedCount()).toBe(0);
    state().clearSelection(first);
    move(30, 30);
    expect(view.queryByTestId("marquee")).toBeNull();
    expect(state().tab(first)?.selection).toEqual([]);
  });
});
