// The in-place rotation buttons of an image, for Quick Look, the galleries and the details pane:
// Rotate Left and Rotate Right through the preview store, and Undo Rotation of the newest one.

import { translate } from "../../i18n/translate";
import type { ListingEntry } from "../../model/entry";
import { isRotatable } from "../../model/imageKinds";
import { Button } from "../../ui/Button";
import { IconButton } from "../../ui/IconButton";
import { previews, usePreviews } from "./windowPreviews";

const TURNS = [
  ["left", "preview.quickLook.rotateLeft"],
  ["right", "preview.quickLook.rotateRight"],
] as const;

export function RotateButtons({ entry, disabled, testIdPrefix }: { entry: ListingEntry; disabled: boolean; testIdPrefix: string }) {
  return TURNS.map(([direction, label]) => (
    <Button
      key={direction}
      size="sm"
      disabled={disabled}
      data-testid={`${testIdPrefix}-rotate-${direction}`}
      onClick={() => void previews.getState().rotateImage(entry.id, direction)}
    >
      {translate(label)}
    </Button>
  ));
}

export function UndoRotationButton({ disabled, testId }: { disabled: boolean; testId: string }) {
  return (
    <Button size="sm" disabled={disabled} data-testid={testId} onClick={() => void previews.getState().undoLastRotate()}>
      {translate("preview.quickLook.undoRotation")}
    </Button>
  );
}

/** The details pane's rotation of its one image; the buttons turn it only where the location can be written. */
export function DetailsRotation({ entry, writable }: { entry: ListingEntry; writable: boolean }) {
  const rotating = usePreviews((state) => state.rotatingPaths.includes(entry.id));
  const undoable = usePreviews((state) => state.rotateUndoStack.length > 0);
  if (!isRotatable(entry)) return null;
  return (
    <section aria-label={translate("preview.quickLook.quickActions")} className="flex flex-col gap-2" data-testid="details-rotation">
      <h3 className="text-sm font-semibold text-secondary">{translate("preview.quickLook.quickActions")}</h3>
      <div className="flex flex-wrap gap-1.5">
        <RotateButtons entry={entry} disabled={rotating || !writable} testIdPrefix="details" />
        {undoable && <UndoRotationButton disabled={false} testId="details-undo-rotate" />}
      </div>
    </section>
  );
}

const ICON_TURNS = [
  ["left", "undo"],
  ["right", "redo"],
] as const;

/** The galleries' icon buttons, turning their current image unless it cannot be turned now. */
export function GalleryRotateButtons({ entry, disabled, labels }: { entry: ListingEntry | null; disabled: boolean; labels: readonly [string, string] }) {
  const rotating = usePreviews((state) => (entry ? state.rotatingPaths.includes(entry.id) : false));
  const off = disabled || !entry || entry.missing === true || !isRotatable(entry) || rotating;
  return ICON_TURNS.map(([direction, icon], index) => (
    <IconButton
      key={direction}
      icon={icon}
      size="sm"
      label={labels[index]}
      disabled={off}
      onClick={() => entry && void previews.getState().rotateImage(entry.id, direction)}
      data-testid={`gallery-rotate-${direction}`}
    />
  ));
}
