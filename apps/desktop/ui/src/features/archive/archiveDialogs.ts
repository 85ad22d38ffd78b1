// The archive dialogs and the archive operations of the menus: the extract dialog and the two
// one-step extractions, the compress dialog and quick compression. Extractions that the archive
// refuses without a password ask for it and start again with it.

import { create } from "zustand";
import { translate } from "../../i18n/translate";
import type { ErrorRecord } from "../../ipc/errors";
import { passwordFailure, archivePasswords } from "../../services/archivePasswords";
import { notices } from "../../services/notices";
import { useBrowserStore } from "../../stores/browserStore";
import { isJob, startOperation, useOperationsStore } from "../operations";
import { joinChildPath } from "../rename";
import { archiveStem } from "./archiveNames";

/** What to extract: an archive location, the entries (inner paths; none for all) and the folder it lies in. */
export interface ExtractRequest {
  archivePath: string;
  archiveName: string;
  entries: string[];
  parentFolder: string;
  tabId: string | null;
}

/** What to compress: the sources, the folder the archive goes to and the name it starts with. */
export interface CompressRequest {
  directory: string;
  sources: string[];
  name: string;
  tabId: string | null;
}

export type CompressFormat = "zip" | "7z" | "tar.gz" | "tar";
export type CompressionLevel = "store" | "fast" | "normal" | "maximum";

interface CompressChoices {
  directory: string;
  sources: string[];
  name: string;
  format: CompressFormat;
  level: CompressionLevel;
  password: string;
}

interface ArchiveDialogsState {
  extractDialog: ExtractRequest | null;
  compressDialog: CompressRequest | null;
  openExtractDialog: (request: ExtractRequest) => void;
  closeExtractDialog: () => void;
  /** Extracts into the archive's own folder; true once the operation has started. */
  extractHere: (request: ExtractRequest) => Promise<boolean>;
  /** Extracts into a folder named after the archive beside it. */
  extractToFolder: (request: ExtractRequest) => Promise<boolean>;
  /** Extracts into any folder: the extract dialog's start. */
  extractTo: (request: ExtractRequest, destination: string) => Promise<boolean>;
  openCompressDialog: (request: CompressRequest) => void;
  closeCompressDialog: () => void;
  /** Compresses in one step with the default name and level. */
  compressQuick: (directory: string, sources: string[], format: CompressFormat) => Promise<boolean>;
  /** The compress dialog's start. */
  compress: (choices: CompressChoices) => Promise<boolean>;
}

const startFailed = (error: ErrorRecord) => notices.getState().pushError(error, translate("operations.startFailed"));

/** The folder "Extract to" makes: the archive's name without its ending, beside the archive. */
export function extractFolderOf(request: ExtractRequest): string {
  return joinChildPath(request.parentFolder, archiveStem(request.archiveName), useBrowserStore.getState().platform);
}

async function startExtraction(request: ExtractRequest, destination: string): Promise<boolean> {
  // The tab that lists the archive may already hold the password that opened it.
  let password = (request.tabId && useBrowserStore.getState().tab(request.tabId)?.archivePassword) || null;
  for (;;) {
    const result = await useOperationsStore.getState().startOperationResult({
      kind: "extract",
      sources: [],
      archive: request.archivePath,
      destination,
      entries: request.entries,
      ...(password ? { password } : {}),
    });
    if (isJob(result)) return true;
    const failure = passwordFailure(result);
    if (!failure) {
      startFailed(result);
      return false;
    }
    const asked = await archivePasswords.getState().ask({ name: request.archiveName, wrong: failure === "wrong-password", purpose: "extract" });
    if (asked === null) return false;
    password = asked;
  }
}

export const useArchiveDialogs = create<ArchiveDialogsState>((set) => ({
  extractDialog: null,
  compressDialog: null,
  openExtractDialog: (request) => set({ extractDialog: request }),
  closeExtractDialog: () => set({ extractDialog: null }),
  extractHere: (request) => startExtraction(request, request.parentFolder),
  extractToFolder: (request) => startExtraction(request, extractFolderOf(request)),
  extractTo: (request, destination) => startExtraction(request, destination),
  openCompressDialog: (request) => set({ compressDialog: request }),
  closeCompressDialog: () => set({ compressDialog: null }),
  compressQuick: async (directory, sources, format) => {
    const started = await startOperation({ kind: "compress", sources, destination: directory, format });
    return started.job !== null;
  },
  compress: async ({ directory, sources, name, format, level, password }) => {
    const started = await startOperation({
      kind: "compress",
      sources,
      destination: directory,
      name: name.trim(),
      format,
      level,
      // A TAR archive cannot be encrypted: a password typed for another format is not sent with it.
      ...(password && (format === "zip" || format === "7z") ? { password } : {}),
    });
    return started.job !== null;
  },
}));
