// The archive entries of the menus: opening and extracting an archive file of a listing, the
// extractions of an archive tab, and the Compress submenu, whose entries wait for the scan of
// their sources and stay disabled while it finds no file.

import { translate } from "../../i18n/translate";
import { decodeArchiveEntryId } from "../../model/archiveEntryId";
import { archiveFileLocation, outermostArchive } from "../../model/archiveLocation";
import { showsDiskFiles } from "../../model/locations";
import { parentPath } from "../../model/paths";
import { archiveFolderOnDisk, archiveStem, innermostArchive, isArchiveFile, suggestedArchiveName, type CompressFormat, type ExtractRequest } from "../archive";
import { availability } from "./availability";
import type { MenuEntry, MenuFacts } from "./menuEntries";
import { separator } from "./pathFormats";

/** An extraction as the menus start it; the window adds the tab. */
export type ArchiveSource = Omit<ExtractRequest, "tabId">;
export type ExtractMode = "dialog" | "here" | "folder";
export type CompressMode = "dialog" | Exclude<CompressFormat, "tar">;

/** What a compress entry works on: the sources, the folder the archive goes to, its first name. */
export interface CompressTarget {
  sources: string[];
  directory: string;
  name: string;
}

const SEPARATOR: MenuEntry = { type: "separator" };
const QUICK: readonly [CompressMode, string][] = [
  ["zip", "browser.menu.compressToZip"],
  ["7z", "browser.menu.compressTo7z"],
  ["tar.gz", "browser.menu.compressToTarGz"],
];

const platformOf = (facts: MenuFacts) => (facts.dialect === "windows" ? "windows" : "posix");

function item(id: string, label: string, enabled: boolean, run: () => void, reason?: string): MenuEntry {
  return { type: "item", id, testId: `context-${id}`, label, enabled, ...(reason && !enabled ? { reason } : {}), run };
}

function extractEntries(facts: MenuFacts, source: ArchiveSource): MenuEntry[] {
  const { run } = facts;
  return [
    item("extractAll", translate("browser.menu.extractAll"), true, () => run.extract("dialog", source)),
    item("extractHere", translate("browser.menu.extractHere"), true, () => run.extract("here", source)),
    item(
      "extractToFolder",
      translate("browser.menu.extractToFolder", { name: archiveStem(source.archiveName), separator: separator(facts.dialect) }),
      true,
      () => run.extract("folder", source),
    ),
  ];
}

/** The whole innermost archive of an archive tab, with the folder on disk that holds it. */
function archiveTabSource(facts: MenuFacts): ArchiveSource {
  const location = facts.context.locationPath;
  const archive = innermostArchive(location);
  return { archivePath: archive.path, archiveName: archive.name, entries: [], parentFolder: archiveFolderOnDisk(location, platformOf(facts)) };
}

function showArchiveInFolder(facts: MenuFacts): MenuEntry {
  return item("showArchiveInFolder", translate("browser.menu.showArchiveInFolder"), true, () =>
    facts.run.revealPath(outermostArchive(facts.context.locationPath)),
  );
}

/** The item menu's archive entries: for an archive file in a listing, or for entries of an archive tab. */
export function archiveItemEntries(facts: MenuFacts): MenuEntry[] {
  const { clicked, context, targets, run } = facts;
  if (!clicked) return [];
  if (context.provider === "archive") {
    const whole = archiveTabSource(facts);
    const chosen = targets.flatMap((target) => decodeArchiveEntryId(target.id) ?? []);
    const selected: ArchiveSource = { ...whole, archivePath: chosen[0]?.archivePath ?? context.locationPath, entries: chosen.map((entry) => entry.inner) };
    return [
      item("extractSelected", translate("browser.menu.extractSelected"), chosen.length > 0, () => run.extract("dialog", selected)),
      ...extractEntries(facts, whole),
      showArchiveInFolder(facts),
    ];
  }
  const archiveFile = showsDiskFiles(context.provider) && clicked.kind !== "folder" && isArchiveFile(clicked.name);
  const rule = availability("extract", { ...context, contextTargetKind: archiveFile ? "archive" : context.contextTargetKind });
  if (!archiveFile || !rule.visible) return [];
  const source: ArchiveSource = {
    archivePath: archiveFileLocation(clicked.id).path,
    archiveName: clicked.name,
    entries: [],
    parentFolder: parentPath(clicked.id, platformOf(facts)),
  };
  return [item("openArchive", translate("browser.menu.openArchive"), true, () => run.open(clicked)), ...extractEntries(facts, source)];
}

/** The background menu's archive entries in an archive tab. */
export function archiveBackgroundEntries(facts: MenuFacts): MenuEntry[] {
  return [...extractEntries(facts, archiveTabSource(facts)), showArchiveInFolder(facts)];
}

/**
 * What the Compress submenu works on where it is offered: the item menu's targets in a listing
 * tab, or the entries that are not hidden in the background of a local folder; null elsewhere.
 */
export function compressTarget(facts: MenuFacts): CompressTarget | null {
  const { clicked, context } = facts;
  const local = context.provider === "local" && facts.folder !== "";
  const entries = clicked ? (showsDiskFiles(context.provider) ? facts.targets : []) : local ? facts.listed.filter((entry) => !entry.hidden) : [];
  if (!entries.length) return null;
  const sources = entries.map((entry) => entry.id);
  // Local tabs keep the archive in their folder; elsewhere it goes beside the first source.
  const directory = context.provider === "local" && facts.folder ? facts.folder : parentPath(sources[0], platformOf(facts));
  return { sources, directory, name: suggestedArchiveName(entries) };
}

/** The Compress submenu where it is offered; the item menu's also follows the compress rule. */
export function compressSubmenu(facts: MenuFacts): MenuEntry[] {
  const target = compressTarget(facts);
  if (!target) return [];
  const rule = facts.clicked ? availability("compress", facts.context) : { enabled: true };
  const scan = facts.compressScan;
  const files = scan?.scan?.files ?? 0;
  const reason = scan?.error ?? (scan?.scan && files === 0 ? translate("browser.menu.compressEmptyFolder") : undefined);
  const usable = files > 0;
  const run = (mode: CompressMode) => () => facts.run.compress(mode, target);
  return [
    {
      type: "submenu",
      id: "compress",
      label: translate("browser.menu.compress"),
      enabled: rule.enabled,
      entries: [
        item("compressDialog", translate("browser.menu.compressDialog"), usable, run("dialog"), reason),
        SEPARATOR,
        ...QUICK.map(([mode, label]) => item(`compress-${mode}`, translate(label), usable, run(mode), reason)),
      ],
    },
  ];
}
