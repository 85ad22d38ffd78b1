// The batch rename dialog: find and replace or a name template, a live preview of the plan, the
// rename itself and an undo of the finished batch. It opens for the `batchRename` action; a
// success is shown in the dialog and spoken, since success toasts stay quiet.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { BatchRenameItem, BatchRenameOptions } from "../../ipc/generated/records";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Checkbox } from "../../ui/Checkbox";
import { Dialog } from "../../ui/Dialog";
import { Spinner } from "../../ui/Feedback";
import { Select } from "../../ui/Select";
import { TextField } from "../../ui/TextField";
import { announce } from "../feedback";
import { refreshActiveLocalTab } from "../power-tools";
import { DEFAULT_OPTIONS, wholeNumberIn, type RenameMode } from "./renameOptions";
import { useLivePlan } from "./useLivePlan";

const RENAMED_NOTICE_MS = 2600;
const UNDONE_NOTICE_MS = 2400;
const CASE_MODES = [
  ["preserve", "casePreserve"],
  ["lower", "caseLower"],
  ["upper", "caseUpper"],
  ["title", "caseTitle"],
] as const;

const text = (key: string, values?: Record<string, unknown>) => translate(`phase14.batch.${key}`, values);

function statusText(item: BatchRenameItem): string {
  return item.error ?? text(`status.${item.status}`);
}

function PreviewRows({ items }: { items: BatchRenameItem[] }) {
  return items.map((item) => (
    <tr key={item.path} className={item.status === "ok" || item.status === "unchanged" ? "text-secondary" : "text-danger"}>
      <td className="truncate py-1 pr-3" title={item.oldName}>
        {item.oldName}
      </td>
      <td className="truncate py-1 pr-3" title={item.newName}>
        {item.newName || "—"}
      </td>
      <td className="py-1">{statusText(item)}</td>
    </tr>
  ));
}

function MessageRow({ children }: { children: React.ReactNode }) {
  return (
    <tr>
      <td colSpan={3} className="py-3 text-center text-tertiary">
        {children}
      </td>
    </tr>
  );
}

