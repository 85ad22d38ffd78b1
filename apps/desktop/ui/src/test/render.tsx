// Renders inside the providers that main.tsx puts around the interface.

import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { AnnouncerProvider } from "../features/feedback/Announcer";
import { ContextMenu } from "../ui/Menu";
import { TooltipProvider } from "../ui/Tooltip";

export function renderInPage(node: ReactNode) {
  return render(
    <TooltipProvider>
      <AnnouncerProvider>{node}</AnnouncerProvider>
    </TooltipProvider>,
  );
}

/** Renders `entries` as the content of a context menu over an area with the test id "area", which opens it. */
export function renderInContextMenu(entries: ReactNode) {
  return renderInPage(
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <div data-testid="area" />
      </ContextMenu.Trigger>
      <ContextMenu.Content>{entries}</ContextMenu.Content>
    </ContextMenu.Root>,
  );
}
