// Every document without drawable content: why there is no preview, what is known of the item,
// and the actions offered.

import { formatBytes, formatDateTime } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { Icon, type IconName } from "../../../ui/Icon";
import { ActionButtons } from "./ActionButtons";
import type { PreviewActions } from "./rendererTypes";

const KNOWN = new Set(["tooLarge", "corrupt", "encrypted", "notFound", "cancelled", "error"]);
const DETAIL_LIMIT = 8;

function fallbackIcon(document: PreviewDocument): IconName {
  if (document.status === "corrupt" || document.status === "error") return "warning";
  if (document.kind === "image" || document.kind === "svg") return "image";
  return document.kind === "folder" ? "folder" : "file";
}

function knownFacts(document: PreviewDocument): { label: string; value: string }[] {
  const details = document.metadata.details ?? [];
  if (details.length > 0) return details.slice(0, DETAIL_LIMIT);
  const facts: { label: string; value: string }[] = [];
  if (document.metadata.kindLabel) facts.push({ label: translate("preview.fallback.kind"), value: document.metadata.kindLabel });
  if (document.size !== undefined) facts.push({ label: translate("preview.fallback.size"), value: formatBytes(document.size) });
  if (document.modifiedMs) facts.push({ label: translate("preview.fallback.modified"), value: formatDateTime(document.modifiedMs) });
  return facts;
}

export function PreviewFallback({ document, actions = {} }: { document: PreviewDocument; actions?: PreviewActions }) {
  const group = KNOWN.has(document.status) ? document.status : "other";
  const facts = knownFacts(document);
  return (
    <div data-testid="preview-fallback" className="flex flex-col items-center gap-3 px-4 py-8 text-center">
      <span className="flex size-12 items-center justify-center rounded-full bg-subtle text-tertiary">
        <Icon name={fallbackIcon(document)} size={24} />
      </span>
      <div className="max-w-full truncate text-sm text-tertiary">{document.name}</div>
      <div className="font-semibold text-primary">{translate(`preview.fallback.${group}.title`)}</div>
      <p className="max-w-[380px] text-md text-secondary">{document.message || translate(`preview.fallback.${group}.hint`)}</p>
      {document.detail && <p className="max-w-[380px] text-sm break-words text-tertiary select-text">{document.detail}</p>}
      {facts.length > 0 && (
        <dl className="grid w-full max-w-[360px] grid-cols-[auto_1fr] gap-x-3 gap-y-1 rounded-md border border-border-subtle bg-surface px-3 py-2 text-left text-sm">
          {facts.map((fact, index) => (
            <div key={index} className="contents">
              <dt className="text-tertiary">{fact.label}</dt>
              <dd className="truncate text-primary">{fact.value}</dd>
            </div>
          ))}
        </dl>
      )}
      <ActionButtons actions={actions} />
    </div>
  );
}
