// A link whose target is gone or that loops: give it a new target or move it to the Trash.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { TextField } from "../../ui/TextField";
import { useLinkStore, type BrokenLinkSlot } from "./linkStore";

/** The description's bracketed target: none for a loop, else the link's target text when known. */
function brokenDetail(slot: Pick<BrokenLinkSlot, "loop" | "item">): string {
  return !slot.loop && slot.item.targetDisplay ? ` (${slot.item.targetDisplay})` : "";
}

function BrokenLinkContent({ slot }: { slot: BrokenLinkSlot }) {
  const close = useLinkStore((state) => state.closeBrokenLink);
  const update = useLinkStore((state) => state.updateBrokenTarget);
  const remove = useLinkStore((state) => state.deleteBrokenLink);
  const [target, setTarget] = useState(slot.item.target ?? "");
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("links.brokenTitle")}
      description={translate("links.brokenBody", { name: slot.name, detail: brokenDetail(slot) })}
      footer={
        <>
          <Button disabled={slot.busy} onClick={close}>
            {translate("common.cancel")}
          </Button>
          <Button variant="danger" disabled={slot.busy} onClick={() => void remove()}>
            {translate("links.deleteAlias")}
          </Button>
          <Button variant="primary" disabled={slot.busy || !target.trim()} onClick={() => void update(target)}>
            {translate("links.changeTarget")}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        {slot.loop && <Callout tone="warning">{translate("links.loopBody", { name: slot.name })}</Callout>}
        <TextField
          label={translate("links.targetLabel")}
          placeholder={translate("links.targetPlaceholder")}
          value={target}
          onChange={(event) => setTarget(event.target.value)}
          error={slot.error ?? undefined}
          spellCheck={false}
        />
      </div>
    </Dialog>
  );
}

export function BrokenLinkDialog() {
  const slot = useLinkStore((state) => state.brokenLink);
  return slot ? <BrokenLinkContent key={slot.path} slot={slot} /> : null;
}
