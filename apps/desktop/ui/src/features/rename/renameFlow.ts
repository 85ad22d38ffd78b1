// Opening, committing and ending the rename session, and the new-item actions that open one on
// what they made. Every change on disk runs as an operation; the session follows its tab.

import { translate } from "../../i18n/translate";
import type { ErrorRecord } from "../../ipc/errors";
import type { ListingEntry } from "../../model/entry";
import { parentPath, pathsEqual } from "../../model/paths";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import { notices } from "../../services/notices";
import { useSettingsStore } from "../../stores/settingsStore";
import { extensionChanges, joinChildPath, uniqueItemName, validateItemName } from "./names";
import { jobFailure, runOperation, type WaitedOperation } from "../operations";
import { useRenameStore, type RenameDirection, type RenameSession } from "./renameStore";

type NewItemKind = "folder" | "textDocument" | string;

const browser = () => useBrowserStore.getState();
const platform = () => browser().platform;

const ERROR_TEXTS: Record<string, string> = {
  ALREADY_EXISTS: "rename.errors.exists",
  NAME_INVALID: "rename.errors.invalid",
  NAME_TOO_LONG: "rename.errors.tooLong",
  ACCESS_DENIED: "rename.errors.accessDenied",
};

function renameErrorText(error: ErrorRecord | null): string {
  if (!error) return translate("rename.errors.failed");
  const key = ERROR_TEXTS[error.code];
  if (key) return translate(key);
  return error.message || translate("rename.errors.failed");
}

function findEntry(tabId: string, entryId: string): ListingEntry | undefined {
  const tab = browser().tab(tabId);
  return (
    tab?.entries.find((entry) => entry.id === entryId) ??
    browser()
      .visibleEntries(tabId)
      .find((entry) => entry.id === entryId)
  );
}

function localFolder(tabId: string): BrowserTab | null {
  const tab = browser().tab(tabId);
  return tab && tab.location.provider === "local" && tab.location.path ? tab : null;
}

/** The visible entry after or before `entryId`, or null at either end or when it is gone. */
function neighbour(tabId: string, entryId: string, direction: "next" | "prev"): string | null {
  const ids = browser()
    .visibleEntries(tabId)
    .map((entry) => entry.id);
  const index = ids.indexOf(entryId);
  if (index < 0) return null;
  return ids[index + (direction === "next" ? 1 : -1)] ?? null;
}

/** The failure of a waited operation as an error record, or null when it completed. */
function outcomeError(outcome: WaitedOperation): ErrorRecord | null {
  if (outcome.error) return outcome.error;
  if (!outcome.job) return { code: "INTERNAL", message: translate("rename.errors.failed"), retryable: false };
  return jobFailure(outcome.job);
}

const CREATED_ENTRY_WAIT_MS = 5000;

const entryAt = (tabId: string, path: string) =>
  browser()
    .tab(tabId)
    ?.entries.find((item) => pathsEqual(item.id, path, platform()));

/**
 * The tab's entry at `path` once a listing holds it: the reload asked for here may give way to
 * one the folder watcher started, so the entry is waited for rather than looked up once.
 */
function listedEntry(tabId: string, path: string): Promise<ListingEntry | undefined> {
  const found = entryAt(tabId, path);
  if (found) return Promise.resolve(found);
  return new Promise((resolve) => {
    const stop = (entry: ListingEntry | undefined) => {
      clearTimeout(timer);
      unsubscribe();
      resolve(entry);
    };
    const timer = setTimeout(() => stop(undefined), CREATED_ENTRY_WAIT_MS);
    const unsubscribe = useBrowserStore.subscribe(() => {
      const entry = entryAt(tabId, path);
      if (entry) stop(entry);
    });
  });
}

/** Reloads the tab, selects the item at `path` alone and returns its entry. */
async function selectCreated(tabId: string, path: string): Promise<ListingEntry | undefined> {
  void browser().refresh(tabId);
  const entry = await listedEntry(tabId, path);
  if (entry) browser().selectOnly(tabId, entry.id);
  return entry;
}

const get = useRenameStore.getState;
const set = useRenameStore.setState;

const end = () => set({ session: null, confirm: null });

const continueWith = (tabId: string, entryId: string, direction: RenameDirection) => {
  const next = direction ? neighbour(tabId, entryId, direction) : null;
  end();
  if (next) {
    browser().selectOnly(tabId, next);
    startRename(tabId, next);
  }
};

const runRename = async (session: RenameSession, name: string, direction: RenameDirection) => {
  set({ session: { ...session, busy: true, error: null }, confirm: null });
  const outcome = await runOperation({ kind: "rename", sources: [session.sourcePath], name });
  if (get().session?.entryId !== session.entryId) return;
  if (outcome.stillRunning) {
    // The job may still finish: the page does not call it failed, and the job list reports it.
    end();
    notices.getState().push({ title: translate("rename.stillRunning"), tone: "info", force: true });
    return;
  }
  const failure = outcomeError(outcome);
  if (failure) {
    set({ session: { ...session, busy: false, error: renameErrorText(failure) } });
    return;
  }
  // The neighbour is taken from the list as it stands, by the old id.
  const next = direction ? neighbour(session.tabId, session.entryId, direction) : null;
  end();
  const renamedPath = outcome.job?.createdPaths?.[0] ?? joinChildPath(parentPath(session.sourcePath, platform()), name, platform());
  await browser().refresh(session.tabId);
  if (next && get().session === null) {
    browser().selectOnly(session.tabId, next);
    startRename(session.tabId, next);
  } else if (!next) {
    const renamed = browser()
      .tab(session.tabId)
      ?.entries.find((entry) => pathsEqual(entry.id, renamedPath, platform()));
    if (renamed) browser().selectOnly(session.tabId, renamed.id);
  }
};

