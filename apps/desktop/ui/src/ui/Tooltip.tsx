// A text shown beside a control while it is hovered or focused; the provider around the
// interface sets the delays.

import * as RadixTooltip from "@radix-ui/react-tooltip";
import type { ReactElement, ReactNode } from "react";

const TOOLTIP_DELAY_MS = 400;
// A tooltip entered this soon after the last one closed opens at once.
const TOOLTIP_SKIP_DELAY_MS = 200;

/** Around the whole interface: every tooltip needs it. */
export function TooltipProvider({ children }: { children: ReactNode }) {
  return (
    <RadixTooltip.Provider delayDuration={TOOLTIP_DELAY_MS} skipDelayDuration={TOOLTIP_SKIP_DELAY_MS}>
      {children}
    </RadixTooltip.Provider>
  );
}

export function Tooltip({ text, children }: { text: string; children: ReactElement }) {
  return (
    <RadixTooltip.Root>
      <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
      <RadixTooltip.Portal>
        <RadixTooltip.Content
          sideOffset={6}
          className="animate-fade-in z-(--z-tooltip) max-w-80 rounded-sm bg-primary px-2 py-1 text-xs text-inverse shadow-(--shadow-md)"
        >
          {text}
        </RadixTooltip.Content>
      </RadixTooltip.Portal>
    </RadixTooltip.Root>
  );
}
