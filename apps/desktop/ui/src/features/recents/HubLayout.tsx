// The frame the Home and Recents pages share: a scrolling page with a header, and titled cards.

import type { ReactNode } from "react";
import { cn } from "../../ui/cn";

export function HubPage({ label, children }: { label: string; children: ReactNode }) {
  return (
    <main aria-label={label} className="flex min-h-0 flex-1 flex-col overflow-y-auto bg-content">
      <div className="mx-auto flex w-full max-w-[1100px] flex-col gap-5 px-6 py-5">{children}</div>
    </main>
  );
}

export function HubHeader({ eyebrow, title, subtitle, actions }: { eyebrow: string; title: string; subtitle: string; actions?: ReactNode }) {
  return (
    <header className="flex items-end gap-4">
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="text-xs font-semibold tracking-wide text-accent uppercase">{eyebrow}</span>
        <h1 className="text-xl font-semibold text-primary">{title}</h1>
        <p className="text-md text-secondary">{subtitle}</p>
      </div>
      {actions && <div className="flex shrink-0 items-center gap-2">{actions}</div>}
    </header>
  );
}

export function HubCard({ title, actions, className, children }: { title: string; actions?: ReactNode; className?: string; children: ReactNode }) {
  return (
    <section aria-label={title} className={cn("flex min-w-0 flex-col gap-2 rounded-lg border border-border-subtle bg-surface p-3", className)}>
      <div className="flex min-h-(--control-height-sm) items-center gap-2">
        <h2 className="min-w-0 flex-1 truncate text-sm font-semibold text-secondary">{title}</h2>
        {actions}
      </div>
      {children}
    </section>
  );
}

/** The quiet line a card shows when it has nothing to list. */
export const HubNote = ({ children }: { children: ReactNode }) => <p className="px-1 py-1 text-md text-tertiary">{children}</p>;
