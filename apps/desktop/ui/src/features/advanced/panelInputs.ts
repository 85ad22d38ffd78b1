// What the three panels read from their fields: the PDF defaults from the dialog's paths, page
// ranges and page lists, the number coercions and the editor's crop, resize and canvas size.

import type { CropSpec, PdfPageRange, ResizeSpec } from "../../ipc/generated/records";
import { isWindowsPlatform, parentPath } from "../../model/paths";
import { InputProblem } from "../power-tools";

const PDF_NAME = /\.pdf$/i;
const RANGE = /^(\d+)(?:\s*-\s*(\d+))?$/;

/**
 * The folder of a path. On the host it is the path module's parent ("/" for "/x.pdf"); Windows
 * paths keep the dialog's own rule, where a root file gives the bare drive ("C:\x.pdf" → "C:").
 */
export function folderOf(path: string, platform: string): string {
  if (!isWindowsPlatform(platform)) return parentPath(path, platform);
  const trimmed = path.replace(/[\\/]+$/, "");
  const cut = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  return cut <= 0 ? trimmed : trimmed.slice(0, cut);
}

const nameOf = (path: string): string => {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return path.slice(cut + 1);
};

/** `folder` joined with "/" and `name`, without doubling the separator of a root. */
const joined = (folder: string, name: string): string => (folder.endsWith("/") ? `${folder}${name}` : `${folder}/${name}`);

interface PdfDefaults {
  mergeInputs: string;
  mergeOutput: string;
  firstPdf: string;
  folder: string;
  extractOutput: string;
}

export function pdfDefaults(paths: readonly string[], platform: string): PdfDefaults {
  const pdfs = paths.filter((path) => PDF_NAME.test(path));
  const first = pdfs[0] ?? "";
  const folder = first ? folderOf(first, platform) : "";
  const stem = nameOf(first).replace(PDF_NAME, "");
  return {
    mergeInputs: (pdfs.length ? pdfs : paths).join("\n"),
    mergeOutput: first ? joined(folder, `${stem}-merged.pdf`) : "",
    firstPdf: first,
    folder,
    extractOutput: first ? joined(folder, `${stem}-pages.pdf`) : "",
  };
}

/** The ranges of the split field; blank text is no range (one file per page). */
export function parseRanges(text: string, invalid: (piece: string) => string): PdfPageRange[] {
  const ranges: PdfPageRange[] = [];
  for (const raw of text.split(",")) {
    const piece = raw.trim();
    if (!piece) continue;
    const match = RANGE.exec(piece);
    const start = match ? Number(match[1]) : 0;
    const end = match?.[2] !== undefined ? Number(match[2]) : start;
    if (!match || start === 0 || end < start) throw new InputProblem(invalid(piece));
    ranges.push({ start, end });
  }
  return ranges;
}

/** The extract field's pages: whole numbers above 0, in order with repeats; anything else is dropped. */
export const parsePageList = (text: string): number[] =>
  text
    .split(",")
    .map((piece) => piece.trim())
    .filter(Boolean)
    .map(Number)
    .filter((page) => Number.isInteger(page) && page > 0);

/** A number field's value; empty or 0 (or no number) gives the fallback, anything else is sent as typed. */
export function numberOr(text: string, fallback: number): number {
  const value = Number(text);
  return text.trim() === "" || !Number.isFinite(value) || value === 0 ? fallback : value;
}

/** The number of a field, or null when it is empty. */
const optionalNumber = (text: string): number | null => (text.trim() === "" ? null : Number(text));

interface CropFields {
  x: string;
  y: string;
  width: string;
  height: string;
}

/** A crop only when both its width and its height are filled; an empty corner is 0. */
export function cropOf(fields: CropFields): CropSpec | null {
  if (fields.width.trim() === "" || fields.height.trim() === "") return null;
  return { x: optionalNumber(fields.x) ?? 0, y: optionalNumber(fields.y) ?? 0, width: Number(fields.width), height: Number(fields.height) };
}

export function resizeOf(width: string, height: string, mode: string): ResizeSpec | null {
  if (width.trim() === "" && height.trim() === "") return null;
  return { width: optionalNumber(width), height: optionalNumber(height), mode };
}

const CANVAS_EDGE = 720;
const UNKNOWN_SIZE = { width: 640, height: 480 };

/** The canvas's pixel size for a preview: its longer edge at most 720, never enlarged. */
export function fittedCanvas(naturalWidth: number, naturalHeight: number): { width: number; height: number } {
  const known = naturalWidth > 0 && naturalHeight > 0;
  const width = known ? naturalWidth : UNKNOWN_SIZE.width;
  const height = known ? naturalHeight : UNKNOWN_SIZE.height;
  const scale = Math.min(1, CANVAS_EDGE / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** The brush size of its field: at least 1, 1 for no number. */
export function brushOf(text: string): number {
  const value = Number(text);
  return Math.max(1, text.trim() === "" || !Number.isFinite(value) ? 1 : value);
}
