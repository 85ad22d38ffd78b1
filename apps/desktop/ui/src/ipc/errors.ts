// The error record of every failed call, and the one way any thrown value becomes one.

export interface ErrorRecord {
  /** One of the back end's error codes; kept as text since a newer back end may add codes. */
  code: string;
  message: string;
  detail?: string;
  retryable: boolean;
  location?: string;
}

export const UNEXPECTED_ERROR_MESSAGE = "An unexpected error occurred.";

export class IpcError extends Error {
  readonly envelope: ErrorRecord;

  constructor(envelope: ErrorRecord) {
    super(envelope.message);
    this.name = "IpcError";
    this.envelope = envelope;
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/**
 * The text form of any value. String() throws for an object without a usable toString (one
 * made with a null prototype, say); normalising a failure must never raise a second error.
 */
export function textForm(value: unknown): string {
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

function internalError(detail: string): ErrorRecord {
  return { code: "INTERNAL", message: UNEXPECTED_ERROR_MESSAGE, detail, retryable: false };
}

export function normalizeError(failure: unknown): ErrorRecord {
  if (failure instanceof IpcError) return failure.envelope;
  if (isObject(failure) && typeof failure.code === "string" && typeof failure.message === "string") {
    const record: ErrorRecord = { code: failure.code, message: failure.message, retryable: false };
    if (typeof failure.detail === "string") record.detail = failure.detail;
    record.retryable = failure.retryable === true;
    if (typeof failure.location === "string") record.location = failure.location;
    return record;
  }
  if (isObject(failure) && typeof failure.message === "string") return internalError(failure.message);
  return internalError(typeof failure === "string" ? failure : textForm(failure));
}
