// The one pointer engine for dragging items: a press on an item becomes a drag after 5 px;
// the target under the pointer is found by its drop marks, its effect follows the modifier
// keys and the volumes, folders open while hovered and close again, the window edge hands
// the items to the system drag, and files dragged in from other programs take the same path.
// Every drag has its own generation: timers and answers of an earlier drag change nothing.

import type { PointerEvent as ReactPointerEvent } from "react";
import { isInsideShell } from "../../bridge/host";
import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { ListingEntry } from "../../model/entry";
import { localLocation, showsDiskFiles, type Location } from "../../model/locations";
import { parentPath, pathsEqual } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useDragStore, type Drag, type Press } from "./dragStore";
import { dropEffect, dropRefusal, isSameOrInside, sameVolume, springDelay, springQualifies, type DropKind, type DropTarget, type Modifiers } from "./dropRules";
import { performDrop, warnRefusal } from "./performDrop";
import { volumeKey } from "./volumeKeys";

const START_DISTANCE_PX = 5;
const LONG_PRESS_MS = 550;
const SCROLL_EDGE_PX = 36;
const SCROLL_STEP_PX = 18;
// While the pointer rests at a scrolling edge the step repeats, so a target below the fold (the
// sidebar's Trash) comes into view without the pointer having to move.
const SCROLL_REPEAT_MS = 40;
const MENU_WIDTH_PX = 236;
const NOT_A_DRAG_START = "input,button,select,textarea,[contenteditable='true'],[role='checkbox']";

type ItemMenuOpener = (tabId: string, entry: ListingEntry, x: number, y: number) => void;
let openItemMenu: ItemMenuOpener | null = null;

/** The context menus register how an item's menu opens at a point (long press, right release). */
export function setItemMenuOpener(opener: ItemMenuOpener | null): void {
  openItemMenu = opener;
}

// The pointer session, which the drag store owns. Only `follow()` adds and removes the session's
// window listeners, from the phase.
const session = () => useDragStore.getState().session;

const browser = () => useBrowserStore.getState();
const settings = () => useSettingsStore.getState().settings;

// ---- Targets ---------------------------------------------------------------------------

function targetAt(x: number, y: number): { target: DropTarget; element: HTMLElement } | null {
  const element = document.elementFromPoint(x, y)?.closest<HTMLElement>("[data-drop-kind]");
  if (!element) return null;
  const data = element.dataset;
  let path = data.dropPath || null;
  if (!path && data.dropKind === "current") {
    const active = browser().tab(browser().activeTabId ?? "");
    if (active?.location.provider === "local") path = active.location.path;
  }
  return {
    target: { kind: data.dropKind as DropKind, path, label: data.dropLabel || null, tabId: data.dropTabId || null },
    element,
  };
}

const sameTarget = (a: DropTarget | null, b: DropTarget | null) =>
  a === b || (a !== null && b !== null && a.kind === b.kind && a.path === b.path && a.tabId === b.tabId);

function markTarget(current: Drag, element: HTMLElement | null): void {
  if (current.targetElement && current.targetElement !== element) {
    current.targetElement.removeAttribute("data-drop-active");
    current.targetElement.removeAttribute("data-drop-invalid");
  }
  current.targetElement = element;
  if (!element) return;
  element.setAttribute("data-drop-active", "true");
  if (current.refusal) element.setAttribute("data-drop-invalid", "true");
  else element.removeAttribute("data-drop-invalid");
}

function showChip(current: Drag): void {
  useDragStore.setState({
    chip: {
      x: current.x,
      y: current.y,
      name: current.preview.name,
      isFolder: current.preview.isFolder,
      count: current.items.length,
      effect: current.effect,
      refusal: current.refusal,
      target: current.target,
      springCount: current.spring?.stack.length ?? 0,
    },
  });
}

function computeEffect(current: Drag): void {
  current.effect = current.target && !current.refusal ? dropEffect(current.sameVolume, current.modifiers, current.secondary) : "none";
}

/** Only a target that is a place on disk has a volume; a tag's path is its id. */
const hasVolume = (target: DropTarget | null): target is DropTarget & { path: string } => !!target?.path && target.kind !== "tag";

