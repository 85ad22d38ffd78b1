// A labelled multi-line text field.

import { useId, type TextareaHTMLAttributes } from "react";
import { cn } from "./cn";
import { fieldLabel } from "./TextField";

interface TextAreaProps extends TextareaHTMLAttributes<HTMLTextAreaElement> {
  label: string;
}

export function TextArea({ label, id, className, ...rest }: TextAreaProps) {
  const generated = useId();
  const fieldId = id ?? generated;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={fieldId} className={fieldLabel}>
        {label}
      </label>
      <textarea
        id={fieldId}
        rows={3}
        className={cn(
          "w-full resize-y rounded-md border border-border-subtle bg-surface px-2.5 py-1.5 font-mono text-sm text-primary",
          "placeholder:text-tertiary hover:border-border-strong focus-visible:border-accent",
          className,
        )}
        {...rest}
      />
    </div>
  );
}
