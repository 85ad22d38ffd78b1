// A choice of one option from a short list, opened below its trigger and above dialogs.

import * as RadixSelect from "@radix-ui/react-select";
import { forwardRef, useId } from "react";
import { translate } from "../i18n/translate";
import type { ControlSize } from "./Button";
import { cn } from "./cn";
import { Icon } from "./Icon";
import { fieldLabel } from "./TextField";

export interface SelectOption {
  value: string;
  label: string;
  disabled?: boolean;
}

interface SelectProps {
  options: SelectOption[];
  value?: string;
  onValueChange?: (value: string) => void;
  label?: string;
  placeholder?: string;
  disabled?: boolean;
  size?: ControlSize;
  className?: string;
  id?: string;
}

const sizes: Record<ControlSize, string> = {
  sm: "h-(--control-height-sm) px-2 text-xs",
  md: "h-(--control-height) px-2.5 text-md",
};

export const Select = forwardRef<HTMLButtonElement, SelectProps>(function Select(
  { options, value, onValueChange, label, placeholder, disabled, size = "md", className, id },
  ref,
) {
  const generated = useId();
  const triggerId = id ?? generated;
  const shownPlaceholder = placeholder ?? translate("shell.selectPlaceholder");
  const chosen = options.find((option) => option.value === value);
  return (
    <div className="flex flex-col gap-1">
      {label && (
        <label htmlFor={triggerId} className={fieldLabel}>
          {label}
        </label>
      )}
      <RadixSelect.Root value={value} onValueChange={onValueChange} disabled={disabled}>
        <RadixSelect.Trigger
          ref={ref}
          id={triggerId}
          // A combobox takes no name from its text; without a label it is named by what it shows.
          aria-label={label ? undefined : (chosen?.label ?? shownPlaceholder)}
          className={cn(
            "inline-flex w-full min-w-0 items-center justify-between gap-2 rounded-md border border-border-subtle bg-surface text-primary",
            "transition-colors duration-150 hover:border-border-strong disabled:pointer-events-none disabled:opacity-45",
            "data-placeholder:text-tertiary",
            sizes[size],
            className,
          )}
        >
          <span className="truncate">
            <RadixSelect.Value placeholder={shownPlaceholder} />
          </span>
          <RadixSelect.Icon className="text-tertiary">
            <Icon name="chevronDown" size={14} />
          </RadixSelect.Icon>
        </RadixSelect.Trigger>
        <RadixSelect.Portal>
          <RadixSelect.Content
            position="popper"
            sideOffset={4}
            className="surface-popover animate-pop-in z-(--z-popover) max-h-80 min-w-(--radix-select-trigger-width) overflow-hidden"
          >
            <RadixSelect.Viewport className="p-1">
              {options.map((option) => (
                <RadixSelect.Item
                  key={option.value}
                  value={option.value}
                  disabled={option.disabled}
                  className={cn(
                    "relative flex h-(--control-height-sm) cursor-default items-center rounded-sm pr-2 pl-7 text-md text-primary outline-none select-none",
                    "data-highlighted:bg-hover data-disabled:opacity-45",
                  )}
                >
                  <RadixSelect.ItemIndicator className="absolute left-1.5 text-accent">
                    <Icon name="check" size={14} />
                  </RadixSelect.ItemIndicator>
                  <RadixSelect.ItemText>{option.label}</RadixSelect.ItemText>
                </RadixSelect.Item>
              ))}
            </RadixSelect.Viewport>
          </RadixSelect.Content>
        </RadixSelect.Portal>
      </RadixSelect.Root>
    </div>
  );
});
