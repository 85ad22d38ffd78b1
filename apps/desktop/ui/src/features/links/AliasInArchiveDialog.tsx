// A link stored inside an archive is never followed from there: it can only be extracted.

import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { extractDefaults } from "./archiveEntries";
import { useLinkStore } from "./linkStore";
import { linkNeighbours } from "./neighbours";

export function AliasInArchiveDialog() {
  const slot = useLinkStore((state) => state.aliasInArchive);
  const close = useLinkStore((state) => state.closeAliasInArchive);
  if (!slot) return null;
  const extract = () => {
    close();
    const defaults = extractDefaults(slot.archivePath, useBrowserStore.getState().platform);
    linkNeighbours().openExtract({ archivePath: slot.archivePath, entries: [slot.entryInner], ...defaults });
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("links.aliasInArchiveTitle")}
      description={translate("links.aliasInArchiveBody", { name: slot.entryName })}
      footer={
        <>
          <Button onClick={close}>{translate("common.cancel")}</Button>
          <Button variant="primary" onClick={extract}>
            {translate("links.extractShortcut")}
          </Button>
        </>
      }
    />
  );
}
