import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { MockHost } from "../bridge/mockHost";
import { resetReportMemory } from "../ipc/reporting";

afterEach(() => {
  cleanup();
  MockHost.uninstall();
  resetReportMemory();
});
