// A boxed message inside a view or dialog, in one of the four tones.

import { forwardRef, type HTMLAttributes, type ReactNode } from "react";
import { translate } from "../i18n/translate";
import { cn } from "./cn";
import { Icon } from "./Icon";
import { IconButton } from "./IconButton";
import { toneIcon, toneRole, toneText, type Tone } from "./tones";

const frames: Record<Tone, string> = {
  info: "bg-info-soft border-[color-mix(in_srgb,var(--info)_35%,transparent)]",
  success: "bg-success-soft border-[color-mix(in_srgb,var(--success)_35%,transparent)]",
  warning: "bg-warning-soft border-[color-mix(in_srgb,var(--warning)_40%,transparent)]",
  danger: "bg-danger-soft border-[color-mix(in_srgb,var(--danger)_40%,transparent)]",
};

interface CalloutProps extends Omit<HTMLAttributes<HTMLDivElement>, "title"> {
  tone?: Tone;
  title?: ReactNode;
  actions?: ReactNode;
  onDismiss?: () => void;
}

export const Callout = forwardRef<HTMLDivElement, CalloutProps>(function Callout(
  { tone = "info", title, actions, onDismiss, className, children, ...rest },
  ref,
) {
  return (
    <div
      ref={ref}
      role={toneRole(tone)}
      data-tone={tone}
      className={cn("flex items-start gap-2.5 rounded-md border px-3 py-2.5", frames[tone], className)}
      {...rest}
    >
      <Icon name={toneIcon[tone]} className={cn("mt-0.5", toneText[tone])} />
      <div className="min-w-0 flex-1">
        {title && <div className="font-semibold text-primary">{title}</div>}
        {children && <div className="text-secondary">{children}</div>}
      </div>
      {actions && <div className="flex shrink-0 items-center gap-2">{actions}</div>}
      {onDismiss && <IconButton icon="close" size="sm" label={translate("common.dismiss")} onClick={onDismiss} className="-my-0.5" />}
    </div>
  );
});
