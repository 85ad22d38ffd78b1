// The dialog of the two image quick actions: convert the images, or combine them into a PDF in
// the order given. Its fields start at their defaults on every open; it registers the actions
// the Quick Actions submenu and Ctrl+Z run.

import { useEffect, useState } from "react";
import { registerAction } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { keyOfRecord } from "../../model/recordKeys";
import { parentPath } from "../../model/paths";
import { useBrowserStore } from "../../stores/browserStore";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { Select } from "../../ui/Select";
import { TextField } from "../../ui/TextField";
import { Button } from "../../ui/Button";
import { ActionButton } from "../power-tools";
import { convertQuality, type QuickDialogKind } from "./quickActionStore";
import { quickActions, useQuickActions } from "./windowQuickActions";
import { FolderField } from "../copy-move";

const text = (key: string, values?: Record<string, unknown>) => translate(`quickActions.${key}`, values);

const EXTENSIONS: Record<string, string> = { png: "png", jpeg: "jpg", webp: "webp" };

function PdfFields({ paths, folder, setFolder, name, setName, pageSize, setPageSize }: PdfFieldProps) {
  return (
    <>
      <p className="text-sm text-secondary">{text("pageOrder", { count: paths.length })}</p>
      <FolderField label={text("outputFolder")} value={folder} onChange={setFolder} />
      <TextField
        label={text("pdfName")}
        placeholder={text(paths.length === 1 ? "pdfNameOne" : "pdfNameMany")}
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <Select
        label={text("pageSize")}
        value={pageSize}
        onValueChange={setPageSize}
        options={[
          { value: "fit", label: text("pageFit") },
          { value: "a4", label: text("pageA4") },
          { value: "letter", label: text("pageLetter") },
        ]}
      />
    </>
  );
}

interface PdfFieldProps {
  paths: string[];
  folder: string;
  setFolder: (value: string) => void;
  name: string;
  setName: (value: string) => void;
  pageSize: string;
  setPageSize: (value: string) => void;
}

function QuickActionContent({ kind, paths }: { kind: QuickDialogKind; paths: string[] }) {
  const platform = useBrowserStore((state) => state.platform);
  const busy = useQuickActions((state) => state.busy);
  const error = useQuickActions((state) => state.error);
  const [format, setFormat] = useState("jpeg");
  const [quality, setQuality] = useState("90");
  const [mode, setMode] = useState("copy");
  const [pageSize, setPageSize] = useState("fit");
  const [folder, setFolder] = useState(() => (paths[0] ? parentPath(paths[0], platform) : ""));
  const [name, setName] = useState("");
  const store = quickActions.getState();
  const pdf = kind === "pdf";

  const submit = () => {
    if (busy) return;
    if (!pdf) {
      void store.convertImages(paths, { format, quality: convertQuality(quality), mode: mode === "replace" ? "replace" : "copy" });
      return;
    }
    const outputDir = folder.trim();
    if (!outputDir) return store.setError(text("chooseFolder"));
    void store.createPdf({ imagePaths: paths, outputDir, name, pageSize: pageSize === "a4" || pageSize === "letter" ? pageSize : "fit" });
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && store.close()}
      title={text(pdf ? "pdfTitle" : "convertTitle")}
      description={text(pdf ? "pdfDescription" : "convertDescription", { count: paths.length })}
      footer={
        <>
          <Button onClick={store.close}>{translate("common.cancel")}</Button>
          <ActionButton busy={busy} disabled={paths.length === 0} onClick={submit} data-testid="quick-action-run">
            {text(pdf ? "runPdf" : "runConvert")}
          </ActionButton>
        </>
      }
    >
      <div className="flex flex-col gap-3" data-testid={`quick-action-${kind}`}>
        {pdf ? (
          <PdfFields paths={paths} folder={folder} setFolder={setFolder} name={name} setName={setName} pageSize={pageSize} setPageSize={setPageSize} />
        ) : (
          <>
            <div className="grid grid-cols-2 gap-3">
              <Select
                label={text("targetFormat")}
                value={format}
                onValueChange={setFormat}
                options={[
                  { value: "png", label: "PNG" },
                  { value: "jpeg", label: "JPEG" },
                  { value: "webp", label: "WebP" },
                ]}
              />
              <TextField
                label={text("quality")}
                type="number"
                min={1}
                max={100}
                disabled={format === "png"}
                value={quality}
                onChange={(event) => setQuality(event.target.value)}
              />
            </div>
            <Select
              label={text("saveOption")}
              value={mode}
              onValueChange={setMode}
              options={[
                { value: "copy", label: text("saveCopy") },
                { value: "replace", label: text("saveReplace") },
              ]}
            />
            {mode === "replace" ? (
              <Callout tone="warning" title={text("replaceTitle")}>
                {text("replaceWarning")}
              </Callout>
            ) : (
              <p className="text-sm text-secondary">{text("copyNote", { extension: EXTENSIONS[format] ?? format })}</p>
            )}
          </>
        )}
        {error && (
          <p role="alert" className="text-sm text-danger">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}

export function QuickActionDialog() {
  const dialog = useQuickActions((state) => state.dialog);
  useEffect(() => {
    const store = () => quickActions.getState();
    const removals = [
      registerAction("quickConvert", { run: (target) => store().open("convert", target.paths) }),
      registerAction("quickPdf", { run: (target) => store().open("pdf", target.paths) }),
      registerAction("undoQuickAction", { run: () => store().undoLast(), ready: () => store().quickUndoStack.length > 0 }),
    ];
    return () => removals.forEach((remove) => remove());
  }, []);
  if (!dialog) return null;
  return <QuickActionContent key={keyOfRecord(dialog)} kind={dialog.kind} paths={dialog.paths} />;
}
