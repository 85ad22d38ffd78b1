// Tabs inside a view or dialog: arrow keys move between triggers (wrapping around) and a
// trigger activates as soon as it takes focus.

import * as RadixTabs from "@radix-ui/react-tabs";
import { forwardRef, type ComponentPropsWithoutRef } from "react";
import { cn } from "./cn";

export const Tabs = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<typeof RadixTabs.Root>>(function Tabs({ activationMode = "automatic", ...rest }, ref) {
  return <RadixTabs.Root ref={ref} activationMode={activationMode} {...rest} />;
});

export const TabsList = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<typeof RadixTabs.List>>(function TabsList(
  { className, loop = true, ...rest },
  ref,
) {
  return <RadixTabs.List ref={ref} loop={loop} className={cn("inline-flex gap-0.5 rounded-md bg-subtle p-1", className)} {...rest} />;
});

export const TabsTrigger = forwardRef<HTMLButtonElement, ComponentPropsWithoutRef<typeof RadixTabs.Trigger>>(function TabsTrigger({ className, ...rest }, ref) {
  return (
    <RadixTabs.Trigger
      ref={ref}
      className={cn(
        "h-(--control-height-sm) rounded-sm px-3 text-sm font-medium whitespace-nowrap text-secondary transition-colors duration-150",
        "hover:text-primary data-[state=active]:bg-surface data-[state=active]:text-primary data-[state=active]:shadow-(--shadow-sm)",
        className,
      )}
      {...rest}
    />
  );
});

export const TabsContent = RadixTabs.Content;
