// The records of new-item templates and the clipboard, as far as the page's new items and
// paste read them.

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
