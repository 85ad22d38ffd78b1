// The window's clipboard of items: what was copied or cut, kept in step with the system
// clipboard (which other programs read and write), and pasting as an operation. An archive's
// entries stay in the page: the system clipboard only ever holds local paths.

import { create } from "zustand";
import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { ClipboardPayload } from "../../ipc/transferTypes";
import { decodeArchiveEntryId } from "../../model/archiveEntryId";
import type { ListingEntry } from "../../model/entry";
import type { Location } from "../../model/locations";
import { notices } from "../../services/notices";
import { startOperation, transferOptions } from "../operations";

type ClipboardMode = "copy" | "cut" | null;

interface ArchivePayload {
  mode: "archive";
  archive: string;
  entries: string[];
}

interface ClipboardState {
  mode: ClipboardMode;
  paths: string[];
  internal: string | null;
  hasFiles: boolean;
  lastSignature: string | null;
  /** The paths drawn as cut: the clipboard's paths while it holds a cut, else none. */
  cutSet: ReadonlySet<string>;

  /** Holds the entries of a folder shown at `location`. */
  copy: (location: Location, entries: ListingEntry[]) => Promise<void>;
  cut: (location: Location, entries: ListingEntry[]) => Promise<void>;
  /** Copies (moves, for a cut or when asked) what the clipboard holds into a local folder. */
  paste: (destination: string, move?: boolean) => Promise<void>;
  refreshFromOs: (force?: boolean) => Promise<void>;
  copyNames: (entries: ListingEntry[]) => Promise<void>;
  clearCut: () => void;
  clear: () => void;
}

const EMPTY_SET: ReadonlySet<string> = new Set();
const signatureOf = (mode: "copy" | "cut", paths: string[]) => `${mode}:${paths.join("\n")}`;

function archivePayload(internal: string | null): ArchivePayload | null {
  if (!internal) return null;
  try {
    const parsed = JSON.parse(internal) as Partial<ArchivePayload>;
    return parsed.mode === "archive" && typeof parsed.archive === "string" && Array.isArray(parsed.entries) ? (parsed as ArchivePayload) : null;
  } catch {
    return null;
  }
}

/** An archive row's entry path, the second half of its id; its location is the listed folder's. */
function entryPath(entry: ListingEntry): string {
  return decodeArchiveEntryId(entry.id)?.inner ?? entry.location.path;
}

export const useClipboardStore = create<ClipboardState>((set, get) => {
  const hold = (mode: ClipboardMode, paths: string[], internal: string | null, signature: string | null) =>
    set({ mode, paths, internal, hasFiles: paths.length > 0, lastSignature: signature, cutSet: mode === "cut" ? new Set(paths) : EMPTY_SET });

  const place = async (location: Location, entries: ListingEntry[], mode: "copy" | "cut") => {
    if (!entries.length) return;
    if (location.provider === "archive") {
      const internal: ArchivePayload = { mode: "archive", archive: location.path, entries: entries.map(entryPath) };
      hold(
        "copy",
        entries.map((entry) => entry.id),
        JSON.stringify(internal),
        null,
      );
      announce(translateCount("clipboard.copied", entries.length));
      return;
    }
    const local = entries.filter((entry) => entry.location.provider === "local");
    if (!local.length) return;
    const paths = local.map((entry) => entry.id);
    const internal = JSON.stringify({ mode, paths: local.map((entry) => ({ path: entry.id, kind: entry.kind })) });
    hold(mode, paths, internal, signatureOf(mode, paths));
    try {
      await api.set_clipboard_files({ payload: { paths, cut: mode === "cut", internal } });
    } catch (error) {
      notices.getState().pushError(normalizeError(error), translate("clipboard.updateFailed"));
      return;
    }
    announce(translateCount(mode === "cut" ? "clipboard.cut" : "clipboard.copied", paths.length));
  };

  return {
    mode: null,
    paths: [],
    internal: null,
    hasFiles: false,
    lastSignature: null,
    cutSet: EMPTY_SET,

    copy: (location, entries) => place(location, entries, "copy"),
    cut: (location, entries) => place(location, entries, "cut"),

    refreshFromOs: async (force = false) => {
      if (archivePayload(get().internal)) return;
      let payload: ClipboardPayload;
      try {
        payload = await api.get_clipboard_files();
      } catch {
        return;
      }
      const mode = payload.cut ? "cut" : "copy";
      if (!force && signatureOf(mode, payload.paths) === get().lastSignature) return;
      const held = payload.paths.length > 0 || Boolean(payload.internal);
      hold(held ? mode : null, payload.paths, payload.internal ?? null, held ? signatureOf(mode, payload.paths) : null);
    },

    paste: async (destination, move = false) => {
      const archive = archivePayload(get().internal);
      if (archive) {
        await startOperation({
          kind: "extract",
          sources: [],
          archive: archive.archive,
          entries: archive.entries,
          destination,
          preserveTimestamps: transferOptions().preserveTimestamps,
        });
        return;
      }
      await get().refreshFromOs();
      const { paths, mode } = get();
      if (!paths.length) return;
      const moving = mode === "cut" || move;
      const started = await startOperation({ kind: moving ? "move" : "copy", sources: [...paths], destination, ...transferOptions() });
      if (!started.job || !moving) return;
      get().clear();
      api.set_clipboard_files({ payload: { paths: [], cut: false } }).catch(() => undefined);
    },

    copyNames: async (entries) => {
      if (!entries.length) return;
      await navigator.clipboard?.writeText(entries.map((entry) => entry.name).join("\n")).catch(() => undefined);
      const title = entries.length === 1 ? translate("clipboard.copiedName") : translateCount("clipboard.copiedNames", entries.length);
      notices.getState().push({ title, tone: "success", durationMs: 2500, force: true });
      announce(title);
    },

    clearCut: () => {
      if (get().mode === "cut") hold(null, [], null, null);
    },
    clear: () => hold(null, [], null, null),
  };
});
