// Disk usage: the sizes under a folder as a strip of tiles, and its ten first children.

import { useState } from "react";
import { formatBytes, formatNumber } from "../../i18n/format";
import { api } from "../../ipc/api";
import type { DiskUsageNode, DiskUsageReport } from "../../ipc/generated/records";
import { ActionButton, ActionRow, ResultLine, ToolError, toolText } from "./toolParts";
import type { Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";
import { FolderField } from "../copy-move";

const MAX_ENTRIES = 200000;
const MAX_DEPTH = 32;
const TILE_CHILDREN = 4;
const LISTED_CHILDREN = 10;
const text = (key: string, values?: Record<string, unknown>) => toolText(`disk.${key}`, values);

const tip = (node: DiskUsageNode) => `${node.path} — ${formatBytes(node.size)}`;

function Treemap({ root }: { root: DiskUsageNode }) {
  return (
    <div className="flex h-28 gap-0.5 overflow-hidden rounded-md" data-testid="disk-treemap">
      {root.children.map((child) => (
        <div
          key={child.path}
          title={tip(child)}
          style={{ flexGrow: Math.max(1, child.size) }}
          className="flex min-w-0 basis-0 flex-col gap-0.5 rounded-sm border border-border-subtle bg-accent-soft p-1"
        >
          <span className="truncate text-xs font-medium text-primary">{child.name}</span>
          <span className="truncate text-xs text-secondary">{formatBytes(child.size)}</span>
          <div className="flex min-h-0 flex-1 gap-0.5">
            {child.children.slice(0, TILE_CHILDREN).map((grandchild) => (
              <span
                key={grandchild.path}
                title={tip(grandchild)}
                style={{ flexGrow: Math.max(1, grandchild.size) }}
                className="min-w-0 basis-0 truncate rounded-sm border border-border-subtle bg-surface px-0.5 text-[10px] text-secondary"
              >
                {grandchild.name}
              </span>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}

export function DiskUsageTab({ prefills }: { prefills: Prefills }) {
  const [root, setRoot] = useState(prefills.currentFolder);
  const [report, setReport] = useState<DiskUsageReport | null>(null);
  const { busy, error, run } = useToolRun();

  const scan = () =>
    run(async () => {
      if (!root.trim()) throw new InputProblem(text("needRoot"));
      setReport(await api.scan_disk_usage({ request: { root: root.trim(), maxEntries: MAX_ENTRIES, maxDepth: MAX_DEPTH, includeHidden: false } }));
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <FolderField label={text("root")} value={root} onChange={setRoot} />
      <ActionRow>
        <ActionButton busy={busy} onClick={scan}>
          {text("run")}
        </ActionButton>
        {report && (
          <ResultLine>
            {text("summary", { size: formatBytes(report.totalSize), files: formatNumber(report.totalFiles), folders: formatNumber(report.totalFolders) })}
          </ResultLine>
        )}
      </ActionRow>
      {report && <Treemap root={report.root} />}
      {report && report.totalSize > 0 && (
        <ul className="flex flex-col gap-0.5 text-sm">
          {report.root.children.slice(0, LISTED_CHILDREN).map((child) => (
            <li key={child.path} className="flex justify-between gap-3">
              <span className="truncate text-primary">{child.name}</span>
              <span className="shrink-0 text-secondary">
                {formatBytes(child.size)} ({Math.round((child.size / report.totalSize) * 100)}%)
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
