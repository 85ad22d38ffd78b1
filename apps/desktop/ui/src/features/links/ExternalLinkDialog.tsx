// A link to a web page is opened only after the user has seen its address.

import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { SpinnerRing } from "../../ui/Feedback";
import { useLinkStore } from "./linkStore";

export function ExternalLinkDialog() {
  const slot = useLinkStore((state) => state.externalLink);
  const close = useLinkStore((state) => state.closeExternalLink);
  const confirm = useLinkStore((state) => state.confirmExternalLink);
  if (!slot) return null;
  return (
    <Dialog
      open
      size="sm"
      onOpenChange={(open) => !open && close()}
      title={translate("links.externalTitle")}
      description={translate("links.externalBody", { name: slot.name })}
      footer={
        <>
          <Button disabled={slot.busy} onClick={close}>
            {translate("common.cancel")}
          </Button>
          <Button variant="primary" disabled={slot.busy} onClick={() => void confirm()}>
            {slot.busy && <SpinnerRing />}
            {translate("links.openLink")}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-2">
        <p className="rounded-md border border-border-subtle bg-subtle px-3 py-2 font-mono text-sm break-all text-primary select-text">{slot.url}</p>
        {slot.error && (
          <p role="alert" className="text-sm text-danger">
            {slot.error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
