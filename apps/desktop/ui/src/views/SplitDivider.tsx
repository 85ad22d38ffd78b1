// The bar between the two panes: dragged with the pointer it shows the ratio as it goes and
// stores it (with a session save) on release; the arrow keys step it.

import { useRef, type KeyboardEvent, type PointerEvent, type RefObject } from "react";
import { translate } from "../i18n/translate";
import type { SplitOrientation } from "../model/sessionRecord";
import { useBrowserStore } from "../stores/browserStore";
import { cn } from "../ui/cn";
import { keyStepRatio, pointerRatio } from "../features/tabs";

interface SplitDividerProps {
  container: RefObject<HTMLDivElement | null>;
  orientation: SplitOrientation;
  ratio: number;
  onDragRatio: (ratio: number | null) => void;
}

export function SplitDivider({ container, orientation, ratio, onDragRatio }: SplitDividerProps) {
  const dragging = useRef<number | null>(null);
  const sideBySide = orientation === "horizontal";

  const ratioAt = (event: PointerEvent) => {
    const box = container.current?.getBoundingClientRect();
    if (!box) return ratio;
    return sideBySide ? pointerRatio(event.clientX - box.left, box.width) : pointerRatio(event.clientY - box.top, box.height);
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    dragging.current = ratio;
  };
  const onPointerMove = (event: PointerEvent) => {
    if (dragging.current === null) return;
    dragging.current = ratioAt(event);
    onDragRatio(dragging.current);
  };
  const onPointerUp = () => {
    const final = dragging.current;
    dragging.current = null;
    onDragRatio(null);
    if (final !== null) useBrowserStore.getState().setSplitRatio(final);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const next = keyStepRatio(ratio, event.key, event.shiftKey);
    if (next === null) return;
    event.preventDefault();
    useBrowserStore.getState().setSplitRatio(next);
  };

  return (
    <div
      role="separator"
      tabIndex={0}
      aria-label={translate("phase14.panes.resizeSplit")}
      aria-orientation={sideBySide ? "vertical" : "horizontal"}
      aria-valuenow={Math.round(ratio * 100)}
      aria-valuemin={20}
      aria-valuemax={80}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
      onKeyDown={onKeyDown}
      className={cn(
        "relative shrink-0 bg-border-subtle outline-none transition-colors hover:bg-accent focus-visible:bg-accent",
        sideBySide ? "w-1.5 cursor-col-resize" : "h-1.5 cursor-row-resize",
      )}
      data-testid="split-divider"
    />
  );
}
