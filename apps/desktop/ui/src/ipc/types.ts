// The records the page exchanges with the back end.

// The records written from a field table come from the generated module, so they cannot drift
// from the back end; the rest are written by hand as far as the page reads them.
import type { OperationJob } from "./generated/records";

export type {
  AppInfo,
  ChildFolder,
  DirectoryStreamSummary,
  EditorInfo,
  FavoriteItem,
  LaunchRequest,
  PlatformCapabilities,
  RecentItem,
  Settings,
  StandardLocation,
  SystemAppearance,
  TaggedItem,
  TerminalInfo,
} from "./generated/records";

export type JobStatus = OperationJob["status"];

export interface DirectoryBatch {
  requestId: string;
  entries: unknown[];
  isFinal: boolean;
}

export interface BootstrapDrive {
  path: string;
  label: string;
  kind: string;
  detail?: string;
  freeBytes?: number;
  totalBytes?: number;
}
