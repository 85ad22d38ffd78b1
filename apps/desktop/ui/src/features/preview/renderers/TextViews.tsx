// Plain text with line numbers, structured text (JSON, XML) and CSV tables.

import { useState } from "react";
import { translateCount } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { Button } from "../../../ui/Button";
import { cn } from "../../../ui/cn";
import type { CsvContent, StructuredContent, TextContent } from "../previewContent";
import { TruncationBanner } from "./ActionButtons";

const TEXT_LINE_LIMIT = 4000;
const NUMBER_COLUMN_DIGITS = 3;

/** Lines as the back end counts them: a final line feed ends the last line and opens none. */
const textLines = (text: string) => {
  const lines = text.split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  return lines;
};

function WrapToggle({ wrap, onChange }: { wrap: boolean; onChange: (wrap: boolean) => void }) {
  return (
    <Button size="sm" variant="ghost" aria-pressed={wrap} onClick={() => onChange(!wrap)}>
      {translate(wrap ? "preview.text.noWrap" : "preview.text.wrap")}
    </Button>
  );
}

export function TextView({ document, content }: { document: PreviewDocument; content: TextContent }) {
  const [wrap, setWrap] = useState(true);
  const lines = textLines(content.text);
  const shown = lines.slice(0, TEXT_LINE_LIMIT);
  const digits = Math.max(NUMBER_COLUMN_DIGITS, String(shown.length).length);
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="text-view">
      <div className="flex shrink-0 flex-wrap items-center gap-x-3 gap-y-1 border-b border-border-subtle px-3 py-1 text-sm whitespace-nowrap text-tertiary">
        <span>{content.language}</span>
        <span>{content.encoding}</span>
        <span>{translateCount("preview.text.lines", content.lineCount)}</span>
        <span className="flex-1" />
        <WrapToggle wrap={wrap} onChange={setWrap} />
      </div>
      {document.truncated && <TruncationBanner message={document.message} />}
      <div className="min-h-0 flex-1 overflow-auto font-mono text-sm select-text">
        <table className="border-collapse">
          <tbody>
            {shown.map((line, index) => (
              <tr key={index}>
                <td className="pr-3 pl-2 text-right align-top text-tertiary select-none" style={{ minWidth: `${digits + 1}ch` }}>
                  {index + 1}
                </td>
                <td className={cn("pr-3 text-primary", wrap ? "wrap-anywhere whitespace-pre-wrap" : "whitespace-pre")}>{line || "\u00a0"}</td>
              </tr>
            ))}
          </tbody>
        </table>
        {lines.length > TEXT_LINE_LIMIT && (
          <p className="px-3 py-2 text-sm text-tertiary">
            {translate("preview.text.more", { shown: TEXT_LINE_LIMIT, total: Math.max(content.lineCount, lines.length) })}
          </p>
        )}
      </div>
    </div>
  );
}

export function StructuredView({ document, content }: { document: PreviewDocument; content: StructuredContent }) {
  const [wrap, setWrap] = useState(true);
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="structured-view">
      <div className="flex shrink-0 flex-wrap items-center gap-x-3 gap-y-1 border-b border-border-subtle px-3 py-1 text-sm whitespace-nowrap text-tertiary">
        <span className="font-semibold">{content.format.toUpperCase()}</span>
        <span className="flex-1" />
        <WrapToggle wrap={wrap} onChange={setWrap} />
      </div>
      <pre
        className={cn(
          "min-h-0 flex-1 overflow-auto p-3 font-mono text-sm text-primary select-text",
          wrap ? "wrap-anywhere whitespace-pre-wrap" : "whitespace-pre",
        )}
      >
        {content.text}
      </pre>
      {(content.truncated || document.truncated) && <p className="px-3 py-1.5 text-sm text-tertiary">{document.message || translate("preview.truncated")}</p>}
    </div>
  );
}

export function CsvView({ document, content }: { document: PreviewDocument; content: CsvContent }) {
  if (content.rows.length === 0) return <p className="p-4 text-md text-secondary">{translate("preview.csv.empty")}</p>;
  const [header, ...body] = content.rows;
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="csv-view">
      <div className="min-h-0 flex-1 overflow-auto">
        <table className="w-full border-collapse text-sm">
          <thead className="sticky top-0 bg-subtle">
            <tr>
              {header.map((cell, index) => (
                <th key={index} className="border-b border-border-subtle px-2 py-1 text-left font-semibold text-primary">
                  {cell}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {body.map((row, rowIndex) => (
              <tr key={rowIndex} className="border-b border-border-subtle">
                {row.map((cell, index) => (
                  <td key={index} className="px-2 py-1 text-secondary select-text">
                    {cell}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {(content.truncated || document.truncated) && (
        <p className="px-3 py-1.5 text-sm text-tertiary">{translate("preview.csv.shown", { shown: content.rows.length, total: content.totalRows })}</p>
      )}
    </div>
  );
}
