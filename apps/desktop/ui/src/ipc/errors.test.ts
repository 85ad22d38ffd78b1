import { describe, expect, it } from "vitest";
import { IpcError, normalizeError, type ErrorRecord } from "./errors";

const inUse: ErrorRecord = { code: "FILE_IN_USE", message: "The item is open in another program.", retryable: true };

const cases: Array<{ name: string; failure: unknown; expected: ErrorRecord }> = [
  { name: "an IpcError gives its envelope", failure: new IpcError(inUse), expected: inUse },
  {
    name: "an error record keeps retryable true",
    failure: { ...inUse, location: "/home/a.txt" },
    expected: { ...inUse, location: "/home/a.txt" },
  },
  {
    name: "retryable as the text true is false",
    failure: { code: "FILE_IN_USE", message: "busy", retryable: "true" },
    expected: { code: "FILE_IN_USE", message: "busy", retryable: false },
  },
  {
    name: "detail and location only when they are texts",
    failure: { code: "NOT_FOUND", message: "gone", detail: 42, location: null, retryable: 1 },
    expected: { code: "NOT_FOUND", message: "gone", retryable: false },
  },
  {
    name: "a plain text rejection",
    failure: "invalid args `path` for command `open_item`",
    expected: {
      code: "INTERNAL",
      message: "An unexpected error occurred.",
      detail: "invalid args `path` for command `open_item`",
      retryable: false,
    },
  },
  {
    name: "an object with a message only",
    failure: new TypeError("x is undefined"),
    expected: { code: "INTERNAL", message: "An unexpected error occurred.", detail: "x is undefined", retryable: false },
  },
  {
    name: "a code that is not a text",
    failure: { code: 5, message: "odd" },
    expected: { code: "INTERNAL", message: "An unexpected error occurred.", detail: "odd", retryable: false },
  },
  {
    name: "anything else in its text form",
    failure: 17,
    expected: { code: "INTERNAL", message: "An unexpected error occurred.", detail: "17", retryable: false },
  },
  {
    name: "an object without a text form of its own",
    failure: Object.create(null),
    expected: { code: "INTERNAL", message: "An unexpected error occurred.", detail: "[object Object]", retryable: false },
  },
  {
    name: "null",
    failure: null,
    expected: { code: "INTERNAL", message: "An unexpected error occurred.", detail: "null", retryable: false },
  },
];

describe("normalizeError", () => {
  it.each(cases)("$name", ({ failure, expected }) => {
    expect(normalizeError(failure)).toEqual(expected);
  });

  it("IpcError carries its name, message and envelope", () => {
    const error = new IpcError(inUse);
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe("IpcError");
    expect(error.message).toBe(inUse.message);
    expect(error.envelope.retryable).toBe(true);
  });
});
