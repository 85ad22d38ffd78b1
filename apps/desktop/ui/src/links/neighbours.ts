// What the link actions need from parts of the window that other stores own: the clipboard's
// file paths, inline rename, moving an item to the Trash and the archive extract dialog. The
// owner of each connects it when its store exists; until then the clipboard is empty, no rename
// starts, the Trash request goes straight to the operation engine and nothing is extracted.

import { api } from "../ipc/api";

export interface ExtractRequest {
  archivePath: string;
  entries: string[];
  archiveName: string;
  destination: string;
}

export interface LinkNeighbours {
  clipboardPaths: () => readonly string[];
  startRename: (tabId: string, path: string) => void;
  moveToTrash: (paths: string[]) => Promise<unknown>;
  openExtract: (request: ExtractRequest) => void;
}

const neighbours: LinkNeighbours = {
  clipboardPaths: () => [],
  startRename: () => undefined,
  moveToTrash: (paths) => api.startOperation({ kind: "trash", sources: paths }),
  openExtract: () => undefined,
};

export const linkNeighbours = (): Readonly<LinkNeighbours> => neighbours;

export function connectLinkNeighbours(parts: Partial<LinkNeighbours>): void {
  Object.assign(neighbours, parts);
}
