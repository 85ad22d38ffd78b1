// Duplicates: scan folders for files with equal content, one card per group.

import { useState } from "react";
import { formatBytes, formatNumber } from "../../i18n/format";
import { api } from "../../ipc/api";
import type { DuplicateReport } from "../../ipc/generated/records";
import { Checkbox } from "../../ui/Checkbox";
import { TextArea } from "../../ui/TextArea";
import { TextField } from "../../ui/TextField";
import { ActionButton, ActionRow, ResultLine, ToolError, toolText } from "./toolParts";
import { minSizeOf, pathList, type Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";
import { ChooseFolderButton, withFolderLine } from "../copy-move";

const MAX_FILES = 200000;
const MAX_DEPTH = 32;
const SHOWN_WARNINGS = 3;
const text = (key: string, values?: Record<string, unknown>) => toolText(`duplicates.${key}`, values);

function Groups({ report }: { report: DuplicateReport }) {
  return (
    <div className="flex max-h-80 flex-col gap-2 overflow-auto">
      {report.groups.length === 0 && <ResultLine>{text("none")}</ResultLine>}
      {report.groups.map((group) => (
        <section key={group.sha256} className="rounded-md border border-border-subtle p-2.5">
          <header className="mb-1 flex justify-between gap-3 text-sm font-medium text-primary">
            <span>{text("groupHeading", { count: group.files.length, size: formatBytes(group.size) })}</span>
            <span className="text-secondary">{text("reclaimable", { size: formatBytes(group.reclaimableBytes) })}</span>
          </header>
          {group.files.map((file) => (
            <p key={file.path} title={file.path} className="truncate font-mono text-xs text-secondary">
              {file.path}
              {file.hardlinkGroup && ` (${text("hardLink")})`}
            </p>
          ))}
        </section>
      ))}
      {report.warnings.length > 0 && <ResultLine tone="warning">{report.warnings.slice(0, SHOWN_WARNINGS).join(" ")}</ResultLine>}
    </div>
  );
}

export function DuplicatesTab({ prefills }: { prefills: Prefills }) {
  const [roots, setRoots] = useState(prefills.currentFolder);
  const [minSize, setMinSize] = useState("1");
  const [includeHidden, setIncludeHidden] = useState(false);
  const [report, setReport] = useState<DuplicateReport | null>(null);
  const { busy, error, run } = useToolRun();

  const find = () =>
    run(async () => {
      const folders = pathList(roots);
      if (folders.length === 0) throw new InputProblem(text("needRoot"));
      setReport(
        await api.find_duplicates({ request: { roots: folders, minSize: minSizeOf(minSize), includeHidden, maxFiles: MAX_FILES, maxDepth: MAX_DEPTH } }),
      );
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <div className="flex items-end gap-2">
        <div className="min-w-0 flex-1">
          <TextArea label={text("roots")} value={roots} onChange={(event) => setRoots(event.target.value)} />
        </div>
        <ChooseFolderButton
          start={roots.split("\n").at(-1)?.trim() ?? ""}
          label={text("roots")}
          onChoose={(folder) => setRoots(withFolderLine(roots, folder))}
        />
      </div>
      <div className="flex flex-wrap items-end gap-4">
        <TextField label={text("minSize")} type="number" min={0} className="w-40" value={minSize} onChange={(event) => setMinSize(event.target.value)} />
        <Checkbox className="h-(--control-height)" label={text("includeHidden")} checked={includeHidden} onCheckedChange={setIncludeHidden} />
      </div>
      <ActionRow>
        <ActionButton busy={busy} onClick={find}>
          {text("run")}
        </ActionButton>
        {report && (
          <ResultLine>
            {text("summary", {
              groups: formatNumber(report.groups.length),
              files: formatNumber(report.scannedFiles),
              reclaimable: formatBytes(report.reclaimableBytes),
            })}
          </ResultLine>
        )}
      </ActionRow>
      {report && <Groups report={report} />}
    </div>
  );
}
