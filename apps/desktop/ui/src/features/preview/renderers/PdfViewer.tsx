// A PDF drawn by PDF.js from the document's bytes: one page at a time on a canvas with a layer
// of selectable text over it, the outline, zoom, and search across the pages' texts.

import { useCallback, useEffect, useRef, useState, type FormEvent } from "react";
import type { PDFDocumentProxy, PDFPageProxy, RenderTask } from "pdfjs-dist";
import { translateCount } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import { Button } from "../../../ui/Button";
import { IconButton } from "../../../ui/IconButton";
import { TextField } from "../../../ui/TextField";
import type { PdfContent } from "../previewContent";
import { base64Bytes } from "./base64";
import { loadPdfLibrary } from "./pdfLibrary";
import { findInPages, type PdfMatches } from "./pdfSearch";
import type { PreviewActions } from "./rendererTypes";
import { fitWidthScale, stepPdfScale } from "./viewerSteps";

const OUTLINE_LIMIT = 40;
const START_SCALE = 1.25;
const COMPACT_START_SCALE = 0.9;

type Opening = { state: "opening" } | { state: "open"; pdf: PDFDocumentProxy } | { state: "password"; wrong: boolean } | { state: "failed"; message: string };

interface OutlineEntry {
  title: string;
  page: number | null;
}

const isPasswordError = (error: unknown) => (error as { name?: string } | null)?.name === "PasswordException";

/** Opens the bytes without a password first; the password form follows only PDF.js's own password error. */
function usePdfDocument(dataBase64: string) {
  const [password, setPassword] = useState<string | null>(null);
  // Each outcome names the attempt it belongs to, so that a new attempt reads as opening at once.
  const [outcome, setOutcome] = useState<{ data: string; password: string | null; opening: Opening } | null>(null);
  useEffect(() => {
    let cancelled = false;
    let opened: PDFDocumentProxy | null = null;
    let task: { destroy: () => Promise<void> } | null = null;
    const setOpening = (opening: Opening) => setOutcome({ data: dataBase64, password, opening });
    loadPdfLibrary()
      .then((pdfjs) => {
        if (cancelled) return undefined;
        const loading = pdfjs.getDocument({
          data: base64Bytes(dataBase64),
          useSystemFonts: true,
          isEvalSupported: false,
          ...(password !== null ? { password } : {}),
        });
        task = loading;
        return loading.promise;
      })
      .then(
        (pdf) => {
          if (!pdf) return;
          opened = pdf;
          if (cancelled) void pdf.destroy();
          else setOpening({ state: "open", pdf });
        },
        (error: unknown) => {
          if (cancelled) return;
          if (isPasswordError(error)) setOpening({ state: "password", wrong: password !== null });
          else setOpening({ state: "failed", message: error instanceof Error ? error.message : String(error) });
        },
      );
    return () => {
      cancelled = true;
      if (opened) void opened.destroy();
      else if (task) void task.destroy();
    };
  }, [dataBase64, password]);
  const current = outcome?.data === dataBase64 && outcome.password === password;
  return { opening: current ? outcome.opening : ({ state: "opening" } as Opening), unlock: setPassword };
}

function PasswordForm({ wrong, onUnlock }: { wrong: boolean; onUnlock: (password: string) => void }) {
  const [value, setValue] = useState("");
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onUnlock(value);
  };
  return (
    <form onSubmit={submit} className="mx-auto flex max-w-[360px] flex-col gap-3 px-4 py-8" data-testid="pdf-password">
      <p className="text-md text-secondary">{translate("preview.pdf.passwordPrompt")}</p>
      <TextField
        type="password"
        label={translate("preview.pdf.password")}
        value={value}
        onChange={(event) => setValue(event.target.value)}
        error={wrong ? translate("preview.pdf.wrongPassword") : undefined}
        hint={wrong ? undefined : translate("preview.pdf.needPassword")}
        autoFocus
      />
      <Button type="submit" variant="primary">
        {translate("preview.pdf.unlock")}
      </Button>
    </form>
  );
}

async function outlineOf(pdf: PDFDocumentProxy): Promise<OutlineEntry[]> {
  const outline = (await pdf.getOutline()) ?? [];
  return Promise.all(
    outline.slice(0, OUTLINE_LIMIT).map(async (item) => {
      let page: number | null = null;
      try {
        const destination = typeof item.dest === "string" ? await pdf.getDestination(item.dest) : item.dest;
        const reference = destination?.[0];
        if (reference && typeof reference === "object") page = (await pdf.getPageIndex(reference)) + 1;
        else if (typeof reference === "number") page = reference + 1;
      } catch {
        page = null;
      }
      return { title: item.title || translate("preview.pdf.untitled"), page };
    }),
  );
}

