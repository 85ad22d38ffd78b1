// Failures of the page reach the back end's user-interface error log. Reporting is bounded
// (one report per key every 5 s, at most 200 keys remembered, every text cut to its limit)
// and can never raise a second error.

import { sendToBackend } from "../bridge/transport";
import { textForm, type ErrorRecord } from "./errors";

interface FrontendErrorReport {
  source: string;
  message: string;
  detail?: string;
  stack?: string;
  componentStack?: string;
  context?: string;
}

type ReportInput = Partial<FrontendErrorReport>;

const REPORT_REPEAT_MS = 5000;
export const REPORT_MEMORY_KEYS = 200;
const REPORT_KEY_CHARS = 300;
export const TRUNCATION_MARK = "…[truncated]";
const REPORT_TEXT_LIMITS = {
  source: 120,
  message: 4000,
  detail: 8000,
  stack: 8000,
  componentStack: 8000,
  context: 2000,
} as const;
const MISSING_SOURCE = "unknown";
const MISSING_MESSAGE = "Unknown error";

/** Report key -> time it was last sent; Map order is the order of insertion. */
const lastSent = new Map<string, number>();

/** Cuts by code points so that a surrogate pair is never split into invalid text. */
function firstChars(text: string, limit: number): string | undefined {
  if (text.length <= limit) return undefined;
  const chars = Array.from(text);
  return chars.length <= limit ? undefined : chars.slice(0, limit).join("");
}

function limited(text: string, limit: number): string {
  const cut = firstChars(text, limit);
  return cut === undefined ? text : cut + TRUNCATION_MARK;
}

function cutText(text: string, limit: number): string {
  return firstChars(text, limit) ?? text;
}

function present(text: string | undefined): text is string {
  return typeof text === "string" && text.length > 0;
}

/** True when the key may be sent now; records it. */
function admit(key: string, now: number): boolean {
  const previous = lastSent.get(key);
  if (previous !== undefined && now - previous < REPORT_REPEAT_MS) return false;
  if (lastSent.size >= REPORT_MEMORY_KEYS) {
    for (const [oldKey, sentAt] of lastSent) {
      if (now - sentAt >= REPORT_REPEAT_MS) lastSent.delete(oldKey);
    }
    if (lastSent.size >= REPORT_MEMORY_KEYS) {
      const oldest = lastSent.keys().next().value;
      if (oldest !== undefined) lastSent.delete(oldest);
    }
  }
  lastSent.delete(key);
  lastSent.set(key, now);
  return true;
}

function boundedReport(input: ReportInput): FrontendErrorReport {
  const report: FrontendErrorReport = {
    source: present(input.source) ? limited(input.source, REPORT_TEXT_LIMITS.source) : MISSING_SOURCE,
    message: present(input.message) ? limited(input.message, REPORT_TEXT_LIMITS.message) : MISSING_MESSAGE,
  };
  for (const field of ["detail", "stack", "componentStack", "context"] as const) {
    const text = input[field];
    if (present(text)) report[field] = limited(text, REPORT_TEXT_LIMITS[field]);
  }
  return report;
}

export function reportFrontendError(input: ReportInput): void {
  try {
    const key = cutText(`${input.source ?? ""}:${input.message ?? ""}:${input.context ?? ""}`, REPORT_KEY_CHARS);
    if (!admit(key, Date.now())) return;
    // Straight to the back end: a failing report must not be reported again.
    sendToBackend("log_frontend_error", { report: boundedReport(input) }).catch(() => undefined);
  } catch {
    // Reporting never raises.
  }
}

/** The report of a failed command call (exempt calls are filtered by the caller). */
export function reportCallFailure(command: string, record: ErrorRecord): void {
  let context = `code=${record.code}`;
  if (record.location !== undefined) context += ` location=${record.location}`;
  reportFrontendError({
    source: "ipc",
    message: `${command}: ${record.message}`,
    detail: record.detail,
    context,
  });
}

interface ThrownSummary {
  message: string;
  detail?: string;
  stack?: string;
}

function summarizeThrown(thrown: unknown): ThrownSummary {
  if (thrown instanceof Error) return { message: thrown.message || thrown.name, stack: thrown.stack };
  if (typeof thrown === "string") return { message: thrown };
  try {
    const json = JSON.stringify(thrown);
    if (json !== undefined) return { message: "Non-Error value thrown", detail: json };
  } catch {
    // Falls through to the text form.
  }
  return { message: textForm(thrown) };
}

export function reportUiError(source: string, thrown: unknown, context?: string, componentStack?: string): void {
  try {
    const summary = summarizeThrown(thrown);
    console.error("[Tervane]", `[${source}] ${summary.message}`, thrown);
    reportFrontendError({
      source,
      ...summary,
      context,
      componentStack: componentStack === undefined ? undefined : cutText(componentStack, REPORT_TEXT_LIMITS.componentStack),
    });
  } catch {
    // Reporting never raises.
  }
}

/** Empties the report memory; a reload of the page does the same. */
export function resetReportMemory(): void {
  lastSent.clear();
}
