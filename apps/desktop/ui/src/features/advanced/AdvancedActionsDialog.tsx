// The advanced actions dialog: one frame for the image, PDF and media panels, with the last
// result above the panel and its Undo. A new open request builds the panel afresh and drops the
// last result; results are spoken and shown in the banner rather than as toasts.

import { useEffect, useState } from "react";
import { registerAction, type ActionId } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { keyOfRecord } from "../../model/recordKeys";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { announce } from "../feedback";
import { refreshActiveLocalTab } from "../power-tools";
import { ImageEditorPanel } from "./ImageEditorPanel";
import { MediaToolsPanel } from "./MediaToolsPanel";
import { PdfToolsPanel } from "./PdfToolsPanel";

const SUCCESS_NOTICE_MS = 3000;
const UNDONE_NOTICE_MS = 2400;

type Kind = "image" | "pdf" | "media";

/** What a panel reports after a successful run: the banner's message and the record to undo. */
export type OnSuccess = (message: string, undoId?: string) => void;

const TOOL_ACTIONS: readonly [ActionId, Kind][] = [
  ["imageTool", "image"],
  ["pdfTool", "pdf"],
  ["mediaTool", "media"],
];

const TEXTS: Record<Kind, [string, string]> = {
  image: ["imageTitle", "imageDescription"],
  pdf: ["pdfTitle", "pdfDescription"],
  media: ["mediaTitle", "mediaDescription"],
};

interface Result {
  message: string;
  undoId?: string;
}

const notify = (title: string, durationMs: number) => {
  useNotificationStore.getState().push({ title, tone: "success", durationMs });
  announce(title);
};

function AdvancedContent({ kind, paths }: { kind: Kind; paths: string[] }) {
  const close = useUiStore((state) => state.closeAdvancedAction);
  const [result, setResult] = useState<Result | null>(null);
  const [undoing, setUndoing] = useState(false);
  const [title, description] = TEXTS[kind];

  const onSuccess: OnSuccess = (message, undoId) => {
    setResult(undoId ? { message, undoId } : { message });
    notify(message, SUCCESS_NOTICE_MS);
    refreshActiveLocalTab();
  };

  const undo = async (undoId: string) => {
    if (undoing) return;
    setUndoing(true);
    try {
      const answer = await api.undo_power_action({ undoId });
      setResult(null);
      notify(answer.message, UNDONE_NOTICE_MS);
      refreshActiveLocalTab();
    } catch (failure) {
      useNotificationStore.getState().pushError(normalizeError(failure));
    } finally {
      setUndoing(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate(`phase14.advanced.${title}`)}
      description={translate(`phase14.advanced.${description}`)}
      size="lg"
      footer={<Button onClick={close}>{translate("common.close")}</Button>}
    >
      <div className="flex flex-col gap-3" data-testid="advanced-actions-dialog">
        {result && (
          <Callout
            tone="success"
            title={result.message}
            data-testid="advanced-result"
            actions={
              result.undoId && (
                <Button size="sm" data-testid="advanced-undo" disabled={undoing} onClick={() => void undo(result.undoId!)}>
                  {translate("phase14.advanced.undo")}
                </Button>
              )
            }
          />
        )}
        {kind === "pdf" ? (
          <PdfToolsPanel paths={paths} onSuccess={onSuccess} />
        ) : kind === "media" ? (
          <MediaToolsPanel paths={paths} onSuccess={onSuccess} />
        ) : (
          <ImageEditorPanel paths={paths} onSuccess={onSuccess} />
        )}
      </div>
    </Dialog>
  );
}

export function AdvancedActionsDialog() {
  const request = useUiStore((state) => state.advancedAction);
  useEffect(() => {
    const removals = TOOL_ACTIONS.map(([id, kind]) =>
      registerAction(id, {
        run: (target) => {
          if (target.paths.length) useUiStore.getState().openAdvancedAction(kind, target.paths);
        },
      }),
    );
    return () => removals.forEach((remove) => remove());
  }, []);
  if (!request) return null;
  return <AdvancedContent key={keyOfRecord(request)} kind={request.kind} paths={request.paths} />;
}