const reportCreation = (outcome: WaitedOperation): boolean => {
  if (outcome.error) return false; // the operation client has reported it
  const failure = outcome.job ? jobFailure(outcome.job) : { code: "INTERNAL", message: translate("newMenu.createFailed"), retryable: false };
  if (failure) notices.getState().pushError(failure);
  return !failure;
};

export function startRename(tabId: string, entryId: string, isNew = false, createdPath: string | null = null): boolean {
  if (!localFolder(tabId)) return false;
  const entry = findEntry(tabId, entryId);
  if (!entry || (entry.readOnly && !isNew)) return false;
  set({
    session: {
      tabId,
      entryId,
      sourcePath: entry.id,
      initialName: entry.name,
      isNew,
      isFolder: entry.kind === "folder",
      error: null,
      busy: false,
      createdPath: isNew ? createdPath : null,
    },
    confirm: null,
  });
  return true;
}

export async function commitRename(name: string, direction: RenameDirection = null, extensionConfirmed = false): Promise<void> {
  const session = get().session;
  if (!session || session.busy) return;
  const tab = browser().tab(session.tabId);
  const entry = findEntry(session.tabId, session.entryId);
  if (!tab || !entry) {
    end();
    return;
  }
  if (name === session.initialName) {
    continueWith(session.tabId, session.entryId, direction);
    return;
  }
  const refused = validateItemName(name, entry, tab, platform());
  if (refused) {
    set({ session: { ...session, error: translate(refused) } });
    return;
  }
  const warn = useSettingsStore.getState().settings?.views?.warnExtensionChange !== false;
  if (warn && entry.kind === "file" && !extensionConfirmed && extensionChanges(session.initialName, name)) {
    set({ confirm: { name, direction } });
    return;
  }
  await runRename(session, name, direction);
}

export async function confirmExtensionChange(): Promise<void> {
  const { confirm } = get();
  if (confirm) await commitRename(confirm.name, confirm.direction, true);
}

export async function cancelRename(): Promise<void> {
  const session = get().session;
  if (!session || session.busy) return;
  end();
  if (!session.isNew || !session.createdPath) return;
  await runOperation({ kind: "delete", sources: [session.createdPath] });
  await browser().refresh(session.tabId);
}

export async function createNewItem(tabId: string, kind: NewItemKind): Promise<void> {
  const tab = localFolder(tabId);
  if (!tab) return;
  let name: string;
  let template: string;
  if (kind === "folder") [name, template] = [translate("newMenu.newFolderName"), "folder"];
  else if (kind === "textDocument") [name, template] = [translate("newMenu.newTextDocumentName"), "textDocument"];
  else {
    const found = (await get().loadTemplates()).find((item) => item.id === kind);
    if (!found) return;
    [name, template] = [found.label, found.templatePath ?? found.id];
  }
  // Every entry counts, hidden ones too: create never replaces an item.
  const unique = uniqueItemName(
    name,
    tab.entries.map((entry) => entry.name),
    kind === "folder",
    platform(),
  );
  const folder = tab.location.path;
  const outcome = await runOperation({ kind: "create", sources: [], destination: folder, name: unique, template });
  if (!reportCreation(outcome)) return;
  const reported = outcome.job?.createdPaths?.[0] ?? null;
  const created = await selectCreated(tabId, reported ?? joinChildPath(folder, unique, platform()));
  if (created) startRename(tabId, created.id, true, reported);
}

export async function createFolderWithSelection(tabId: string): Promise<void> {
  const tab = localFolder(tabId);
  if (!tab || !tab.selection.length) return;
  const os = platform();
  const folder = tab.location.path;
  const allHere = tab.selection.every((path) => pathsEqual(parentPath(path, os), folder, os));
  const destination = allHere || tab.selection.length !== 1 ? folder : parentPath(tab.selection[0], os);
  const name = translate("newMenu.newFolderWithName");
  const outcome = await runOperation({ kind: "newFolderWithItems", sources: [...tab.selection], destination, name });
  if (!reportCreation(outcome)) return;
  const created = await selectCreated(tabId, outcome.job?.createdPaths?.[0] ?? joinChildPath(destination, name, os));
  if (created) startRename(tabId, created.id);
}

export async function duplicateSelection(tabId: string): Promise<void> {
  const tab = localFolder(tabId);
  if (!tab) return;
  const sources = tab.selection.length ? [...tab.selection] : tab.activeId ? [tab.activeId] : [];
  if (!sources.length) return;
  const outcome = await runOperation({ kind: "duplicate", sources });
  if (!reportCreation(outcome)) return;
  void browser().refresh(tabId);
  const created = outcome.job?.createdPaths ?? [];
  const matches = await Promise.all(created.map((path) => listedEntry(tabId, path)));
  if (created.length && matches.every(Boolean))
    browser().setSelection(
      tabId,
      matches.map((entry) => entry!.id),
    );
}

// A session ends with its tab, and when the tab leaves the folder that holds the item.
useBrowserStore.subscribe((state) => {
  const session = useRenameStore.getState().session;
  if (!session || session.busy) return;
  const tab = state.tabs.find((item) => item.id === session.tabId);
  const folder = parentPath(session.sourcePath, state.platform);
  if (tab && tab.location.provider === "local" && pathsEqual(tab.location.path, folder, state.platform)) return;
  useRenameStore.setState({ session: null, confirm: null });
});
