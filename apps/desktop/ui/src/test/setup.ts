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

afterEach(() => {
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
