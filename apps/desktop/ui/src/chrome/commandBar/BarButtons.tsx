// The two button shapes of the command bar: a command (icon, text by the label setting) and a
// menu trigger (text, or an icon with "never").

import { forwardRef, type ButtonHTMLAttributes } from "react";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { Icon, type IconName } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { Tooltip } from "../../ui/Tooltip";

interface CommandButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon: IconName;
  /** The accessible name; a shortcut in parentheses at its end stays out of the shown text. */
  label: string;
  tooltip?: string;
  showText: boolean;
  active?: boolean;
}

export const CommandButton = forwardRef<HTMLButtonElement, CommandButtonProps>(function CommandButton(
  { icon, label, tooltip, showText, active, className, ...rest },
  ref,
) {
  if (!showText) return <IconButton ref={ref} icon={icon} label={label} tooltip={tooltip} active={active} className={className} {...rest} />;
  return (
    <Tooltip text={tooltip ?? label}>
      <Button
        ref={ref}
        variant="ghost"
        aria-label={label}
        aria-pressed={active === undefined ? undefined : active}
        className={cn(active && "bg-accent-soft text-accent hover:bg-accent-soft", className)}
        {...rest}
      >
        <Icon name={icon} />
        {label.replace(/ \([^)]*\)$/, "")}
      </Button>
    </Tooltip>
  );
});

interface MenuButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon: IconName;
  label: string;
  text?: string;
  showText: boolean;
  accent?: boolean;
}

/** Radix gives the trigger its props and ref; the chevron says a menu opens. */
export const MenuButton = forwardRef<HTMLButtonElement, MenuButtonProps>(function MenuButton({ icon, label, text, showText, accent, className, ...rest }, ref) {
  return (
    <Button
      ref={ref}
      variant={accent ? "primary" : "ghost"}
      aria-label={showText ? undefined : label}
      title={showText ? undefined : label}
      className={cn("gap-1 px-2", !accent && "data-[state=open]:bg-active", className)}
      {...rest}
    >
      {(!showText || accent) && <Icon name={icon} />}
      {showText && <span>{text ?? label}</span>}
      <Icon name="chevronDown" size={12} className="opacity-70" />
    </Button>
  );
});