async function pageText(page: PDFPageProxy): Promise<string> {
  const text = await page.getTextContent();
  return text.items.map((item) => ("str" in item ? item.str : "")).join(" ");
}

/** Draws one page at a scale; a draw in progress is cancelled by the next one. */
function PdfPage({ pdf, pageNumber, scale }: { pdf: PDFDocumentProxy; pageNumber: number; scale: number }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const textLayer = useRef<HTMLDivElement>(null);
  useEffect(() => {
    let task: RenderTask | null = null;
    let stale = false;
    void (async () => {
      const page = await pdf.getPage(pageNumber);
      const target = canvas.current;
      const layer = textLayer.current;
      if (stale || !target || !layer) return;
      const viewport = page.getViewport({ scale });
      const ratio = window.devicePixelRatio || 1;
      target.width = Math.floor(viewport.width * ratio);
      target.height = Math.floor(viewport.height * ratio);
      target.style.width = `${Math.floor(viewport.width)}px`;
      target.style.height = `${Math.floor(viewport.height)}px`;
      task = page.render({ canvas: target, viewport, transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0] });
      const [content, pdfjs] = await Promise.all([page.getTextContent(), loadPdfLibrary(), task.promise.catch(() => undefined)]);
      if (stale) return;
      layer.replaceChildren();
      layer.style.width = target.style.width;
      layer.style.height = target.style.height;
      for (const item of content.items) {
        if (!("str" in item) || !item.str) continue;
        const [a, b, , , x, y] = pdfjs.Util.transform(viewport.transform, item.transform);
        const fontHeight = Math.hypot(a, b);
        const span = document.createElement("span");
        span.textContent = item.str;
        span.style.cssText = `position:absolute;left:${x}px;top:${y - fontHeight}px;font-size:${fontHeight}px;line-height:1;white-space:pre;color:transparent;font-family:sans-serif`;
        layer.append(span);
      }
    })().catch(() => undefined);
    return () => {
      stale = true;
      task?.cancel();
    };
  }, [pdf, pageNumber, scale]);
  return (
    <div className="relative mx-auto w-fit shadow-(--shadow-md)">
      <canvas ref={canvas} className="block bg-white" data-testid="pdf-canvas" />
      <div
        ref={textLayer}
        aria-label={translate("preview.pdf.textLayer")}
        role="document"
        data-testid="pdf-text-layer"
        className="absolute inset-0 overflow-hidden select-text"
      />
    </div>
  );
}

