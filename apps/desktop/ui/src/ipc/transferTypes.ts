// The records of file operations, templates and the clipboard, as far as the page's
// renaming, new items, drops and paste read them.

export type OperationKind =
  | "copy"
  | "move"
  | "trash"
  | "delete"
  | "create"
  | "rename"
  | "duplicate"
  | "newFolderWithItems"
  | "extract";

export type JobStatus =
  | "queued"
  | "running"
  | "paused"
  | "waitingConflict"
  | "waitingError"
  | "completed"
  | "completedWithErrors"
  | "cancelled"
  | "failed";

export interface OperationRequest {
  kind: OperationKind;
  sources: string[];
  destination?: string;
  preserveTimestamps?: boolean;
  verifyCopy?: boolean;
  name?: string;
  template?: string;
  archive?: string;
  entries?: string[];
}

export interface JobErrorRecord {
  path: string;
  code: string;
  message: string;
}

export interface OperationJob {
  id: string;
  kind: OperationKind;
  status: JobStatus;
  sources: string[];
  destination?: string;
  summary?: { errors: JobErrorRecord[] };
  createdPaths?: string[];
}

export interface NewItemTemplate {
  id: string;
  label: string;
  extension?: string;
  templatePath?: string;
}

export interface ClipboardPayload {
  paths: string[];
  cut: boolean;
  internal?: string | null;
}
