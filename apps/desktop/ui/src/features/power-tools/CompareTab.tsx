// Compare folders: what is the same, only on one side or different, with a suggested action;
// nothing is changed.

import { useState } from "react";
import { api } from "../../ipc/api";
import type { FolderCompareReport } from "../../ipc/generated/records";
import { Checkbox } from "../../ui/Checkbox";
import { ActionButton, ActionRow, ResultLine, ResultTable, ToolError, toolText } from "./toolParts";
import type { Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";
import { FolderField } from "../copy-move";

const MAX_ENTRIES = 200000;
const text = (key: string, values?: Record<string, unknown>) => toolText(`compare.${key}`, values);

export function CompareTab({ prefills }: { prefills: Prefills }) {
  const [left, setLeft] = useState(prefills.currentFolder);
  const [right, setRight] = useState("");
  const [compareContent, setCompareContent] = useState(true);
  const [report, setReport] = useState<FolderCompareReport | null>(null);
  const { busy, error, run } = useToolRun();

  const compare = () =>
    run(async () => {
      if (!left.trim() || !right.trim()) throw new InputProblem(text("needBoth"));
      setReport(
        await api.compare_folders({ request: { left: left.trim(), right: right.trim(), compareContent, includeHidden: false, maxEntries: MAX_ENTRIES } }),
      );
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <div className="grid grid-cols-2 gap-3">
        <FolderField label={text("left")} value={left} onChange={setLeft} />
        <FolderField label={text("right")} value={right} onChange={setRight} />
      </div>
      <Checkbox label={text("content")} checked={compareContent} onCheckedChange={setCompareContent} />
      <ActionRow>
        <ActionButton busy={busy} onClick={compare}>
          {text("run")}
        </ActionButton>
        {report && (
          <ResultLine>{text("summary", { same: report.same, leftOnly: report.leftOnly, rightOnly: report.rightOnly, different: report.different })}</ResultLine>
        )}
      </ActionRow>
      {report && (
        <>
          <ResultLine>{text("note")}</ResultLine>
          <ResultTable headings={[text("colPath"), text("colState"), text("colAction")]}>
            {report.entries.map((entry) => (
              <tr key={entry.relativePath}>
                <td className="font-mono text-xs">{entry.relativePath}</td>
                <td>{text(`states.${entry.state}`)}</td>
                <td>{text(`actions.${entry.suggestedAction}`)}</td>
              </tr>
            ))}
          </ResultTable>
        </>
      )}
    </div>
  );
}
