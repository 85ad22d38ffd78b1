// The line above an archive's listing: what kind of archive it is, whether it is encrypted or
// read through 7-Zip, and what the reader warned about.

import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import type { BrowserTab } from "../../model/tab";
import { Icon } from "../../ui/Icon";

export function ArchiveNoticeBar({ tab }: { tab: BrowserTab }) {
  if (!tab.archiveFormat) return null;
  const warnings = tab.archiveWarnings;
  return (
    <div
      role="status"
      data-testid="archive-notice"
      className="flex shrink-0 flex-col gap-1 border-b border-border-subtle bg-subtle px-3 py-1.5 text-sm text-secondary"
    >
      <div className="flex min-w-0 items-center gap-2">
        <Icon name="archive" size={14} className="shrink-0 text-(--icon-archive)" />
        <span className="font-medium text-primary">{tab.archiveFormat}</span>
        {tab.archiveEncrypted && <Badge icon="lock">{translate("archive.encrypted")}</Badge>}
        {tab.archiveRarAdapter && <Badge>{translate("archive.rarAdapter")}</Badge>}
        {warnings.length > 0 && (
          <Badge icon="warning" tone="warning">
            {translateCount("archive.warnings", warnings.length)}
          </Badge>
        )}
        <span className="min-w-0 flex-1 truncate text-right text-tertiary">{translate("archive.readOnly")}</span>
      </div>
      {warnings.length > 0 && (
        <ul className="list-disc pl-8 text-warning">
          {warnings.map((warning, index) => (
            <li key={index}>{warning}</li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Badge({ icon, tone, children }: { icon?: "lock" | "warning"; tone?: "warning"; children: string }) {
  return (
    <span
      className={`inline-flex items-center gap-1 rounded-sm border border-border-subtle bg-surface px-1.5 py-px text-xs ${tone === "warning" ? "text-warning" : "text-secondary"}`}
    >
      {icon && <Icon name={icon} size={12} />}
      {children}
    </span>
  );
}
