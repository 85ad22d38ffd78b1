// A name or a path that wraps at its separators: a line break may come after "/", "\", "_",
// "-" or "." (a name without spaces otherwise breaks at any letter), and only a part longer than
// the line is cut elsewhere.

import { Fragment } from "react";

const AFTER_SEPARATOR = /(?<=[/\\_.-])(?=[^/\\_.-])/;

/** The text cut after each run of separators. */
export function breakableParts(text: string): string[] {
  return text.split(AFTER_SEPARATOR);
}

export function BreakableText({ text }: { text: string }) {
  return (
    <>
      {breakableParts(text).map((part, index) => (
        <Fragment key={index}>
          {index > 0 && <wbr />}
          {part}
        </Fragment>
      ))}
    </>
  );
}