function OpenPdf({ pdf, content, compact }: { pdf: PDFDocumentProxy; content: PdfContent; compact: boolean }) {
  const [page, setPage] = useState(1);
  const [scale, setScale] = useState(compact ? COMPACT_START_SCALE : START_SCALE);
  const [outline, setOutline] = useState<OutlineEntry[]>([]);
  const [term, setTerm] = useState("");
  const [matches, setMatches] = useState<(PdfMatches & { at: number }) | null>(null);
  const texts = useRef(new Map<number, string>());
  const viewer = useRef<HTMLDivElement>(null);
  const count = pdf.numPages || content.pageCount;

  useEffect(() => {
    let stale = false;
    void outlineOf(pdf)
      .then((entries) => !stale && setOutline(entries))
      .catch(() => undefined);
    return () => void (stale = true);
  }, [pdf]);

  const search = useCallback(async () => {
    const wanted = term.trim().toLowerCase();
    if (!wanted) return setMatches(null);
    const all: string[] = [];
    for (let number = 1; number <= pdf.numPages; number += 1) {
      let text = texts.current.get(number);
      if (text === undefined) {
        text = await pageText(await pdf.getPage(number));
        texts.current.set(number, text);
      }
      all.push(text);
    }
    const found = findInPages(all, wanted);
    setMatches({ ...found, at: 0 });
    if (found.pages.length > 0) setPage(found.pages[0]);
  }, [pdf, term]);

  const nextMatch = () => {
    if (!matches || matches.pages.length < 2) return;
    const at = (matches.at + 1) % matches.pages.length;
    setMatches({ ...matches, at });
    setPage(matches.pages[at]);
  };

  const fitWidth = async () => {
    const width = viewer.current?.clientWidth;
    if (!width) return;
    const natural = (await pdf.getPage(page)).getViewport({ scale: 1 }).width;
    setScale(fitWidthScale(width, natural));
  };

  let status: string | null = null;
  if (matches && matches.count === 0) status = translate("preview.pdf.noMatches");
  else if (matches && matches.at > 0) status = translate("preview.pdf.matchOnPage", { page: matches.pages[matches.at] });
  else if (matches) status = translateCount("preview.pdf.matches", matches.count, { page: matches.pages[0] });

  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="pdf-viewer">
      <div className="flex shrink-0 flex-wrap items-center gap-1 border-b border-border-subtle px-2 py-1 text-sm text-secondary">
        <IconButton icon="chevronLeft" size="sm" label={translate("preview.pdf.previousPage")} disabled={page <= 1} onClick={() => setPage(page - 1)} />
        <span className="tabular-nums" data-testid="pdf-page">{`${page} / ${count ?? "?"}`}</span>
        <IconButton
          icon="chevronRight"
          size="sm"
          label={translate("preview.pdf.nextPage")}
          disabled={count !== null && page >= count}
          onClick={() => setPage(page + 1)}
        />
        <IconButton icon="minus" size="sm" label={translate("preview.pdf.zoomOut")} onClick={() => setScale(stepPdfScale(scale, -1))} />
        <span className="w-11 text-center tabular-nums">{Math.round(scale * 100)}%</span>
        <IconButton icon="plus" size="sm" label={translate("preview.pdf.zoomIn")} onClick={() => setScale(stepPdfScale(scale, 1))} />
        <Button size="sm" variant="ghost" onClick={() => void fitWidth()}>
          {translate("preview.pdf.fitWidth")}
        </Button>
        <form
          className="ml-auto flex items-center gap-1"
          role="search"
          onSubmit={(event) => {
            event.preventDefault();
            void search();
          }}
        >
          <input
            type="search"
            aria-label={translate("preview.pdf.find")}
            placeholder={translate("preview.pdf.find")}
            value={term}
            onChange={(event) => setTerm(event.target.value)}
            className="h-(--control-height-sm) w-36 rounded-md border border-border-subtle bg-surface px-2 text-sm text-primary"
          />
          <IconButton icon="search" size="sm" type="submit" label={translate("preview.pdf.search")} />
          {matches && matches.pages.length > 1 && (
            <Button size="sm" variant="ghost" onClick={nextMatch}>
              {translate("preview.pdf.nextMatch")}
            </Button>
          )}
        </form>
      </div>
      {status && (
        <p role="status" className="shrink-0 px-3 py-1 text-sm text-secondary" data-testid="pdf-search-status">
          {status}
        </p>
      )}
      <div className="flex min-h-0 flex-1">
        {outline.length > 0 && (
          <details className="w-44 shrink-0 overflow-auto border-r border-border-subtle p-2 text-sm" open={!compact}>
            <summary className="cursor-pointer font-semibold text-secondary">{translate("preview.pdf.outline")}</summary>
            <ul className="mt-1 flex flex-col gap-0.5">
              {outline.map((entry, index) => (
                <li key={index}>
                  <button
                    type="button"
                    className="w-full truncate text-left text-primary hover:text-accent"
                    disabled={entry.page === null}
                    onClick={() => entry.page && setPage(entry.page)}
                  >
                    {entry.title}
                    {entry.page !== null && <span className="ml-1 text-tertiary">{entry.page}</span>}
                  </button>
                </li>
              ))}
            </ul>
          </details>
        )}
        <div ref={viewer} className="min-h-0 min-w-0 flex-1 overflow-auto bg-subtle p-4">
          <PdfPage pdf={pdf} pageNumber={page} scale={scale} />
        </div>
      </div>
    </div>
  );
}

export function PdfViewer({ content, compact, actions }: { content: PdfContent; compact: boolean; actions: PreviewActions }) {
  const { opening, unlock } = usePdfDocument(content.dataBase64);
  if (!content.dataBase64) return <p className="p-4 text-md text-secondary">{translate("preview.pdf.noData")}</p>;
  if (opening.state === "password") return <PasswordForm wrong={opening.wrong} onUnlock={unlock} />;
  if (opening.state === "failed") {
    return (
      <div className="flex flex-col items-center gap-2 px-4 py-8 text-center" data-testid="pdf-failed">
        <p className="font-semibold text-primary">{translate("preview.pdf.failed")}</p>
        <p className="text-sm break-words text-tertiary">{opening.message}</p>
        {actions.onOpen && (
          <Button size="sm" variant="primary" onClick={actions.onOpen}>
            {translate("preview.open")}
          </Button>
        )}
      </div>
    );
  }
  if (opening.state === "opening") return <p className="p-4 text-sm text-tertiary">{translate("preview.loading")}</p>;
  return <OpenPdf pdf={opening.pdf} content={content} compact={compact} />;
}
