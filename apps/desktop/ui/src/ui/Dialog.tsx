// A modal dialog. It remembers what had focus when it opened and gives focus back there when it
// closes, also when it was opened from a menu item or a store call rather than from a trigger.

import * as RadixDialog from "@radix-ui/react-dialog";
import { useLayoutEffect, useRef, type ReactNode } from "react";
import { translate } from "../i18n/translate";
import { Button } from "./Button";
import { cn } from "./cn";
import { IconButton } from "./IconButton";

type DialogSize = "sm" | "md" | "lg" | "xl";

const widths: Record<DialogSize, string> = {
  sm: "w-[min(420px,92vw)]",
  md: "w-[min(560px,92vw)]",
  lg: "w-[min(760px,94vw)]",
  xl: "w-[min(960px,96vw)]",
};

interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  size?: DialogSize;
  hideClose?: boolean;
  /** False for a question that must be answered: Escape and clicks outside then do nothing. */
  dismissible?: boolean;
  footer?: ReactNode;
  className?: string;
  children?: ReactNode;
}

function usable(element: Element | null): element is HTMLElement {
  return element instanceof HTMLElement && element.isConnected && !element.matches(":disabled");
}

/**
 * Records the focused element while the dialog opens (layout effects run before the dialog's
 * own focus moves in), and returns focus to it unless the closing code put focus elsewhere.
 */
function useFocusReturn(open: boolean): (event: Event) => void {
  const opener = useRef<Element | null>(null);
  useLayoutEffect(() => {
    if (open) opener.current = document.activeElement;
  }, [open]);
  return (event) => {
    event.preventDefault();
    const focused = document.activeElement;
    const focusIsNowhere = !focused || focused === document.body;
    if (focusIsNowhere && usable(opener.current)) opener.current.focus({ preventScroll: true });
    opener.current = null;
  };
}

// Disabled controls cannot take focus: a dialog whose controls are all disabled (the Job Center
// with nothing to undo) would otherwise hand focus on to its close button.
const CONTENT_CONTROLS =
  "input:not(:disabled), select:not(:disabled), textarea:not(:disabled), a[href], button:not([data-dialog-close]):not(:disabled), [tabindex]:not([tabindex='-1'])";

/**
 * Opening focuses the first enabled control of the content. A dialog whose only enabled control
 * is its close button takes focus itself instead: a focused close button would open its tooltip
 * at once, and Escape would then close the tooltip rather than the dialog.
 */
function focusContent(event: Event): void {
  const content = event.currentTarget;
  if (content instanceof HTMLElement && !content.querySelector(CONTENT_CONTROLS)) {
    event.preventDefault();
    content.focus({ preventScroll: true });
  }
}

const keepOpen = (event: Event) => event.preventDefault();

export function Dialog({ open, onOpenChange, title, description, size = "md", hideClose, dismissible = true, footer, className, children }: DialogProps) {
  const returnFocus = useFocusReturn(open);
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="animate-fade-in fixed inset-0 z-(--z-overlay) bg-scrim" />
        <RadixDialog.Content
          onOpenAutoFocus={focusContent}
          onCloseAutoFocus={returnFocus}
          {...(dismissible ? {} : { onEscapeKeyDown: keepOpen, onInteractOutside: keepOpen })}
          {...(description ? {} : { "aria-describedby": undefined })}
          className={cn(
            "surface-dialog animate-pop-in fixed top-1/2 left-1/2 z-(--z-modal) flex max-h-[88vh] -translate-x-1/2 -translate-y-1/2 flex-col",
            widths[size],
            className,
          )}
        >
          <header className={cn("px-5 pt-4 pb-3", !hideClose && "pr-12")}>
            <RadixDialog.Title className="truncate text-lg font-semibold text-primary">{title}</RadixDialog.Title>
            {description && <RadixDialog.Description className="mt-0.5 text-md text-secondary">{description}</RadixDialog.Description>}
          </header>
          <div className="min-h-0 flex-1 overflow-auto px-5 pb-4">{children}</div>
          {footer && <footer className="flex justify-end gap-2 border-t border-border-subtle px-5 py-3">{footer}</footer>}
          {/* Last in order, so that opening focuses the dialog's content rather than its close button. */}
          {!hideClose && (
            <RadixDialog.Close asChild>
              <IconButton icon="close" size="sm" label={translate("shell.closeDialog")} data-dialog-close="" className="absolute top-3.5 right-3.5" />
            </RadixDialog.Close>
          )}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

interface FormFooterProps {
  /** The id of the dialog's form, which the primary button submits. */
  formId: string;
  submitLabel: string;
  ready: boolean;
  onCancel: () => void;
  testId?: string;
}

/** "Cancel" and the primary button of a dialog whose body is one form. */
export function FormFooter({ formId, submitLabel, ready, onCancel, testId }: FormFooterProps) {
  return (
    <>
      <Button onClick={onCancel}>{translate("common.cancel")}</Button>
      <Button type="submit" form={formId} variant="primary" disabled={!ready} data-testid={testId}>
        {submitLabel}
      </Button>
    </>
  );
}
