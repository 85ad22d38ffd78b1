import { act, renderHook } from "@testing-library/react";
import type { KeyboardEvent } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { localLocation } from "../model/locations";
import { testEntry } from "../model/testEntry";
import { useBrowserStore } from "../stores/browserStore";
import { folderHost } from "../stores/testFolders";
import { useFolderKeys } from "./useFolderKeys";

const initialBrowser = useBrowserStore.getState();
const names = ["a.txt", "b.txt", "c.txt"];
const state = () => useBrowserStore.getState();
let view: HTMLElement;

function place(element: HTMLElement, left: number, top: number): void {
  element.getBoundingClientRect = () => ({ left, top, right: left + 200, bottom: top + 20, width: 200, height: 20, x: left, y: top, toJSON: () => null });
}

beforeEach(async () => {
  useBrowserStore.setState(initialBrowser, true);
  folderHost({ "/d": names.map((name) => testEntry(name)) });
  await act(() => state().init("main", localLocation("/d")));
  view = document.createElement("div");
  place(view, 10, 5);
  names.forEach((name, index) => {
    const item = document.createElement("div");
    item.dataset.entryId = `/d/${name}`;
    place(item, 50, 100 + index * 20);
    view.append(item);
  });
  document.body.append(view);
});

afterEach(() => {
  MockHost.uninstall();
  document.body.replaceChildren();
});

function press(key: string, shiftKey = false): { target: string | null; x: number; y: number } | null {
  const tabId = state().activeTabId!;
  const { result } = renderHook(() =>
    useFolderKeys(tabId, { movementTarget: () => undefined, labels: () => names, ids: () => names.map((name) => `/d/${name}`) }),
  );
  let opened: { target: string | null; x: number; y: number } | null = null;
  view.addEventListener("contextmenu", (event) => {
    opened = { target: (event.target as HTMLElement).dataset.entryId ?? null, x: event.clientX, y: event.clientY };
  });
  const nativeEvent = new globalThis.KeyboardEvent("keydown", { key, shiftKey });
  let consumed = false;
  const event = {
    key,
    shiftKey,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    keyCode: 0,
    nativeEvent,
    currentTarget: view,
    preventDefault: () => (consumed = true),
    stopPropagation: () => undefined,
  } as unknown as KeyboardEvent;
  result.current.onKeyDown(event);
  expect(consumed).toBe(true);
  return opened;
}

describe("the context-menu keys", () => {
  it.each([
    ["Shift+F10", "F10", true],
    ["F10", "F10", false],
    ["the menu key", "ContextMenu", false],
  ])("%s opens the active item's menu just below it, else the first selected item's, else the background's", (_, key, shift) => {
    const tabId = state().activeTabId!;
    state().setSelection(tabId, ["/d/c.txt", "/d/b.txt"]);
    state().moveActiveTo(tabId, "/d/a.txt", false, true);
    expect(press(key, shift)).toEqual({ target: "/d/a.txt", x: 74, y: 120 });

    state().setSelection(tabId, ["/d/c.txt", "/d/b.txt"]);
    useBrowserStore.setState({ tabs: state().tabs.map((tab) => (tab.id === tabId ? { ...tab, activeId: null } : tab)) });
    expect(press(key, shift)).toEqual({ target: "/d/c.txt", x: 74, y: 160 });

    state().clearSelection(tabId);
    expect(press(key, shift)).toEqual({ target: null, x: 34, y: 53 });
  });
});
