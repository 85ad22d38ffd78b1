// The separator on a region's edge that sets its width: dragged with the pointer (the width
// lives in the window until release) or stepped with the keyboard (stored at every key).

import { useRef, type KeyboardEvent, type PointerEvent } from "react";
import { cn } from "../../ui/cn";
import { draggedWidth, keyedWidth, WIDTH_LIMITS, type ResizableRegion } from "../paneSizes";

interface ResizerProps {
  region: ResizableRegion;
  label: string;
  width: number;
  /** Called while dragging; the width is not stored yet. */
  onPreview: (width: number) => void;
  onCommit: (width: number) => void;
}

export function Resizer({ region, label, width, onPreview, onCommit }: ResizerProps) {
  const drag = useRef<{ startX: number; startWidth: number; width: number } | null>(null);
  const { min, max } = WIDTH_LIMITS[region];

  const end = () => {
    const finished = drag.current;
    drag.current = null;
    if (finished) onCommit(finished.width);
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={label}
      aria-valuenow={width}
      aria-valuemin={min}
      aria-valuemax={max}
      tabIndex={0}
      data-testid={`resizer-${region}`}
      className={cn("group relative z-10 w-1.5 shrink-0 cursor-col-resize touch-none outline-none", region === "sidebar" ? "-ml-1.5" : "-mr-1.5")}
      onPointerDown={(event: PointerEvent<HTMLDivElement>) => {
        if (event.button !== 0) return;
        event.preventDefault();
        event.currentTarget.setPointerCapture(event.pointerId);
        drag.current = { startX: event.clientX, startWidth: width, width };
      }}
      onPointerMove={(event) => {
        const current = drag.current;
        if (!current) return;
        current.width = draggedWidth(region, current.startWidth, event.clientX - current.startX);
        onPreview(current.width);
      }}
      onPointerUp={end}
      onLostPointerCapture={end}
      onKeyDown={(event: KeyboardEvent<HTMLDivElement>) => {
        const next = keyedWidth(region, width, event.key, event.shiftKey);
        if (next === null) return;
        event.preventDefault();
        onPreview(next);
        onCommit(next);
      }}
    >
      {/* The line sits on the side that faces the content. */}
      <span
        aria-hidden="true"
        className={cn(
          "absolute inset-y-0 w-px bg-border-subtle transition-colors duration-150 group-hover:w-0.5 group-hover:bg-accent group-focus-visible:w-0.5 group-focus-visible:bg-accent",
          region === "sidebar" ? "right-0" : "left-0",
        )}
      />
    </div>
  );
}