/** Looks the volumes up for the target; the answer counts only for the same drag and target. */
function checkVolumes(current: Drag): void {
  const target = current.target;
  const first = current.items[0]?.path;
  if (!hasVolume(target) || !first || current.refusal) return;
  const targetPath = target.path;
  void Promise.all([volumeKey(first), volumeKey(targetPath)]).then(([a, b]) => {
    if (session().drag !== current || current.generation !== session().generation || !sameTarget(current.target, target)) return;
    current.sameVolume = sameVolume(a, b);
    computeEffect(current);
    showChip(current);
  });
}

function evaluate(current: Drag): void {
  const found = targetAt(current.x, current.y);
  const target = found?.target ?? null;
  const changed = !sameTarget(current.target, target);
  current.target = target;
  if (changed) {
    checkSpringReturn(current);
    restartSpringTimer(current);
  }
  current.refusal = target ? dropRefusal(current.items, current.sourceProvider, target, browser().platform) : null;
  // A target without a volume does not keep the answer for the one before it.
  if (changed && !hasVolume(target)) current.sameVolume = true;
  computeEffect(current);
  markTarget(current, found?.element ?? null);
  if (changed) checkVolumes(current);
  showChip(current);
}

// ---- Spring-loaded folders -------------------------------------------------------------

function stopSpringTimer(current: Drag): void {
  if (current.springTimer) clearTimeout(current.springTimer);
  current.springTimer = null;
}

function restartSpringTimer(current: Drag): void {
  stopSpringTimer(current);
  const target = current.target;
  if (!settings()?.general?.springLoadedFolders || !target || !springQualifies(current.items, target, browser().platform)) return;
  const ownGeneration = current.generation;
  current.springTimer = setTimeout(() => {
    current.springTimer = null;
    if (session().drag === current && ownGeneration === session().generation && sameTarget(current.target, target)) springOpen(current, target);
  }, springDelay(settings()?.general?.springLoadDelayMs));
}

function springTab(current: Drag) {
  return browser().tab(current.tabId ?? "") ?? browser().tab(browser().activeTabId ?? "");
}

function springOpen(current: Drag, target: DropTarget): void {
  const tab = springTab(current);
  const path = target.path;
  if (!tab || !path || tab.location.provider !== "local" || pathsEqual(tab.location.path, path, browser().platform)) return;
  current.spring ??= { tabId: tab.id, historyIndex: tab.historyIndex, stack: [] };
  current.spring.stack.push(path);
  void browser().navigate(tab.id, localLocation(path), { recordRecent: false, recordSearch: false });
  showChip(current);
}

/** Back to the history position the first spring left, without a new history entry. */
function springReturn(current: Drag): void {
  const spring = current.spring;
  current.spring = null;
  if (!spring) return;
  const tab = browser().tab(spring.tabId);
  if (!tab || spring.historyIndex >= tab.history.length) return;
  if (tab.history[spring.historyIndex].location.provider !== "local" || tab.location.provider !== "local") return;
  void browser().jumpToHistory(spring.tabId, spring.historyIndex);
}

function checkSpringReturn(current: Drag): void {
  const spring = current.spring;
  const target = current.target;
  if (!spring || !target?.path) return;
  const tab = browser().tab(spring.tabId);
  if (tab && isSameOrInside(target.path, tab.location.path, browser().platform)) return;
  springReturn(current);
}

// ---- Drag life -------------------------------------------------------------------------

const SCROLLS = /(auto|scroll)/;

function scrolls(element: HTMLElement): boolean {
  const style = getComputedStyle(element);
  return (
    (SCROLLS.test(style.overflowY) && element.scrollHeight > element.clientHeight) ||
    (SCROLLS.test(style.overflowX) && element.scrollWidth > element.clientWidth)
  );
}

/** Scrolls the nearest scrolling element under the point towards the edges the point is near; whether it moved. */
function autoScroll(x: number, y: number): boolean {
  let element = document.elementFromPoint(x, y) as HTMLElement | null;
  while (element && !scrolls(element)) element = element.parentElement;
  if (!element) return false;
  const box = element.getBoundingClientRect();
  const dy = y - box.top < SCROLL_EDGE_PX ? -SCROLL_STEP_PX : box.bottom - y < SCROLL_EDGE_PX ? SCROLL_STEP_PX : 0;
  const dx = x - box.left < SCROLL_EDGE_PX ? -SCROLL_STEP_PX : box.right - x < SCROLL_EDGE_PX ? SCROLL_STEP_PX : 0;
  if (!dx && !dy) return false;
  const before = [element.scrollLeft, element.scrollTop];
  element.scrollBy(dx, dy);
  return element.scrollLeft !== before[0] || element.scrollTop !== before[1];
}

