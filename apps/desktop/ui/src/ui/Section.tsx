// A hub page's section: a heading with what sits at its right, then the body.

import { useId, type ReactNode } from "react";
import { cn } from "./cn";
import { Icon, type IconName } from "./Icon";

interface PageSectionProps {
  title: string;
  icon?: IconName;
  aside?: ReactNode;
  className?: string;
  children?: ReactNode;
}

export function PageSection({ title, icon, aside, className, children }: PageSectionProps) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} className={cn("flex flex-col gap-3", className)}>
      <div className="flex min-h-(--control-height) items-center gap-2">
        {icon && <Icon name={icon} className="text-tertiary" />}
        <h2 id={headingId} className="m-0 flex-1 text-md font-semibold text-primary">
          {title}
        </h2>
        {aside}
      </div>
      {children}
    </section>
  );
}
