// The drawable part of a preview document, one shape per content type, as the back end writes
// it; the generated record leaves `content` untyped.

import type { PreviewDocument } from "../../ipc/generated/records";

interface ImageContent {
  type: "image";
  dataUrl: string;
  mime: string;
  width: number | null;
  height: number | null;
  animated: boolean;
}
interface SvgContent {
  type: "svg";
  svg: string;
  width: number | null;
  height: number | null;
}
export interface PdfContent {
  type: "pdf";
  dataBase64: string;
  byteLength: number;
  encrypted: boolean;
  pageCount: number | null;
}
export interface AudioContent {
  type: "audio";
  dataUrl: string;
  mime: string;
  durationMs: number | null;
}
export interface VideoContent {
  type: "video";
  dataUrl: string;
  mime: string;
  width: number | null;
  height: number | null;
  durationMs: number | null;
  codec: string | null;
}
export interface TextContent {
  type: "text";
  text: string;
  encoding: string;
  language: string;
  lineCount: number;
  totalBytes: number;
}
export interface CsvContent {
  type: "csv";
  rows: string[][];
  totalRows: number;
  truncated: boolean;
}
export interface StructuredContent {
  type: "structured";
  format: string;
  text: string;
  truncated: boolean;
}
export interface FontContent {
  type: "font";
  family: string;
  subfamily: string;
  dataUrl: string;
  format: string;
}
export interface ArchiveContent {
  type: "archive";
  format: string;
  entries: { name: string; size: number; isDir: boolean }[];
  totalEntries: number;
  truncated: boolean;
}
export interface OfficeContent {
  type: "office";
  format: string;
  sections: { name: string; text: string }[];
  truncated: boolean;
}
export interface FolderContent {
  type: "folder";
  itemCount: number;
  fileCount: number;
  folderCount: number;
  children: { name: string; path: string; kind: string; isImage: boolean }[];
}
export interface ShortcutContent {
  type: "shortcut";
  target?: string;
  note: string;
}

type PreviewContent =
  | ImageContent
  | SvgContent
  | PdfContent
  | AudioContent
  | VideoContent
  | TextContent
  | CsvContent
  | StructuredContent
  | FontContent
  | ArchiveContent
  | OfficeContent
  | FolderContent
  | ShortcutContent;

/** The document's content when it has a content type, else undefined. */
export function contentOf(document: PreviewDocument): PreviewContent | undefined {
  const content = document.content as { type?: unknown } | null | undefined;
  return content && typeof content === "object" && typeof content.type === "string" ? (content as PreviewContent) : undefined;
}