function stopEdgeScroll(current: Drag): void {
  if (current.scrollTimer) clearInterval(current.scrollTimer);
  current.scrollTimer = null;
}

/** Scrolls at the pointer now and, while that keeps moving something, again at each repeat. */
function edgeScroll(current: Drag): void {
  if (!autoScroll(current.x, current.y)) {
    stopEdgeScroll(current);
    return;
  }
  current.scrollTimer ??= setInterval(() => {
    if (session().drag !== current) return stopEdgeScroll(current);
    if (!autoScroll(current.x, current.y)) return stopEdgeScroll(current);
    evaluate(current);
  }, SCROLL_REPEAT_MS);
}

function finish(current: Drag): void {
  stopSpringTimer(current);
  stopEdgeScroll(current);
  springReturn(current);
  markTarget(current, null);
  session().drag = null;
  session().generation += 1;
  document.body.removeAttribute("data-drag-active");
  useDragStore.setState({ chip: null });
  follow();
}

function begin(partial: Pick<Drag, "external" | "secondary" | "pointerId" | "x" | "y" | "modifiers" | "tabId" | "sourceProvider" | "items" | "preview">): Drag {
  session().generation += 1;
  const current: Drag = {
    ...partial,
    generation: session().generation,
    target: null,
    targetElement: null,
    refusal: null,
    effect: "none",
    sameVolume: true,
    springTimer: null,
    scrollTimer: null,
    spring: null,
  };
  session().drag = current;
  document.body.setAttribute("data-drag-active", "true");
  follow();
  evaluate(current);
  return current;
}

function onDragKey(event: KeyboardEvent): void {
  const current = session().drag;
  if (!current) return;
  current.modifiers = { ctrl: event.ctrlKey || event.metaKey, shift: event.shiftKey };
  if (event.type === "keydown" && event.key === "Escape") {
    event.preventDefault();
    event.stopPropagation();
    const { press } = session();
    if (press && press.pointerId === current.pointerId) press.cancelled = true;
    finish(current);
    return;
  }
  if (event.type === "keydown" && event.key === " ") {
    event.preventDefault();
    event.stopPropagation();
    const target = current.target;
    if (target && settings()?.general?.springLoadedFolders && springQualifies(current.items, target, browser().platform)) {
      stopSpringTimer(current);
      springOpen(current, target);
    }
    return;
  }
  computeEffect(current);
  showChip(current);
}

const atWindowEdge = (x: number, y: number) => x <= 0 || y <= 0 || x >= window.innerWidth || y >= window.innerHeight;

async function dragOut(current: Drag): Promise<void> {
  const paths = current.items.map((item) => item.path);
  const allowMove = current.effect !== "copy";
  finish(current);
  if (session().dragOutRunning) return;
  session().dragOutRunning = true;
  let answer: string;
  try {
    answer = await api.start_drag_out({ paths, allowMove });
  } catch (error) {
    useNotificationStore.getState().pushError(normalizeError(error), translate("drop.dragOutFailed"));
    return;
  } finally {
    session().dragOutRunning = false;
  }
  if (answer === "move") {
    const title = translateCount("drop.movedOut", paths.length);
    useNotificationStore.getState().push({ title, tone: "success", durationMs: 3200, force: true });
    announce(title);
    const store = browser();
    for (const tab of store.tabs) {
      if (tab.location.provider !== "local") continue;
      if (paths.some((path) => pathsEqual(parentPath(path, store.platform), tab.location.path, store.platform))) void store.refresh(tab.id);
    }
  } else if (answer === "copy") {
    announce(translateCount("drop.draggedOut", paths.length));
  }
}

