// A tag's colour as a small round dot, the same wherever tags are listed.

import { cn } from "../../ui/cn";

/** In an icon's 16 px box, so that names beside it line up with the rows that have icons. */
export function TagDot({ color, className }: { color: string; className?: string }) {
  return (
    <span aria-hidden className={cn("flex size-4 shrink-0 items-center justify-center", className)}>
      <span className="size-2.5 rounded-full ring-1 ring-black/10 ring-inset" style={{ backgroundColor: color }} />
    </span>
  );
}
