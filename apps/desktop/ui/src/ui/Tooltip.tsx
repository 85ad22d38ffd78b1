// A text shown beside a control while it is hovered or focused; the provider around the
// interface sets the delays and puts tooltips away when the user acts.

import * as RadixTooltip from "@radix-ui/react-tooltip";
import { useEffect, useRef, useState, type ReactElement, type ReactNode } from "react";
import { registerTooltip, watchTooltipDismissal } from "./tooltipDismissal";

const TOOLTIP_DELAY_MS = 400;
// A tooltip entered this soon after the last one closed opens at once.
const TOOLTIP_SKIP_DELAY_MS = 200;

/** Around the whole interface: every tooltip needs it. */
export function TooltipProvider({ children }: { children: ReactNode }) {
  useEffect(() => watchTooltipDismissal(document), []);
  // A tooltip holds nothing to point at, so it goes as soon as the pointer leaves its control rather
  // than staying over whatever lies between the control and it.
  return (
    <RadixTooltip.Provider delayDuration={TOOLTIP_DELAY_MS} skipDelayDuration={TOOLTIP_SKIP_DELAY_MS} disableHoverableContent>
      {children}
    </RadixTooltip.Provider>
  );
}

/** Whether the focus on `element` came from the keyboard (a pointer's focus shows no tooltip after a press). */
function focusedByKeyboard(element: Element): boolean {
  try {
    return element.matches(":focus-visible");
  } catch {
    return true;
  }
}

export function Tooltip({ text, children }: { text: string; children: ReactElement }) {
  const [open, setOpen] = useState(false);
  // Set when the user acts (a press, a key, a menu or dialog opening): the tooltip stays away, its
  // pending opening included, until the pointer enters its control anew or the keyboard focuses it.
  const held = useRef(false);
  useEffect(
    () =>
      registerTooltip(() => {
        held.current = true;
        setOpen(false);
      }),
    [],
  );
  return (
    <RadixTooltip.Root open={open} onOpenChange={(next) => setOpen(next && !held.current)}>
      <RadixTooltip.Trigger
        asChild
        onPointerEnter={() => (held.current = false)}
        onFocus={(event) => {
          if (focusedByKeyboard(event.currentTarget)) held.current = false;
        }}
      >
        {children}
      </RadixTooltip.Trigger>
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
