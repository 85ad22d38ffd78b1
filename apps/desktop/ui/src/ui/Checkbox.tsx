// A labelled checkbox of the dialogs.

import type { InputHTMLAttributes } from "react";
import { cn } from "./cn";

interface CheckboxProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "onChange"> {
  label: string;
  onCheckedChange: (checked: boolean) => void;
}

export function Checkbox({ label, onCheckedChange, className, disabled, ...rest }: CheckboxProps) {
  return (
    <label className={cn("inline-flex items-center gap-2 text-md text-primary", disabled && "opacity-50", className)}>
      <input type="checkbox" disabled={disabled} onChange={(event) => onCheckedChange(event.target.checked)} className="accent-(--accent)" {...rest} />
      {label}
    </label>
  );
}
