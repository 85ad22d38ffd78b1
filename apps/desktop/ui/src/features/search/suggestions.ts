// What the search box offers under the text: field names, a field's values, tag names.

import { isWhiteSpace } from "./grammar/text";

const FIELD_TOKENS = ["kind:", "ext:", "tag:", "size:", "modified:", "created:", "name:", "content:", "comment:", "folder:", "path:", "hidden:", "system:"];

const DATE_VALUES = ["today", "yesterday", "last7days", "last30days", "thisyear"];
const FLAG_VALUES = ["true", "false"];

const FIELD_VALUES: Record<string, string[]> = {
  kind: ["image", "document", "audio", "video", "folder", "archive", "code", "text"],
  ext: ["pdf", "jpg", "png", "docx", "xlsx", "mp3", "mp4", "txt", "md", "zip"],
  modified: DATE_VALUES,
  created: DATE_VALUES,
  size: [">10MB", "<1MB", "1MB..100MB", ">100MB", ">1GB"],
  hidden: FLAG_VALUES,
  system: FLAG_VALUES,
};

const MAX_SUGGESTIONS = 8;
const MAX_TAG_SUGGESTIONS = 4;

const offered = (field: string, value: string) => `${field}:${/\s/.test(value) ? `"${value}"` : value}`;
const startsWith = (text: string, prefix: string) => text.toLowerCase().startsWith(prefix.toLowerCase());

/** The last token of the text, or null when nothing is offered for it. */
function lastToken(text: string): string | null {
  if (!text.trim() || isWhiteSpace(text[text.length - 1])) return null;
  const token = text.slice(Math.max(text.lastIndexOf(" "), -1) + 1);
  return !token || token.startsWith('"') ? null : token;
}

export function suggestionsFor(text: string, tagNames: string[]): string[] {
  const token = lastToken(text);
  if (token === null) return [];
  const colon = token.indexOf(":");
  if (colon > 0) {
    const field = token.slice(0, colon).toLowerCase();
    const prefix = token.slice(colon + 1);
    const values = field === "tag" ? tagNames : (FIELD_VALUES[field] ?? []);
    return values
      .filter((value) => startsWith(value, prefix))
      .map((value) => offered(field, value))
      .slice(0, MAX_SUGGESTIONS);
  }
  const fields = FIELD_TOKENS.filter((field) => startsWith(field, token));
  const tags = tagNames
    .filter((name) => startsWith(name, token))
    .slice(0, MAX_TAG_SUGGESTIONS)
    .map((name) => offered("tag", name));
  return [...fields, ...tags].slice(0, MAX_SUGGESTIONS);
}

/** The text with its last token replaced by the picked suggestion, and a blank after a whole one. */
export function applySuggestion(text: string, suggestion: string): string {
  const start = text.lastIndexOf(" ") + 1;
  return text.slice(0, start) + suggestion + (suggestion.endsWith(":") ? "" : " ");
}
