// The PDF panel: merge, split, extract pages, or watermark and page numbers. The operation
// buttons switch the field sets without clearing them; only the range syntax is checked here,
// every other check is the back end's.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import type { PdfToolResult } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Checkbox } from "../../ui/Checkbox";
import { TextArea } from "../../ui/TextArea";
import { TextField } from "../../ui/TextField";
import { ActionButton, pathList, useToolRun } from "../power-tools";
import type { OnSuccess } from "./AdvancedActionsDialog";
import { ModeSelect } from "./panelParts";
import { parsePageList, parseRanges, pdfDefaults } from "./panelInputs";
import { FolderField } from "../copy-move";

type Operation = "merge" | "split" | "extract" | "mark";
const OPERATIONS: readonly Operation[] = ["merge", "split", "extract", "mark"];

const text = (key: string, values?: Record<string, unknown>) => translate(`phase14.advanced.${key}`, values);
const pdfText = (key: string, values?: Record<string, unknown>) => text(`pdf.${key}`, values);

export function PdfToolsPanel({ paths, onSuccess }: { paths: string[]; onSuccess: OnSuccess }) {
  const platform = useBrowserStore((state) => state.platform);
  const [defaults] = useState(() => pdfDefaults(paths, platform));
  const [operation, setOperation] = useState<Operation>("merge");
  const [mergeInputs, setMergeInputs] = useState(defaults.mergeInputs);
  const [mergeOutput, setMergeOutput] = useState(defaults.mergeOutput);
  const [splitInput, setSplitInput] = useState(defaults.firstPdf);
  const [splitFolder, setSplitFolder] = useState(defaults.folder);
  const [prefix, setPrefix] = useState("");
  const [ranges, setRanges] = useState("");
  const [extractInput, setExtractInput] = useState(defaults.firstPdf);
  const [pages, setPages] = useState("1");
  const [extractOutput, setExtractOutput] = useState(defaults.extractOutput);
  const [markInput, setMarkInput] = useState(defaults.firstPdf);
  const [watermark, setWatermark] = useState("");
  const [pageNumbers, setPageNumbers] = useState(true);
  const [diagonal, setDiagonal] = useState(true);
  const [mode, setMode] = useState("copy");
  const { busy, error, run } = useToolRun();

  const report = (result: PdfToolResult, message: string) => onSuccess(message, result.undoIds?.[0]);

  const calls: Record<Operation, () => Promise<void>> = {
    merge: async () => {
      const result = await api.merge_pdfs({ request: { inputPaths: pathList(mergeInputs), outputPath: mergeOutput.trim() } });
      report(result, pdfText("merged", { pages: result.pages, path: result.paths[0] ?? "" }));
    },
    split: async () => {
      const parsed = parseRanges(ranges, (value) => text("invalidRange", { value }));
      const result = await api.split_pdf({
        request: { inputPath: splitInput.trim(), outputDir: splitFolder.trim(), namePrefix: prefix.trim() || null, ranges: parsed, replace: false },
      });
      report(result, pdfText("split", { count: result.paths.length, pages: result.pages }));
    },
    extract: async () => {
      const result = await api.extract_pdf_pages({
        request: { inputPath: extractInput.trim(), outputPath: extractOutput.trim(), pages: parsePageList(pages), replace: false },
      });
      report(result, pdfText("extracted", { pages: result.pages, path: result.paths[0] ?? "" }));
    },
    mark: async () => {
      const result = await api.mark_pdf({ request: { inputPath: markInput.trim(), outputPath: "", text: watermark, pageNumbers, mode, diagonal } });
      report(result, pdfText("marked", { path: result.paths[0] ?? "" }));
    },
  };

  const inputField = (value: string, change: (value: string) => void) => (
    <TextField label={pdfText("input")} value={value} onChange={(event) => change(event.target.value)} />
  );

  return (
    <div className="flex flex-col gap-3" data-testid="advanced-panel-pdf">
      <div className="flex flex-col gap-1">
        <span className="text-sm font-medium text-secondary" id="pdf-operation-label">
          {pdfText("operation")}
        </span>
        <div role="group" aria-labelledby="pdf-operation-label" className="flex flex-wrap gap-1.5">
          {OPERATIONS.map((id) => (
            <Button key={id} size="sm" variant={id === operation ? "primary" : "secondary"} aria-pressed={id === operation} onClick={() => setOperation(id)}>
              {pdfText(`ops.${id}`)}
            </Button>
          ))}
        </div>
      </div>
      {error && <Callout tone="danger">{error}</Callout>}
      {operation === "merge" && (
        <>
          <TextArea label={pdfText("inputs")} rows={4} value={mergeInputs} onChange={(event) => setMergeInputs(event.target.value)} />
          <TextField label={pdfText("output")} value={mergeOutput} onChange={(event) => setMergeOutput(event.target.value)} />
        </>
      )}
      {operation === "split" && (
        <>
          {inputField(splitInput, setSplitInput)}
          <div className="grid grid-cols-2 gap-3">
            <FolderField label={pdfText("outputDir")} value={splitFolder} onChange={setSplitFolder} />
            <TextField label={pdfText("namePrefix")} value={prefix} onChange={(event) => setPrefix(event.target.value)} />
          </div>
          <TextField label={pdfText("ranges")} placeholder={pdfText("rangesPlaceholder")} value={ranges} onChange={(event) => setRanges(event.target.value)} />
        </>
      )}
      {operation === "extract" && (
        <>
          {inputField(extractInput, setExtractInput)}
          <div className="grid grid-cols-2 gap-3">
            <TextField label={pdfText("pages")} placeholder={pdfText("pagesPlaceholder")} value={pages} onChange={(event) => setPages(event.target.value)} />
            <TextField label={pdfText("output")} value={extractOutput} onChange={(event) => setExtractOutput(event.target.value)} />
          </div>
        </>
      )}
      {operation === "mark" && (
        <>
          {inputField(markInput, setMarkInput)}
          <TextField label={pdfText("watermarkText")} value={watermark} onChange={(event) => setWatermark(event.target.value)} />
          <div className="flex flex-wrap gap-4">
            <Checkbox label={pdfText("pageNumbers")} checked={pageNumbers} onCheckedChange={setPageNumbers} />
            <Checkbox label={pdfText("diagonal")} checked={diagonal} onCheckedChange={setDiagonal} />
          </div>
          <ModeSelect value={mode} onChange={setMode} />
          {mode === "replace" && <Callout tone="warning">{text("replaceWarning")}</Callout>}
        </>
      )}
      <div>
        <ActionButton busy={busy} onClick={() => run(calls[operation])}>
          {pdfText(`ops.${operation}`)}
        </ActionButton>
      </div>
    </div>
  );
}
