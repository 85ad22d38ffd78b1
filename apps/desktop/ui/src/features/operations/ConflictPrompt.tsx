// The question of a job that met an item of the same name. Rebuilt for every new question, so
// that apply-to-all starts off each time.

import { useState } from "react";
import { formatBytes, formatDateTime } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { ConflictInfo, ConflictResolution, OperationJob } from "../../ipc/generated/records";
import { baseName } from "../../model/paths";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { useOperationsStore } from "./operationsStore";
import { BreakableText } from "../../ui/BreakableText";

type Side = { path: string; kind: string; size: number; modified: number | null };

function sides(conflict: ConflictInfo): [Side, Side] {
  return [
    { path: conflict.destinationPath, kind: conflict.destinationKind, size: conflict.destinationSize, modified: conflict.destinationModifiedMs },
    { path: conflict.sourcePath, kind: conflict.sourceKind, size: conflict.sourceSize, modified: conflict.sourceModifiedMs },
  ];
}

const ROWS: [string, (side: Side) => string][] = [
  ["name", (side) => baseName(side.path)],
  ["location", (side) => side.path],
  ["kind", (side) => translate(side.kind === "folder" ? "operations.conflict.folder" : "operations.conflict.file")],
  ["size", (side) => formatBytes(side.size)],
  ["modified", (side) => (side.modified === null ? translate("operations.conflict.unknown") : formatDateTime(side.modified))],
];

function ConflictBody({ job, conflict }: { job: OperationJob; conflict: ConflictInfo }) {
  const [applyToAll, setApplyToAll] = useState(false);
  const store = useOperationsStore.getState();
  const answer = (action: ConflictResolution["action"]) => {
    setApplyToAll(false);
    void store.resolveConflict(job.id, { conflictId: conflict.id, action, applyToAll });
  };
  const [existing, incoming] = sides(conflict);
  return (
    <div className="flex flex-col gap-3">
      <table className="w-full table-fixed text-md">
        <thead>
          <tr className="text-left text-sm text-tertiary">
            <th className="w-24" />
            <th className="px-2 pb-1 font-semibold">{translate("operations.conflict.existing")}</th>
            <th className="px-2 pb-1 font-semibold">{translate("operations.conflict.incoming")}</th>
          </tr>
        </thead>
        <tbody className="selectable">
          {ROWS.map(([key, text]) => (
            <tr key={key} className="border-t border-border-subtle align-top">
              <th scope="row" className="py-1 pr-2 text-left text-sm font-medium text-secondary">
                {translate(`operations.conflict.${key}`)}
              </th>
              <td className="px-2 py-1 wrap-anywhere text-primary">
                <BreakableText text={text(existing)} />
              </td>
              <td className="px-2 py-1 wrap-anywhere text-primary">
                <BreakableText text={text(incoming)} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <label className="flex items-center gap-2 text-md text-primary">
        <input type="checkbox" checked={applyToAll} onChange={(event) => setApplyToAll(event.target.checked)} className="accent-(--accent)" />
        {translate("operations.conflict.applyToAll")}
      </label>
      <div className="flex flex-wrap justify-end gap-2 border-t border-border-subtle pt-3">
        <Button variant="ghost" className="mr-auto" onClick={() => void store.cancelJobNow(job.id)}>
          {translate("operations.conflict.cancelOperation")}
        </Button>
        <Button onClick={() => answer("skip")}>{translate("operations.conflict.skip")}</Button>
        <Button onClick={() => answer("keepBoth")}>{translate("operations.conflict.keepBoth")}</Button>
        {conflict.canMerge && <Button onClick={() => answer("merge")}>{translate("operations.conflict.merge")}</Button>}
        <Button variant="danger" onClick={() => answer("replace")}>
          {translate("operations.conflict.replace")}
        </Button>
      </div>
    </div>
  );
}

export function ConflictPrompt({ job }: { job: OperationJob }) {
  const conflict = job.pendingConflict;
  if (!conflict) return null;
  return (
    <Dialog
      open
      onOpenChange={() => undefined}
      title={translate("operations.conflict.title")}
      description={translate("operations.conflict.description")}
      hideClose
      dismissible={false}
    >
      <div data-testid="conflict-prompt">
        <ConflictBody key={conflict.id} job={job} conflict={conflict} />
      </div>
    </Dialog>
  );
}
