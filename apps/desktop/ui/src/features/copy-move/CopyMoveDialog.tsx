// The copy-to and move-to dialog: the chosen items go into the folder picked in the chooser, as a
// copy or a move operation of the engine, so conflicts, the Job Center and undo work as for every
// other operation. It opens for the feature's Copy to… and Move to… actions.

import { useState } from "react";
import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { useUiStore, type CopyMoveMode } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { startOperation, transferOptions } from "../operations";
import { FolderChooser } from "./FolderChooser";

function CopyMoveContent({ paths, mode }: { paths: string[]; mode: CopyMoveMode }) {
  const close = useUiStore((state) => state.closeCopyMoveTo);
  const [destination, setDestination] = useState("");
  const [error, setError] = useState<string | undefined>();
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    const chosen = destination.trim();
    if (!chosen) return setError(translate("phase14.copyMove.destinationRequired"));
    setBusy(true);
    // A start failure is reported by the operation client; the dialog stays for another folder.
    const started = await startOperation({ kind: mode, sources: [...paths], destination: chosen, ...transferOptions() });
    setBusy(false);
    if (started.job) close();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate(mode === "copy" ? "phase14.copyMove.copyTo" : "phase14.copyMove.moveTo")}
      description={translateCount("phase14.copyMove.description", paths.length)}
      size="md"
      footer={
        <>
          <Button onClick={close}>{translate("common.cancel")}</Button>
          <Button variant="primary" disabled={busy || !destination.trim()} onClick={() => void submit()}>
            {translate(mode === "copy" ? "phase14.copyMove.copy" : "phase14.copyMove.move")}
          </Button>
        </>
      }
    >
      <form
        data-testid="copy-move-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <FolderChooser
          autoFocus
          value={destination}
          error={error}
          onChange={(path) => {
            setError(undefined);
            setDestination(path);
          }}
        />
      </form>
    </Dialog>
  );
}

export function CopyMoveDialog() {
  const request = useUiStore((state) => state.copyMoveTo);
  return request && request.paths.length > 0 ? (
    <CopyMoveContent key={`${request.mode}\n${request.paths.join("\n")}`} paths={request.paths} mode={request.mode} />
  ) : null;
}
