// Markdown and HTML, both reduced by the page's own sanitiser: Markdown drawn in the page with
// its links handed to the system browser, HTML in a frame that can run and load nothing.

import { useMemo, type MouseEvent } from "react";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import { translate } from "../../../i18n/translate";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { useNotificationStore } from "../../../stores/notificationStore";
import { markdownToHtml } from "../markdown";
import { escapeMarkup } from "../markupText";
import { sanitizeHtml } from "../sanitizeHtml";
import type { TextContent } from "../previewContent";
import { TruncationBanner } from "./ActionButtons";

// Tailwind's reset flattens headings and lists; the Markdown view gives them back their shape.
const PROSE =
  "[&_a]:text-accent [&_a]:underline [&_blockquote]:border-l-2 [&_blockquote]:border-border-strong [&_blockquote]:pl-3 [&_blockquote]:text-secondary " +
  "[&_code]:rounded-sm [&_code]:bg-subtle [&_code]:px-1 [&_code]:font-mono [&_h1]:text-xl [&_h1]:font-semibold [&_h2]:text-lg [&_h2]:font-semibold " +
  "[&_h3]:font-semibold [&_hr]:my-3 [&_hr]:border-border-subtle [&_ol]:list-decimal [&_ol]:pl-5 [&_pre]:overflow-auto [&_pre]:rounded-md [&_pre]:bg-subtle " +
  "[&_pre]:p-2 [&_ul]:list-disc [&_ul]:pl-5 [&>*]:mb-2";

const FRAME_POLICY =
  "default-src 'none'; script-src 'none'; object-src 'none'; img-src data:; media-src 'none'; frame-src 'none'; " +
  "connect-src 'none'; font-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";
const FRAME_STYLE =
  "body{font:14px/1.5 system-ui,sans-serif;margin:16px;color:#1f2328;background:#fff;overflow-wrap:anywhere}" +
  "img{max-width:100%}pre{white-space:pre-wrap}table{border-collapse:collapse}td,th{border:1px solid #d0d7de;padding:2px 6px}";

/** The whole document the HTML frame shows: the policy first, then the sanitised body. */
export function htmlFrameDocument(name: string, html: string): string {
  const body = sanitizeHtml(html, { allowExternalLinks: false });
  return (
    `<!doctype html><html><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${FRAME_POLICY}">` +
    `<title>${escapeMarkup(name)}</title><style>${FRAME_STYLE}</style></head><body>${body}</body></html>`
  );
}

function openLink(event: MouseEvent) {
  const anchor = (event.target as Element).closest("a");
  if (!anchor) return;
  event.preventDefault();
  const address = anchor.getAttribute("href") ?? "";
  if (!/^https?:/i.test(address)) return;
  api.open_external_url({ url: address }).catch((error: unknown) => useNotificationStore.getState().pushError(normalizeError(error)));
}

export function MarkdownView({ document, content }: { document: PreviewDocument; content: TextContent }) {
  const html = useMemo(() => sanitizeHtml(markdownToHtml(content.text), { allowExternalLinks: true }), [content.text]);
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="markdown-view">
      {document.truncated && <TruncationBanner message={document.message} />}
      {/* The sanitiser rebuilt every element of this markup from its allowed set. */}
      <div
        className={`min-h-0 flex-1 overflow-auto p-4 text-md text-primary select-text ${PROSE}`}
        onClick={openLink}
        dangerouslySetInnerHTML={{ __html: html }}
      />
    </div>
  );
}

export function HtmlView({ document, content }: { document: PreviewDocument; content: TextContent }) {
  const frame = useMemo(() => htmlFrameDocument(document.name, content.text), [document.name, content.text]);
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="html-view">
      <p className="shrink-0 border-b border-border-subtle px-3 py-1.5 text-sm text-tertiary">{translate("preview.html.note")}</p>
      {document.truncated && <TruncationBanner message={document.message} />}
      <iframe title={document.name} sandbox="" referrerPolicy="no-referrer" srcDoc={frame} className="min-h-0 w-full flex-1 border-0 bg-white" />
    </div>
  );
}
