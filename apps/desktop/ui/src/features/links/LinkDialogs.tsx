// The window's four link dialogs, each drawn while its slot of the link store is set.

import { AliasInArchiveDialog } from "./AliasInArchiveDialog";
import { BrokenLinkDialog } from "./BrokenLinkDialog";
import { ExternalLinkDialog } from "./ExternalLinkDialog";
import { NewShortcutDialog } from "./NewShortcutDialog";

export function LinkDialogs() {
  return (
    <>
      <NewShortcutDialog />
      <BrokenLinkDialog />
      <ExternalLinkDialog />
      <AliasInArchiveDialog />
    </>
  );
}