function BatchRenameContent({ paths }: { paths: string[] }) {
  const close = useUiStore((state) => state.closeBatchRename);
  const [mode, setMode] = useState<RenameMode>("find");
  const [options, setOptions] = useState<BatchRenameOptions>(DEFAULT_OPTIONS);
  const [executing, setExecuting] = useState(false);
  const [undoId, setUndoId] = useState<string | null>(null);
  const [result, setResult] = useState<string | null>(null);
  const live = useLivePlan(paths);
  const { plan, error, loading } = live;

  const change = (nextMode: RenameMode, nextOptions: BatchRenameOptions) => {
    setMode(nextMode);
    setOptions(nextOptions);
    live.schedule(nextMode, nextOptions);
  };
  const edit = (patch: Partial<BatchRenameOptions>) => change(mode, { ...options, ...patch });

  const execute = async () => {
    if (!plan) return;
    setExecuting(true);
    try {
      const answer = await api.execute_batch_rename({ plan });
      const done = text("renamed", { count: answer.renamed });
      setUndoId(answer.undoId);
      setResult(done);
      live.clearPlan();
      useNotificationStore.getState().push({ title: done, tone: "success", durationMs: RENAMED_NOTICE_MS });
      announce(done);
      refreshActiveLocalTab();
    } catch (failure) {
      const envelope = normalizeError(failure);
      live.showError(envelope.message);
      useNotificationStore.getState().pushError(envelope, text("failed"));
    } finally {
      setExecuting(false);
    }
  };

  const undo = async () => {
    if (!undoId) return;
    try {
      const answer = await api.undo_power_action({ undoId });
      setUndoId(null);
      setResult(null);
      useNotificationStore.getState().push({ title: answer.message, tone: "success", durationMs: UNDONE_NOTICE_MS });
      announce(answer.message);
      refreshActiveLocalTab();
      change(mode, { ...options });
    } catch (failure) {
      useNotificationStore.getState().pushError(normalizeError(failure), text("failed"));
    }
  };

  const renamable = plan?.renamable ?? 0;
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={text("title")}
      description={text("description", { count: paths.length })}
      size="xl"
      // One height whatever the tab or the preview shows: a centred frame that grew or shrank
      // would move its buttons from under the pointer.
      className="h-[min(88vh,720px)]"
      footer={
        <>
          <Button onClick={close}>{translate("common.cancel")}</Button>
          <Button variant="primary" disabled={!plan || renamable === 0 || executing} onClick={() => void execute()}>
            {executing && <Spinner />}
            {text("execute", { count: renamable })}
          </Button>
        </>
      }
    >
      <div data-testid="batch-rename-dialog" className="flex flex-col gap-4">
        <div role="group" aria-label={text("mode")} className="flex gap-2">
          {(["find", "template"] as const).map((each) => (
            <Button key={each} variant={mode === each ? "primary" : "secondary"} aria-pressed={mode === each} onClick={() => change(each, options)}>
              {text(each === "find" ? "modeFind" : "modeTemplate")}
            </Button>
          ))}
        </div>
        {mode === "find" ? (
          <div className="grid grid-cols-2 gap-3">
            <TextField label={text("find")} value={options.find} onChange={(event) => edit({ find: event.target.value })} />
            <TextField label={text("replace")} value={options.replace} onChange={(event) => edit({ replace: event.target.value })} />
            <div className="col-span-2 flex flex-wrap gap-5">
              <Checkbox label={text("useRegex")} checked={options.useRegex} onCheckedChange={(useRegex) => edit({ useRegex })} />
              <Checkbox
                label={text("caseSensitive")}
                checked={options.caseSensitive}
                disabled={options.useRegex}
                onCheckedChange={(caseSensitive) => edit({ caseSensitive })}
              />
            </div>
          </div>
        ) : (
          <div className="grid grid-cols-[minmax(0,2fr)_minmax(0,1fr)_minmax(0,1fr)] gap-3">
            <TextField
              label={text("template")}
              placeholder="{name}_{nn}"
              hint={text("templateHelp")}
              value={options.template}
              onChange={(event) => edit({ template: event.target.value })}
            />
            <TextField
              label={text("startNumber")}
              type="number"
              min={0}
              step={1}
              value={options.startNumber}
              onChange={(event) => edit({ startNumber: wholeNumberIn(event.target.value, 0) })}
            />
            <TextField
              label={text("step")}
              type="number"
              min={1}
              step={1}
              value={options.step}
              onChange={(event) => edit({ step: wholeNumberIn(event.target.value, 1) })}
            />
          </div>
        )}
        <div className="grid grid-cols-2 items-end gap-3">
          <Select
            label={text("caseMode")}
            value={options.caseMode}
            onValueChange={(caseMode) => edit({ caseMode })}
            options={CASE_MODES.map(([value, key]) => ({ value, label: text(key) }))}
          />
          <Checkbox
            className="h-(--control-height)"
            label={text("includeExtension")}
            checked={options.includeExtension}
            onCheckedChange={(includeExtension) => edit({ includeExtension })}
          />
        </div>
        {error && (
          <Callout tone="danger" title={text("invalidOptions")}>
            {error}
          </Callout>
        )}
        {result && (
          <Callout
            tone="success"
            title={result}
            actions={
              undoId && (
                <Button size="sm" onClick={() => void undo()}>
                  {text("undo")}
                </Button>
              )
            }
          />
        )}
        <div className="overflow-hidden rounded-md border border-border-subtle">
          <table className="w-full table-fixed text-sm">
            <thead className="bg-subtle text-left text-secondary">
              <tr>
                <th className="w-[40%] px-3 py-1.5 font-medium">{text("colOld")}</th>
                <th className="w-[40%] py-1.5 pr-3 font-medium">{text("colNew")}</th>
                <th className="py-1.5 font-medium">{text("colStatus")}</th>
              </tr>
            </thead>
            <tbody className="[&_td:first-child]:px-3">
              {plan ? (
                <PreviewRows items={plan.items} />
              ) : loading ? (
                <MessageRow>
                  <Spinner />
                </MessageRow>
              ) : (
                !error && <MessageRow>{text("previewEmpty")}</MessageRow>
              )}
            </tbody>
          </table>
        </div>
        {plan && (
          <p className="text-sm text-secondary">
            {text("summary", { renamable: plan.renamable, conflicts: plan.conflicts, errors: plan.errors, unchanged: plan.unchanged })}
          </p>
        )}
      </div>
    </Dialog>
  );
}

export function BatchRenameDialog() {
  const paths = useUiStore((state) => state.batchRenamePaths);
  return paths && paths.length > 0 ? <BatchRenameContent key={paths.join("\n")} paths={paths} /> : null;
}
