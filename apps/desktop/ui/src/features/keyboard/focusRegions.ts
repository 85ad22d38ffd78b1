// The focus regions F6 cycles through: the first element of each name in the fixed order, then
// every other element carrying a region name, in page order.

import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { useUiStore } from "../../stores/uiStore";

const REGION_ORDER = ["sidebar", "toolbar", "content", "content-secondary", "preview", "details", "status"] as const;

export function regionCandidates(root: ParentNode): HTMLElement[] {
  const all = [...root.querySelectorAll<HTMLElement>("[data-region]")].filter((element) =>
    REGION_ORDER.includes(element.dataset.region as (typeof REGION_ORDER)[number]),
  );
  const firsts = REGION_ORDER.flatMap((name) => all.find((element) => element.dataset.region === name) ?? []);
  return [...firsts, ...all.filter((element) => !firsts.includes(element))];
}

/** The index to move to from `current` (-1 when the focus is outside every region). */
export function stepIndex(count: number, current: number, backward: boolean): number {
  if (current < 0) return backward ? count - 1 : 0;
  return (current + (backward ? count - 1 : 1)) % count;
}

/** The candidate holding the focus: the first one that contains it, so the content wins over a pane inside it. */
export function currentIndex(candidates: HTMLElement[], focused: Element | null): number {
  if (!focused) return -1;
  return candidates.findIndex((candidate) => candidate.contains(focused));
}

function focusRegion(element: HTMLElement): void {
  if (element.tabIndex < 0 && !element.hasAttribute("tabindex")) element.tabIndex = -1;
  element.focus({ preventScroll: true });
}

/** Moves the focus to the next region (the previous one backward), and says which it is. */
export function cycleFocusRegions(backward: boolean): void {
  const candidates = regionCandidates(document);
  if (!candidates.length) return;
  const target = candidates[stepIndex(candidates.length, currentIndex(candidates, document.activeElement), backward)];
  focusRegion(target);
  const name = target.dataset.region ?? "";
  useUiStore.getState().setActiveRegion(name);
  announce(translate("status.focusRegion", { region: name }));
}
