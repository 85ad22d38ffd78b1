// A labelled text input with an error or a hint below it.

import { forwardRef, useId, type InputHTMLAttributes } from "react";
import type { ControlSize } from "./Button";
import { cn } from "./cn";

interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "size"> {
  label?: string;
  hint?: string;
  error?: string;
  size?: ControlSize;
}

const sizes: Record<ControlSize, string> = {
  sm: "h-(--control-height-sm) px-2 text-xs",
  md: "h-(--control-height) px-2.5 text-md",
};

export const fieldLabel = "text-sm font-medium text-secondary";

export const TextField = forwardRef<HTMLInputElement, TextFieldProps>(function TextField({ label, hint, error, size = "md", id, className, ...rest }, ref) {
  const generated = useId();
  const inputId = id ?? generated;
  const noteId = `${inputId}-note`;
  const note = error ?? hint;
  return (
    <div className="flex flex-col gap-1">
      {label && (
        <label htmlFor={inputId} className={fieldLabel}>
          {label}
        </label>
      )}
      <input
        ref={ref}
        id={inputId}
        aria-invalid={error ? true : undefined}
        aria-describedby={note ? noteId : undefined}
        className={cn(
          "w-full rounded-md border border-border-subtle bg-surface text-primary transition-colors duration-150",
          "placeholder:text-tertiary hover:border-border-strong focus-visible:border-accent",
          "disabled:opacity-50 aria-invalid:border-danger",
          sizes[size],
          className,
        )}
        {...rest}
      />
      {error ? (
        <p id={noteId} role="alert" className="text-sm text-danger">
          {error}
        </p>
      ) : (
        hint && (
          <p id={noteId} className="text-sm text-tertiary">
            {hint}
          </p>
        )
      )}
    </div>
  );
});
