import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { resetCommandProbes } from "../chrome/commandProbe";
import { resetReportMemory } from "../ipc/reporting";
import { resetFolderSizes } from "../services/folderSizes";
import { notices } from "../services/notices";
import { resetScrollMemory } from "../services/scrollMemory";
import { discardViewMemorySaves } from "../services/viewMemory";
import { addMessages, type MessageTree } from "../i18n/translate";
import { resetSettingsRequests } from "../stores/settingsStore";

// Every feature's messages, as the installed page has them; the message files import nothing, so
// a case's own mocks still hold.
for (const messages of Object.values(import.meta.glob<Record<string, MessageTree>>("../features/*/messages.ts", { eager: true }))) {
  Object.values(messages).forEach(addMessages);
}

afterEach(async () => {
  // Loaded late, so that a case's own mock of the announcer it imports still holds.
  const { resetDragSession } = await import("../features/dnd/dragEngine");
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
