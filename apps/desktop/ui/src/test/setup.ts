import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { resetCommandProbes } from "../chrome/commandProbe";
import { resetReportMemory } from "../ipc/reporting";
import { resetFolderSizes } from "../services/folderSizes";
import { notices } from "../services/notices";
import { resetScrollMemory } from "../services/scrollMemory";
import { discardViewMemorySaves } from "../services/viewMemory";
import { resetSettingsRequests } from "../stores/settingsStore";

afterEach(async () => {
  // Loaded late, so that a case's own mock of the announcer it imports still holds.
  const { resetDragSession } = await import("../dnd/dragEngine");
  resetDragSession();
  cleanup();
  MockHost.uninstall();
  resetReportMemory();
  resetCommandProbes();
  resetSettingsRequests();
  notices.getState().clear();
  discardViewMemorySaves();
  resetScrollMemory();
  resetFolderSizes();
});
