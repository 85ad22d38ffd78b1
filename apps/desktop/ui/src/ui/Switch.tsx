// An on/off control; its label and description sit to the left and toggle it when clicked.

import * as RadixSwitch from "@radix-ui/react-switch";
import { forwardRef, useId } from "react";
import { cn } from "./cn";

interface SwitchProps {
  checked?: boolean;
  onCheckedChange?: (checked: boolean) => void;
  label?: string;
  description?: string;
  disabled?: boolean;
  className?: string;
  id?: string;
  /** The switch's name when it has no visible label. */
  "aria-label"?: string;
}

export const Switch = forwardRef<HTMLButtonElement, SwitchProps>(function Switch(
  { checked, onCheckedChange, label, description, disabled, className, id, "aria-label": ariaLabel },
  ref,
) {
  const generated = useId();
  const switchId = id ?? generated;
  const descriptionId = `${switchId}-description`;
  return (
    <div className={cn("flex items-center justify-between gap-4", disabled && "opacity-45", className)}>
      {(label || description) && (
        <label
          htmlFor={switchId}
          // A label forwards its clicks to the control; a disabled switch must not see them.
          onClick={disabled ? (event) => event.preventDefault() : undefined}
          className={cn("min-w-0 flex-1", !disabled && "cursor-pointer")}
        >
          {label && <span className="block text-md font-medium text-primary">{label}</span>}
          {description && (
            <span id={descriptionId} className="block text-sm text-tertiary">
              {description}
            </span>
          )}
        </label>
      )}
      <RadixSwitch.Root
        ref={ref}
        id={switchId}
        checked={checked}
        onCheckedChange={onCheckedChange}
        disabled={disabled}
        aria-label={ariaLabel}
        aria-describedby={description ? descriptionId : undefined}
        className={cn(
          "relative inline-flex h-5 w-9 shrink-0 items-center rounded-full bg-border-strong transition-colors duration-150",
          "data-[state=checked]:bg-accent disabled:pointer-events-none",
        )}
      >
        <RadixSwitch.Thumb className="block size-4 translate-x-0.5 rounded-full bg-white shadow-(--shadow-sm) transition-transform duration-150 data-[state=checked]:translate-x-[18px]" />
      </RadixSwitch.Root>
    </div>
  );
});
