// The Open, Open With and Show in Folder buttons of a viewer, each only when it is offered.

import { translate } from "../../../i18n/translate";
import { Button } from "../../../ui/Button";
import type { PreviewActions } from "./rendererTypes";

export function ActionButtons({ actions, className }: { actions: PreviewActions; className?: string }) {
  const { onOpen, onOpenWith, onShowInFolder } = actions;
  if (!onOpen && !onOpenWith && !onShowInFolder) return null;
  return (
    <div className={className ?? "flex flex-wrap justify-center gap-2"}>
      {onOpen && (
        <Button size="sm" variant="primary" onClick={onOpen}>
          {translate("preview.open")}
        </Button>
      )}
      {onOpenWith && (
        <Button size="sm" onClick={onOpenWith}>
          {translate("preview.openWith")}
        </Button>
      )}
      {onShowInFolder && (
        <Button size="sm" onClick={onShowInFolder}>
          {translate("preview.showInFolder")}
        </Button>
      )}
    </div>
  );
}

/** The line over a text, Markdown or HTML view whose document holds only part of the file. */
export function TruncationBanner({ message }: { message?: string }) {
  return (
    <div role="note" className="border-b border-border-subtle bg-warning-soft px-3 py-1.5 text-sm text-secondary">
      {message || translate("preview.truncated")}
    </div>
  );
}
