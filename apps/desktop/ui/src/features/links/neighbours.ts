// What the link actions need from parts of the window that other stores own: the clipboard's
// file paths, inline rename, moving an item to the Trash and the archive extract dialog. The
// owner of each connects it when its store exists; until then the clipboard is empty, no rename
// starts and nothing is extracted. The Trash goes through the window's operation client.

import { isJob, useOperationsStore } from "../operations";

interface ExtractRequest {
  archivePath: string;
  entries: string[];
  archiveName: string;
  destination: string;
}

interface LinkNeighbours {
  clipboardPaths: () => readonly string[];
  startRename: (tabId: string, path: string) => void;
  moveToTrash: (paths: string[]) => Promise<unknown>;
  openExtract: (request: ExtractRequest) => void;
}

const neighbours: LinkNeighbours = {
  clipboardPaths: () => [],
  startRename: () => undefined,
  moveToTrash: async (paths) => {
    const result = await useOperationsStore.getState().startOperationResult({ kind: "trash", sources: paths, entries: [] });
    if (!isJob(result)) throw result;
    return result;
  },
  openExtract: () => undefined,
};

export const linkNeighbours = (): Readonly<LinkNeighbours> => neighbours;

export function connectLinkNeighbours(parts: Partial<LinkNeighbours>): void {
  Object.assign(neighbours, parts);
}