function move(current: Drag, x: number, y: number, modifiers: Modifiers | null): void {
  current.x = x;
  current.y = y;
  if (modifiers) current.modifiers = modifiers;
  if (!current.external && isInsideShell() && atWindowEdge(x, y)) {
    void dragOut(current);
    return;
  }
  edgeScroll(current);
  evaluate(current);
}

/** The drop at the release point: refused with its reason, asked about, or carried out. */
function drop(current: Drag, x: number, y: number): void {
  current.x = x;
  current.y = y;
  evaluate(current);
  const { target, refusal, items, effect, secondary } = current;
  finish(current);
  if (!target) return;
  if (refusal) {
    warnRefusal(refusal);
    return;
  }
  if (secondary) {
    useDragStore.setState({
      menu: {
        x: Math.min(x, window.innerWidth - MENU_WIDTH_PX),
        y,
        target,
        perform: (chosen) => {
          useDragStore.setState({ menu: null });
          void performDrop(items, target, chosen);
        },
      },
    });
    return;
  }
  void performDrop(items, target, effect);
}

// ---- Presses on items ------------------------------------------------------------------

function dragged(tabId: string, entry: ListingEntry): ListingEntry[] {
  const store = browser();
  const tab = store.tab(tabId);
  if (!tab?.selection.includes(entry.id)) {
    store.selectOnly(tabId, entry.id);
    return [entry];
  }
  const chosen = new Set(tab.selection);
  const known = new Map([...tab.entries, ...store.visibleEntries(tabId)].map((item) => [item.id, item]));
  return [...chosen].map((id) => known.get(id)).filter((item): item is ListingEntry => Boolean(item));
}

function startFromPress(current: Press, event: PointerEvent): void {
  const tab = browser().tab(current.tabId);
  if (!tab) return;
  const entries = dragged(current.tabId, current.entry);
  const origin: Location = tab.location;
  begin({
    external: false,
    secondary: current.button === 2,
    pointerId: current.pointerId,
    x: event.clientX,
    y: event.clientY,
    modifiers: { ctrl: event.ctrlKey || event.metaKey, shift: event.shiftKey },
    tabId: current.tabId,
    sourceProvider: origin.provider,
    items: entries.map((entry) => ({ path: entry.id, kind: entry.kind })),
    preview: { name: current.entry.name, isFolder: current.entry.kind === "folder" },
  });
}

function dropPress(): void {
  const current = session().press;
  session().press = null;
  if (current?.longPressTimer) clearTimeout(current.longPressTimer);
  follow();
}

function onPressKey(event: KeyboardEvent): void {
  if (event.key === "Escape" && session().press && !session().drag) dropPress();
}

function onPointerMove(event: PointerEvent): void {
  const current = session().drag;
  if (current && current.pointerId === event.pointerId) {
    move(current, event.clientX, event.clientY, { ctrl: event.ctrlKey || event.metaKey, shift: event.shiftKey });
    return;
  }
  const pending = session().press;
  if (!pending || pending.pointerId !== event.pointerId || pending.cancelled) return;
  if (Math.hypot(event.clientX - pending.x, event.clientY - pending.y) <= START_DISTANCE_PX) return;
  if (pending.longPressTimer) clearTimeout(pending.longPressTimer);
  pending.longPressTimer = null;
  if (!session().drag) startFromPress(pending, event);
}

/** The click that follows a drag's release is not a click on an item. */
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.stopPropagation();
    event.preventDefault();
  };
  window.addEventListener("click", swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener("click", swallow, true), 0);
}

function onPointerUp(event: PointerEvent): void {
  const pending = session().press;
  if (!pending || pending.pointerId !== event.pointerId) return;
  dropPress();
  if (pending.cancelled) {
    swallowNextClick();
    return;
  }
  const current = session().drag;
  if (current && current.pointerId === event.pointerId) {
    swallowNextClick();
    drop(current, event.clientX, event.clientY);
    return;
  }
  if (pending.longPressed) {
    session().suppressContextMenu = true;
    return;
  }
  if (pending.button === 2) openItemMenu?.(pending.tabId, pending.entry, event.clientX, event.clientY);
}

function onPointerCancel(event: PointerEvent): void {
  if (session().press?.pointerId !== event.pointerId) return;
  dropPress();
  const { drag } = session();
  if (drag && drag.pointerId === event.pointerId) finish(drag);
}

