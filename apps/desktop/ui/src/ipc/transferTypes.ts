// The records of new-item templates and the clipboard.

export type { ClipboardPayload, NewItemTemplate } from "./generated/records";
