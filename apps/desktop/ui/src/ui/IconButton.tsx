// A square button that shows only an icon; its label names it for assistive technology and is
// its tooltip unless another text is given.

import { forwardRef, type ButtonHTMLAttributes } from "react";
import { buttonBase, buttonVariants, type ControlSize } from "./Button";
import { cn } from "./cn";
import { Icon, type IconName } from "./Icon";
import { Tooltip } from "./Tooltip";

interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon: IconName;
  label: string;
  tooltip?: string;
  size?: ControlSize;
  active?: boolean;
}

const squares: Record<ControlSize, string> = {
  sm: "size-(--control-height-sm)",
  md: "size-(--control-height)",
};

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { icon, label, tooltip, size = "md", active, type = "button", className, ...rest },
  ref,
) {
  return (
    <Tooltip text={tooltip ?? label}>
      <button
        ref={ref}
        type={type}
        aria-label={label}
        aria-pressed={active === undefined ? undefined : active}
        className={cn(
          buttonBase,
          squares[size],
          "px-0",
          active ? cn(buttonVariants.subtle, "bg-accent-soft text-accent hover:bg-accent-soft") : buttonVariants.ghost,
          className,
        )}
        {...rest}
      >
        <Icon name={icon} />
      </button>
    </Tooltip>
  );
});
