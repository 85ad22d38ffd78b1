// The button of every view and dialog. It never submits a form: a dialog's form submits only
// through an explicit type="submit".

import { forwardRef, type ButtonHTMLAttributes } from "react";
import { cn } from "./cn";

type ButtonVariant = "primary" | "secondary" | "ghost" | "subtle" | "danger";
export type ControlSize = "sm" | "md";

export const buttonVariants: Record<ButtonVariant, string> = {
  primary: "bg-accent text-on-accent hover:bg-accent-hover",
  secondary: "border border-border-strong bg-surface text-primary hover:bg-hover",
  ghost: "text-secondary hover:bg-hover hover:text-primary",
  subtle: "bg-subtle text-primary hover:bg-active",
  danger: "bg-danger text-white hover:opacity-90",
};

const sizes: Record<ControlSize, string> = {
  sm: "h-(--control-height-sm) px-2.5 text-xs",
  md: "h-(--control-height) px-3 text-md",
};

export const buttonBase =
  "inline-flex shrink-0 items-center justify-center gap-1.5 whitespace-nowrap rounded-md font-medium transition-colors duration-150 select-none disabled:pointer-events-none disabled:opacity-45";

interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ControlSize;
}

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { variant = "secondary", size = "md", type = "button", className, ...rest },
  ref,
) {
  return <button ref={ref} type={type} className={cn(buttonBase, sizes[size], buttonVariants[variant], className)} {...rest} />;
});
