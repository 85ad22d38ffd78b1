// PDF.js, loaded once per window on the first PDF, with its worker served from the page's own
// embedded assets (the content security policy allows that worker and nothing remote).

import workerAddress from "pdfjs-dist/build/pdf.worker.min.mjs?url";

type PdfLibrary = typeof import("pdfjs-dist");

let library: Promise<PdfLibrary> | null = null;

export function loadPdfLibrary(): Promise<PdfLibrary> {
  library ??= import("pdfjs-dist").then((pdfjs) => {
    pdfjs.GlobalWorkerOptions.workerSrc = workerAddress;
    return pdfjs;
  });
  return library;
}
