// Fonts, archives, office documents, folders and shortcuts.

import { formatBytes, formatNumber, translateCount } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { localLocation } from "../../../model/locations";
import { ItemIcon } from "../../../views/ItemIcon";
import { Icon } from "../../../ui/Icon";
import type { ArchiveContent, FolderContent, FontContent, OfficeContent, ShortcutContent } from "../previewContent";

const FONT_FACE = "TervanePreviewFont";

export function FontView({ document, content }: { document: PreviewDocument; content: FontContent }) {
  const embedded = content.dataUrl.startsWith("data:");
  const family = embedded ? FONT_FACE : "inherit";
  return (
    <div className="flex flex-col gap-4 p-4" data-testid="font-view">
      {/* The address is a data URL of the font itself; nothing else goes into the rule. */}
      {embedded && <style>{`@font-face{font-family:"${FONT_FACE}";src:url("${content.dataUrl.replace(/["\\\n]/g, "")}")}`}</style>}
      <div className="text-sm text-tertiary">
        {[content.family, content.subfamily, content.format.toUpperCase(), document.name].filter(Boolean).join(" · ")}
      </div>
      <div className="flex flex-col gap-2 rounded-md border border-border-subtle bg-surface p-4 text-primary" style={{ fontFamily: family }}>
        <span style={{ fontSize: 28 }}>{translate("preview.font.pangram")}</span>
        <span style={{ fontSize: 18 }}>{translate("preview.font.alphabet")}</span>
        <span style={{ fontSize: 13 }}>{translate("preview.font.sentence")}</span>
      </div>
      <div className="flex flex-col gap-1 text-primary" style={{ fontFamily: family }}>
        <span style={{ fontSize: 24 }}>{translate("preview.font.heading1")}</span>
        <span style={{ fontSize: 18 }}>{translate("preview.font.heading2")}</span>
        <span>{translate("preview.font.body")}</span>
        <span style={{ fontSize: 13 }}>{translate("preview.font.caption")}</span>
      </div>
    </div>
  );
}

export function ArchiveView({ document, content }: { document: PreviewDocument; content: ArchiveContent }) {
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="archive-view">
      <p className="shrink-0 border-b border-border-subtle px-3 py-1.5 text-sm text-tertiary">
        {translate("preview.archive.summary", {
          format: content.format.toUpperCase(),
          shown: formatNumber(content.entries.length),
          total: formatNumber(content.totalEntries),
        })}
      </p>
      <div className="min-h-0 flex-1 overflow-auto">
        <table className="w-full border-collapse text-sm">
          <thead className="sticky top-0 bg-subtle text-left">
            <tr>
              <th className="px-2 py-1 font-semibold">{translate("preview.archive.name")}</th>
              <th className="px-2 py-1 text-right font-semibold">{translate("preview.archive.size")}</th>
            </tr>
          </thead>
          <tbody>
            {content.entries.map((entry, index) => (
              <tr key={index} className="border-b border-border-subtle">
                <td className="flex items-center gap-1.5 px-2 py-1 text-primary">
                  {entry.isDir && <Icon name="folder" size={14} className="text-accent" />}
                  <span className="truncate">{entry.name}</span>
                </td>
                <td className="px-2 py-1 text-right text-secondary tabular-nums">{entry.isDir ? "—" : formatBytes(entry.size)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p className="shrink-0 px-3 py-1.5 text-sm text-tertiary">{document.message || translate("preview.archive.footer")}</p>
    </div>
  );
}

export function OfficeView({ document, content }: { document: PreviewDocument; content: OfficeContent }) {
  const footer = document.message || document.truncated ? document.message || translate("preview.truncated") : translate("preview.office.footer");
  return (
    <div className="flex flex-col gap-3 p-4" data-testid="office-view">
      <p className="text-sm text-tertiary">{translateCount("preview.office.summary", content.sections.length, { format: content.format.toUpperCase() })}</p>
      {content.sections.map((section, index) => (
        <section key={index} className="flex flex-col gap-1">
          <h3 className="font-semibold text-primary">{section.name}</h3>
          {section.text ? (
            <pre className="font-sans text-md break-words whitespace-pre-wrap text-secondary select-text">{section.text}</pre>
          ) : (
            <p className="text-sm text-tertiary">{translate("preview.office.emptySection")}</p>
          )}
        </section>
      ))}
      <p className="text-sm text-tertiary">{footer}</p>
    </div>
  );
}

export function FolderView({ document, content }: { document: PreviewDocument; content: FolderContent }) {
  return (
    <div className="flex flex-col gap-3 p-4" data-testid="folder-view">
      <div>
        <div className="font-semibold text-primary">{document.name}</div>
        <div className="text-sm text-tertiary">
          {translate("preview.folder.summary", {
            items: formatNumber(content.itemCount),
            files: formatNumber(content.fileCount),
            folders: formatNumber(content.folderCount),
          })}
        </div>
      </div>
      {content.children.length === 0 ? (
        <p className="text-md text-secondary">{translate("preview.folder.empty")}</p>
      ) : (
        <ul className="grid grid-cols-4 gap-2">
          {content.children.map((child) => (
            <li key={child.path} className="flex min-w-0 flex-col items-center gap-1 text-center">
              <ItemIcon
                size={52}
                entry={{
                  id: child.path,
                  location: localLocation(child.path),
                  name: child.name,
                  kind: child.kind === "folder" ? "folder" : "file",
                  extension: child.name.includes(".") ? child.name.split(".").pop()?.toLowerCase() : undefined,
                  hidden: false,
                  readOnly: false,
                  isSystem: false,
                  isSymlink: false,
                }}
              />
              <span className="w-full truncate text-sm text-secondary">{child.name}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function ShortcutView({ document, content }: { document: PreviewDocument; content: ShortcutContent }) {
  return (
    <div className="flex flex-col gap-2 p-4" data-testid="shortcut-view">
      <div className="font-semibold text-primary">{document.name}</div>
      {content.target && (
        <div className="text-sm">
          <span className="text-tertiary">{translate("preview.shortcut.target")} </span>
          <span className="break-all text-primary select-text">{content.target}</span>
        </div>
      )}
      <p className="text-md text-secondary">{content.note}</p>
    </div>
  );
}
