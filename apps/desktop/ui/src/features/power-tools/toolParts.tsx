// The pieces every tab is built from: its action button, its error notice, a result line and
// the texts under the tabs' message prefix.

import type { ReactNode } from "react";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { cn } from "../../ui/cn";
import { SpinnerRing } from "../../ui/Feedback";

export const toolText = (key: string, values?: Record<string, unknown>) => translate(`phase14.tools.${key}`, values);

export function ActionButton({
  busy,
  disabled,
  danger,
  onClick,
  children,
  "data-testid": testId,
}: {
  busy: boolean;
  disabled?: boolean;
  danger?: boolean;
  onClick: () => void;
  children: ReactNode;
  "data-testid"?: string;
}) {
  return (
    <Button variant={danger ? "danger" : "primary"} disabled={busy || disabled} aria-busy={busy || undefined} onClick={onClick} data-testid={testId}>
      {busy && <SpinnerRing />}
      {children}
    </Button>
  );
}

export function ToolError({ error }: { error: string | null }) {
  return error ? <Callout tone="danger">{error}</Callout> : null;
}

/** A line of result text; `tone` colours a verdict. */
export function ResultLine({ tone, className, children }: { tone?: "success" | "danger" | "warning"; className?: string; children: ReactNode }) {
  const colour = tone === "success" ? "text-success" : tone === "danger" ? "text-danger" : tone === "warning" ? "text-warning" : "text-secondary";
  return <p className={cn("text-sm", colour, className)}>{children}</p>;
}

/** A titled block of fields inside a tab or panel. */
export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-3 rounded-md border border-border-subtle p-3">
      <h3 className="text-md font-semibold text-primary">{title}</h3>
      {children}
    </section>
  );
}

/** A row of the tab: its button and the short result beside it. */
export function ActionRow({ children }: { children: ReactNode }) {
  return <div className="flex flex-wrap items-center gap-3">{children}</div>;
}

export function ResultTable({ headings, children }: { headings: string[]; children: ReactNode }) {
  return (
    <div className="max-h-72 overflow-auto rounded-md border border-border-subtle">
      <table className="w-full text-sm">
        <thead className="sticky top-0 bg-subtle text-left text-secondary">
          <tr>
            {headings.map((heading) => (
              <th key={heading} className="px-3 py-1.5 font-medium">
                {heading}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className="text-primary [&_td]:px-3 [&_td]:py-1">{children}</tbody>
      </table>
    </div>
  );
}
