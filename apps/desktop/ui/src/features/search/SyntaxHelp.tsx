// The syntax help popover: an example token per row and what it does.

import { translate } from "../../i18n/translate";

const ROWS: [string, string][] = [
  ['"annual budget"', "phrase"],
  ["kind:image,document", "kind"],
  ["ext:pdf,jpg", "ext"],
  ["tag:Work", "tag"],
  ["size:>10MB / 1MB..100MB", "size"],
  ["modified:today / last7days / 2026-01-01..2026-12-31", "dates"],
  ["name:report content:budget comment:urgent", "text"],
  ["folder:Documents path:Projects", "folders"],
  ["OR / AND / NOT / -term / (group)", "operators"],
  ["hidden:true system:false", "flags"],
];

export function SyntaxHelp() {
  return (
    <div
      role="dialog"
      aria-label={translate("search.box.help")}
      className="absolute top-full left-0 z-40 mt-1 w-[430px] rounded-md border border-border-subtle bg-elevated p-3 shadow-(--shadow-md)"
    >
      <h3 className="mb-2 text-sm font-semibold text-primary">{translate("search.box.help")}</h3>
      <dl className="flex flex-col gap-1.5">
        {ROWS.map(([token, key]) => (
          <div key={key} className="flex flex-col">
            <dt className="font-mono text-xs text-accent">{token}</dt>
            <dd className="text-sm text-secondary">{translate(`search.syntax.${key}`)}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
