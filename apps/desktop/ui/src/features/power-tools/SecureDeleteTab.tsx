// Secure delete: overwrite and unlink regular files, behind an explicit confirmation and the
// back end's own disclaimer.

import { useState } from "react";
import { formatBytes } from "../../i18n/format";
import { api } from "../../ipc/api";
import type { SecureDeleteResult } from "../../ipc/generated/records";
import { useNotificationStore } from "../../stores/notificationStore";
import { Callout } from "../../ui/Callout";
import { Checkbox } from "../../ui/Checkbox";
import { TextArea } from "../../ui/TextArea";
import { announce } from "../feedback";
import { ActionButton, ActionRow, ResultLine, ToolError, toolText } from "./toolParts";
import { pathList, type Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";

const DELETED_NOTICE_MS = 2400;
const text = (key: string, values?: Record<string, unknown>) => toolText(`secure.${key}`, values);

export function SecureDeleteTab({ prefills, onDeleted }: { prefills: Prefills; onDeleted: () => void }) {
  const [paths, setPaths] = useState(prefills.selectedPaths.join("\n"));
  const [understood, setUnderstood] = useState(false);
  const [result, setResult] = useState<SecureDeleteResult | null>(null);
  const { busy, error, run } = useToolRun();

  const remove = () =>
    run(async () => {
      const list = pathList(paths);
      if (list.length === 0) throw new InputProblem(text("needPath"));
      const answer = await api.secure_delete_paths({ paths: list });
      setResult(answer);
      const notice = text("deleted", { count: answer.deleted.length });
      useNotificationStore.getState().push({ title: notice, tone: "success", durationMs: DELETED_NOTICE_MS });
      announce(notice);
      onDeleted();
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <Callout tone="warning" title={text("disclaimerTitle")}>
        {text("disclaimer")}
      </Callout>
      <TextArea label={text("paths")} value={paths} onChange={(event) => setPaths(event.target.value)} />
      <Checkbox label={text("confirm")} checked={understood} onCheckedChange={setUnderstood} />
      <ActionRow>
        <ActionButton danger busy={busy} disabled={!understood} onClick={remove}>
          {text("run")}
        </ActionButton>
        {result && <ResultLine>{text("summary", { count: result.deleted.length, size: formatBytes(result.bytesOverwritten) })}</ResultLine>}
      </ActionRow>
      {result?.failures.map((failure) => (
        <ResultLine key={failure.path} tone="danger">
          {failure.path}: {failure.error}
        </ResultLine>
      ))}
      {result && <ResultLine>{result.disclaimer}</ResultLine>}
    </div>
  );
}
