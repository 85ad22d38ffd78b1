// Renders inside the providers that main.tsx puts around the interface.

import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { AnnouncerProvider } from "../features/feedback/Announcer";
import { TooltipProvider } from "../ui/Tooltip";

export function renderInPage(node: ReactNode) {
  return render(
    <TooltipProvider>
      <AnnouncerProvider>{node}</AnnouncerProvider>
    </TooltipProvider>,
  );
}
