// What a folder view draws over its items: the marquee rectangle and the type-ahead text.

import type { MarqueeRect } from "./useMarquee";

export function MarqueeBox({ rect }: { rect: MarqueeRect | null }) {
  if (!rect) return null;
  return (
    <div
      aria-hidden="true"
      data-testid="marquee"
      className="pointer-events-none fixed z-20 rounded-xs border border-accent bg-accent-soft/60"
      style={{ left: rect.left, top: rect.top, width: rect.width, height: rect.height }}
    />
  );
}

export function TypeAheadBox({ text }: { text: string }) {
  if (!text) return null;
  return (
    <div
      aria-hidden="true"
      className="surface-popover pointer-events-none absolute right-4 bottom-4 z-20 rounded-md px-2.5 py-1 font-mono text-md text-primary"
    >
      {text}
    </div>
  );
}
