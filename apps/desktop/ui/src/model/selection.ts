// The selection model of a tab: a multiple selection with an anchor (the fixed end of a range)
// and an active (focused) item, over the tab's visible entries in list order.

export interface SelectionState {
  selection: string[];
  anchorId: string | null;
  activeId: string | null;
}

export const EMPTY_SELECTION: SelectionState = { selection: [], anchorId: null, activeId: null };

export function selectOnly(id: string): SelectionState {
  return { selection: [id], anchorId: id, activeId: id };
}

export function toggleSelect(state: SelectionState, id: string): SelectionState {
  const selected = state.selection.includes(id);
  const selection = selected ? state.selection.filter((item) => item !== id) : [...state.selection, id];
  const anchorId = state.anchorId ?? (selected ? (selection[0] ?? null) : id);
  return { selection, anchorId, activeId: id };
}

function range(visible: readonly string[], from: string, to: string): string[] | null {
  const start = visible.indexOf(from);
  const end = visible.indexOf(to);
  if (start < 0 || end < 0) return null;
  return visible.slice(Math.min(start, end), Math.max(start, end) + 1);
}

export function selectRange(state: SelectionState, visible: readonly string[], id: string): SelectionState {
  const from = state.anchorId ?? state.activeId;
  const ids = from === null ? null : range(visible, from, id);
  if (!ids) return selectOnly(id);
  return { selection: ids, anchorId: state.anchorId ?? from, activeId: id };
}

export function setSelection(ids: readonly string[]): SelectionState {
  return { selection: [...ids], anchorId: ids[0] ?? null, activeId: ids[ids.length - 1] ?? null };
}

export const selectAll = (visible: readonly string[]): SelectionState => setSelection(visible);

export function invertSelection(state: SelectionState, visible: readonly string[]): SelectionState {
  const selected = new Set(state.selection);
  return setSelection(visible.filter((id) => !selected.has(id)));
}

export function moveActiveTo(state: SelectionState, visible: readonly string[], id: string, extend: boolean, focusOnly = false): SelectionState {
  if (!visible.includes(id)) return focusOnly ? state : selectOnly(id);
  if (focusOnly) return { ...state, activeId: id };
  if (!extend) return selectOnly(id);
  const from = state.anchorId ?? state.activeId ?? id;
  const ids = range(visible, from, id) ?? [id];
  return { selection: ids, anchorId: from, activeId: id };
}

export type MoveDirection = "up" | "down" | "home" | "end" | "pageup" | "pagedown";
const PAGE_STEP = 15;

/** The target of a step from the active item, or null for an empty list. */
export function moveTarget(visible: readonly string[], activeId: string | null, direction: MoveDirection): string | null {
  if (!visible.length) return null;
  const last = visible.length - 1;
  const index = activeId === null ? -1 : visible.indexOf(activeId);
  if (index < 0) return visible[direction === "end" ? last : 0];
  const steps: Record<MoveDirection, number> = {
    up: index - 1,
    down: index + 1,
    home: 0,
    end: last,
    pageup: index - PAGE_STEP,
    pagedown: index + PAGE_STEP,
  };
  return visible[Math.min(last, Math.max(0, steps[direction]))];
}

/** Ids that no longer exist are dropped; a vanished anchor or active item becomes null. */
export function keepExisting(state: SelectionState, existing: ReadonlySet<string>): SelectionState {
  return {
    selection: state.selection.filter((id) => existing.has(id)),
    anchorId: state.anchorId !== null && existing.has(state.anchorId) ? state.anchorId : null,
    activeId: state.activeId !== null && existing.has(state.activeId) ? state.activeId : null,
  };
}
