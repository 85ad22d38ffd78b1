// One line of text that, when it does not fit, is cut in its middle rather than at its end, so the
// part that tells items apart stays in view: a path's last folder, a file name's extension.

import { cn } from "./cn";

// An extension longer than this is part of the name (a dotted name), not a type.
const LONGEST_EXTENSION = 10;

/** The text as the part that may be cut and the end that is always shown. */
export function middleCutParts(text: string, kind: "path" | "name"): [head: string, tail: string] {
  if (kind === "path") {
    const cut = Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\"));
    return cut > 0 && cut < text.length - 1 ? [text.slice(0, cut), text.slice(cut)] : [text, ""];
  }
  const dot = text.lastIndexOf(".");
  return dot > 0 && text.length - dot - 1 <= LONGEST_EXTENSION ? [text.slice(0, dot), text.slice(dot)] : [text, ""];
}

export function MiddleCut({ text, kind, className }: { text: string; kind: "path" | "name"; className?: string }) {
  const [head, tail] = middleCutParts(text, kind);
  return (
    <span className={cn("flex min-w-0", className)} title={text}>
      <span className="min-w-0 truncate">{head}</span>
      {tail && <span className="max-w-full shrink-0 truncate whitespace-pre">{tail}</span>}
    </span>
  );
}
