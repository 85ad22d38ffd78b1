// The extract and compress dialogs, and the links' way into the extract dialog.

import { useEffect } from "react";
import { connectLinkNeighbours } from "../links";
import { useArchiveDialogs } from "./archiveDialogs";
import { CompressDialog } from "./CompressDialog";
import { ExtractDialog } from "./ExtractDialog";

export function ArchiveDialogs() {
  useEffect(
    () =>
      connectLinkNeighbours({
        openExtract: ({ destination, ...request }) => useArchiveDialogs.getState().openExtractDialog({ ...request, parentFolder: destination, tabId: null }),
      }),
    [],
  );
  return (
    <>
      <ExtractDialog />
      <CompressDialog />
    </>
  );
}
