// Module start: error handlers first, then the interface inside its error boundary.

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./app/AppShell";
import { installFeatures } from "./app/features";
import { installGlobalErrorHandlers } from "./app/globalErrorHandlers";
import { installPageReceiver } from "./bridge/host";
import { AnnouncerProvider, ErrorBoundary } from "./features/feedback";
import "./styles/index.css";
import { TooltipProvider } from "./ui/Tooltip";

installGlobalErrorHandlers();
installPageReceiver();
installFeatures();

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("Root element #root was not found.");

createRoot(rootElement).render(
  <StrictMode>
    <ErrorBoundary>
      <TooltipProvider>
        <AnnouncerProvider>
          <AppShell />
        </AnnouncerProvider>
      </TooltipProvider>
    </ErrorBoundary>
  </StrictMode>,
);