/** For tests: ends a press or a drag left open without dropping, so no listener or timer reaches the next case. */
export function resetDragSession(): void {
  dropPress();
  const { drag } = session();
  if (drag) finish(drag);
  session().suppressContextMenu = false;
}

function onContextMenu(event: MouseEvent): void {
  const { suppressContextMenu, press, drag } = session();
  if (suppressContextMenu || (press && press.button === 2) || drag || useDragStore.getState().menu) {
    session().suppressContextMenu = false;
    event.preventDefault();
    event.stopPropagation();
  }
}

function onNativeDragStart(event: DragEvent): void {
  if (session().press || session().drag) event.preventDefault();
}

type Listener = [type: string, listener: (event: never) => void];
const PRESS_LISTENERS: Listener[] = [
  ["pointermove", onPointerMove],
  ["pointerup", onPointerUp],
  ["pointercancel", onPointerCancel],
  ["keydown", onPressKey],
];
const DRAG_LISTENERS: Listener[] = [
  ["keydown", onDragKey],
  ["keyup", onDragKey],
];
const attached = { press: false, drag: false };

function toggle(listeners: Listener[], on: boolean): void {
  for (const [type, listener] of listeners) {
    if (on) window.addEventListener(type, listener as EventListener, true);
    else window.removeEventListener(type, listener as EventListener, true);
  }
}

/** Brings the window listeners in line with the session's phase: a press listens to the pointer, a drag to its keys. */
function follow(): void {
  const want = { press: session().press !== null, drag: session().drag !== null };
  if (want.press !== attached.press) toggle(PRESS_LISTENERS, want.press);
  if (want.drag !== attached.drag) toggle(DRAG_LISTENERS, want.drag);
  Object.assign(attached, want);
}

let listening = false;
function listenOnce(): void {
  if (listening) return;
  listening = true;
  window.addEventListener("contextmenu", onContextMenu, true);
  window.addEventListener("dragstart", onNativeDragStart, true);
}

/** The views call this on a pointer press over an item. */
export function pressItem(event: ReactPointerEvent, tabId: string, entry: ListingEntry): void {
  if (event.button !== 0 && event.button !== 2) return;
  if ((event.target as HTMLElement).closest(NOT_A_DRAG_START)) return;
  const tab = browser().tab(tabId);
  if (!tab || !showsDiskFiles(tab.location.provider) || session().drag) return;
  listenOnce();
  dropPress();
  const pending: Press = {
    pointerId: event.pointerId,
    button: event.button,
    x: event.clientX,
    y: event.clientY,
    tabId,
    entry,
    longPressTimer: null,
    longPressed: false,
    cancelled: false,
  };
  if (event.pointerType === "touch" || event.pointerType === "pen") {
    const element = event.currentTarget as HTMLElement;
    pending.longPressTimer = setTimeout(() => {
      pending.longPressTimer = null;
      if (session().drag || session().press !== pending) return;
      pending.longPressed = true;
      const box = element.getBoundingClientRect();
      openItemMenu?.(tabId, entry, box.left + box.width / 2, box.top + box.height / 2);
    }, LONG_PRESS_MS);
  }
  session().press = pending;
  follow();
}

// ---- Files from other programs ---------------------------------------------------------

/** Enter and over: start or update the drag of files from another program (positions in CSS px). */
export function externalDragOver(paths: string[], x: number, y: number): void {
  const current = session().drag;
  if (current?.external) {
    current.items = paths.map((path) => ({ path, kind: "file" }));
    move(current, x, y, null);
    return;
  }
  if (current) return;
  const first = paths[0] ?? "";
  begin({
    external: true,
    secondary: false,
    pointerId: null,
    x,
    y,
    modifiers: { ctrl: false, shift: false },
    tabId: browser().activeTabId,
    sourceProvider: "local",
    items: paths.map((path) => ({ path, kind: "file" })),
    preview: { name: first.split(/[\\/]/).pop() ?? first, isFolder: false },
  });
}

export function externalDrop(paths: string[], x: number, y: number): void {
  externalDragOver(paths, x, y);
  const current = session().drag;
  if (current?.external) drop(current, x, y);
}

export function externalDragLeave(): void {
  const { drag } = session();
  if (drag?.external) finish(drag);
}
