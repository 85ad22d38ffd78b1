// Shapes for waiting and for nothing to show: spinner, skeleton, empty state.

import type { HTMLAttributes, ReactNode } from "react";
import { translate } from "../i18n/translate";
import { cn } from "./cn";
import { Icon, type IconName } from "./Icon";

/** The turning ring alone, for places that announce their waiting themselves. */
export function SpinnerRing({ className }: { className?: string }) {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" fill="none" aria-hidden="true" className={cn("animate-spin-turn", className)}>
      <circle cx="8" cy="8" r="6.25" stroke="currentColor" strokeWidth="1.5" opacity="0.25" />
      <path d="M8 1.75A6.25 6.25 0 0 1 14.25 8" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" />
    </svg>
  );
}

export function Spinner({ label, className }: { label?: string; className?: string }) {
  return (
    <span role="status" aria-label={label ?? translate("shell.loadingLabel")} className={cn("inline-flex", className)}>
      <SpinnerRing />
    </span>
  );
}

export function Skeleton({ className, ...rest }: HTMLAttributes<HTMLSpanElement>) {
  return <span aria-hidden="true" className={cn("skeleton", className)} {...rest} />;
}

interface EmptyStateProps {
  icon: IconName;
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  className?: string;
}

export function EmptyState({ icon, title, description, action, className }: EmptyStateProps) {
  return (
    <div className={cn("flex flex-col items-center gap-2 px-6 py-8 text-center", className)}>
      <span className="mb-1 flex size-10 items-center justify-center rounded-full bg-subtle text-tertiary">
        <Icon name={icon} size={20} />
      </span>
      <div className="font-semibold text-primary">{title}</div>
      {description && <div className="max-w-[380px] text-md text-secondary">{description}</div>}
      {action && <div className="mt-2">{action}</div>}
    </div>
  );
}
