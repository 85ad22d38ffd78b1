// The rename input over an item of a tab's view, its error line and the extension question.
// It follows the item while the view scrolls or resizes, and keeps what was typed when a
// commit fails.

import { useCallback, useEffect, useEffectEvent, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { FALLBACK_BOX, inputBox, type Box } from "./inputBox";
import { stemLength } from "./names";
import { cancelRename, commitRename, confirmExtensionChange } from "./renameFlow";
import { useRenameStore, type RenameSession } from "./renameStore";

const REMEASURE_MS = 250;
/** A press inside these leaves the session alone. */
const KEEPS_SESSION = "[data-rename-field],[role='dialog'],[role='alertdialog'],[data-radix-popper-content-wrapper]";

function measure(tabId: string, entryId: string): Box {
  const root = document.querySelector(`[data-tab-view="${CSS.escape(tabId)}"]`);
  const item = root?.querySelector<HTMLElement>(`[data-entry-id="${CSS.escape(entryId)}"]`);
  if (!item) return FALLBACK_BOX;
  const label = item.querySelector<HTMLElement>("[data-item-label]");
  return inputBox(label ? label.getBoundingClientRect() : null, item.getBoundingClientRect());
}

/** The box of the session's item, measured now, next frame, on resize and scroll, and every 250 ms. */
function useItemBox(session: RenameSession): Box {
  const [box, setBox] = useState<Box>(() => measure(session.tabId, session.entryId));
  useLayoutEffect(() => {
    const update = () => {
      const next = measure(session.tabId, session.entryId);
      // A drawn-away item keeps its last place.
      if (next === FALLBACK_BOX) return;
      setBox((current) =>
        current.left === next.left && current.top === next.top && current.width === next.width && current.height === next.height ? current : next,
      );
    };
    update();
    const frame = requestAnimationFrame(update);
    const timer = setInterval(update, REMEASURE_MS);
    window.addEventListener("resize", update);
    window.addEventListener("scroll", update, true);
    return () => {
      cancelAnimationFrame(frame);
      clearInterval(timer);
      window.removeEventListener("resize", update);
      window.removeEventListener("scroll", update, true);
    };
  }, [session.tabId, session.entryId]);
  return box;
}

export function RenameField({ tabId }: { tabId: string }) {
  const session = useRenameStore((state) => (state.session?.tabId === tabId ? state.session : null));
  if (!session) return null;
  return <RenameInput key={session.entryId} session={session} />;
}

function RenameInput({ session }: { session: RenameSession }) {
  const box = useItemBox(session);
  const [value, setValue] = useState(session.initialName);
  const inputRef = useRef<HTMLInputElement>(null);
  const confirm = useRenameStore((state) => state.confirm);
  const store = useRenameStore.getState;

  useLayoutEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    input.focus({ preventScroll: true });
    input.setSelectionRange(0, stemLength(session.initialName, session.isFolder));
  }, [session.initialName, session.isFolder]);

  // After a failed commit the input takes focus back, with the typed name kept.
  useEffect(() => {
    if (session.error && !confirm) inputRef.current?.focus({ preventScroll: true });
  }, [session.error, confirm]);

  const commitTyped = useEffectEvent(() => void commitRename(value));
  // A press anywhere else commits, except while busy or asking.
  const armed = !session.busy && !confirm;
  useEffect(() => {
    if (!armed) return;
    const onPress = (event: PointerEvent) => {
      if ((event.target as Element | null)?.closest?.(KEEPS_SESSION)) return;
      commitTyped();
    };
    window.addEventListener("pointerdown", onPress, true);
    return () => window.removeEventListener("pointerdown", onPress, true);
  }, [armed]);

  const onKeyDown = useCallback(
    (event: KeyboardEvent<HTMLInputElement>) => {
      event.stopPropagation();
      if (event.nativeEvent.isComposing) return;
      if (event.key === "Enter") {
        event.preventDefault();
        void commitRename(value);
      } else if (event.key === "Tab") {
        event.preventDefault();
        void commitRename(value, event.shiftKey ? "prev" : "next");
      } else if (event.key === "Escape") {
        event.preventDefault();
        void cancelRename();
      }
    },
    [value],
  );

  return createPortal(
    <>
      <div data-rename-field="" className="fixed z-(--z-dropdown) flex flex-col" style={{ left: box.left, top: box.top, width: Math.max(140, box.width) }}>
        <input
          ref={inputRef}
          aria-label={translate("rename.label")}
          aria-invalid={session.error ? true : undefined}
          aria-describedby={session.error ? "rename-error" : undefined}
          value={value}
          readOnly={session.busy}
          spellCheck={false}
          onChange={(event) => {
            setValue(event.target.value);
            if (session.error) store().setSessionError(null);
          }}
          onKeyDown={onKeyDown}
          onContextMenu={(event) => event.stopPropagation()}
          className="rounded-sm border border-accent bg-surface px-1.5 text-md text-primary shadow-(--shadow-md) outline-none read-only:opacity-70"
          style={{ height: Math.max(22, box.height) }}
        />
        {session.error && (
          <div id="rename-error" role="alert" className="mt-1 rounded-sm bg-danger-soft px-2 py-1 text-xs text-danger shadow-(--shadow-sm)">
            {session.error}
          </div>
        )}
      </div>
      <ExtensionQuestion from={session.initialName} to={confirm?.name ?? null} />
    </>,
    document.body,
  );
}

function ExtensionQuestion({ from, to }: { from: string; to: string | null }) {
  const store = useRenameStore.getState;
  return (
    <Dialog
      open={to !== null}
      onOpenChange={(open) => !open && store().dismissExtensionConfirm()}
      title={translate("rename.extension.title")}
      size="sm"
      footer={
        <>
          <Button onClick={() => store().dismissExtensionConfirm()}>{translate("rename.extension.keep")}</Button>
          <Button variant="primary" onClick={() => void confirmExtensionChange()}>
            {translate("rename.extension.change")}
          </Button>
        </>
      }
    >
      <p className="text-md text-secondary">{translate("rename.extension.body", { from, to: to ?? "" })}</p>
    </Dialog>
  );
}
