// Settings > Actions: whether custom actions ask first, the user's actions with their editor,
// action files, and the built-ins.

import { useEffect, useId, useState } from "react";
import { translate } from "../../../i18n/translate";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import type { CustomActionDefinition } from "../../../ipc/generated/records";
import { useNotificationStore } from "../../../stores/notificationStore";
import { useSettingsStore } from "../../../stores/settingsStore";
import { Button } from "../../../ui/Button";
import { TextField, fieldLabel } from "../../../ui/TextField";
import { ShellModeWarning, argumentLines, commandLine, emptyAction, importWithReview, newActionId, savedActions, useActionsStore } from "../../actions";
import { KeySwitch, Row, SettingGroup, useShownSettings } from "../controls";

const EXPORTED_NOTICE_MS = 2500;
const IMPORTED_NOTICE_MS = 3000;

function notify(title: string, durationMs: number): void {
  useNotificationStore.getState().push({ title, tone: "info", durationMs });
}

function toastError(error: unknown): void {
  useNotificationStore.getState().pushError(normalizeError(error));
}

type Flag = "openTerminal" | "runHidden" | "confirmBeforeRun" | "shellMode";
const FLAGS: readonly Flag[] = ["openTerminal", "runHidden", "confirmBeforeRun", "shellMode"];

interface EditorProps {
  initial: CustomActionDefinition;
  editingId: string | null;
  onClose: () => void;
}

function ActionEditor({ initial, editingId, onClose }: EditorProps) {
  const [draft, setDraft] = useState(initial);
  const [argumentText, setArgumentText] = useState(initial.args.join("\n"));
  const [problem, setProblem] = useState<string | null>(null);
  const argumentsId = useId();
  const set = (patch: Partial<CustomActionDefinition>) => setDraft((current) => ({ ...current, ...patch }));
  const save = async () => {
    const stored = useSettingsStore.getState().settings?.actions.customActions ?? [];
    const outcome = savedActions(stored, { ...draft, args: argumentLines(argumentText) }, editingId);
    if ("refusal" in outcome) {
      setProblem(translate(`actions.page.editor.${outcome.refusal}`));
      return;
    }
    const saved = await useSettingsStore.getState().mutate((next) => {
      next.actions.customActions = outcome.actions;
    });
    if (!saved) {
      setProblem(translate("actions.page.editor.refused"));
      return;
    }
    onClose();
    void useActionsStore.getState().loadCatalog(true);
  };
  return (
    <Row className="flex flex-col gap-3" data-testid="action-editor">
      <h4 className="font-semibold text-primary">{translate(editingId === null ? "actions.page.editor.newTitle" : "actions.page.editor.editTitle")}</h4>
      <TextField label={translate("actions.page.editor.name")} value={draft.name} onChange={(event) => set({ name: event.target.value })} />
      <TextField
        label={translate("actions.page.editor.command")}
        placeholder={translate("actions.page.editor.commandPlaceholder")}
        value={draft.command}
        onChange={(event) => set({ command: event.target.value })}
      />
      <div className="flex flex-col gap-1">
        <label htmlFor={argumentsId} className={fieldLabel}>
          {translate("actions.page.editor.arguments")}
        </label>
        <textarea
          id={argumentsId}
          aria-describedby={`${argumentsId}-hint`}
          className="min-h-20 w-full rounded-md border border-border-subtle bg-surface px-2.5 py-1.5 text-md text-primary"
          value={argumentText}
          onChange={(event) => setArgumentText(event.target.value)}
        />
        <span id={`${argumentsId}-hint`} className="text-sm text-tertiary">
          {translate("actions.page.editor.argumentsHint")}
        </span>
      </div>
      <TextField
        label={translate("actions.page.editor.workingDirectory")}
        placeholder={translate("actions.page.editor.workingDirectoryPlaceholder")}
        value={draft.workingDirectory}
        onChange={(event) => set({ workingDirectory: event.target.value })}
      />
      {FLAGS.map((flag) => (
        <label key={flag} className="flex items-center gap-2 text-md text-primary">
          <input type="checkbox" checked={draft[flag]} onChange={(event) => set({ [flag]: event.target.checked })} />
          {translate(`actions.page.editor.${flag}`)}
        </label>
      ))}
      {draft.shellMode && <ShellModeWarning />}
      {problem && (
        <p role="alert" className="text-sm text-danger">
          {problem}
        </p>
      )}
      <div className="flex justify-end gap-2">
        <Button onClick={onClose}>{translate("common.cancel")}</Button>
        <Button variant="primary" onClick={() => void save()}>
          {translate("actions.page.editor.save")}
        </Button>
      </div>
    </Row>
  );
}

function ActionRow({ action, onEdit }: { action: CustomActionDefinition; onEdit: () => void }) {
  const [deleting, setDeleting] = useState(false);
  const remove = async () => {
    await useSettingsStore.getState().mutate((next) => {
      next.actions.customActions = next.actions.customActions.filter((entry) => entry.id !== action.id);
    });
    void useActionsStore.getState().loadCatalog(true);
  };
  return (
    <Row className="flex items-center gap-3" data-testid="custom-action-row">
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2 font-medium text-primary">
          {action.name}
          {action.shellMode && <span className="rounded bg-warning-soft px-1.5 text-xs text-primary">{translate("actions.page.shellMode")}</span>}
        </div>
        <code className="block truncate text-sm text-secondary">{commandLine(action)}</code>
      </div>
      {deleting ? (
        <>
          <Button variant="danger" onClick={() => void remove()}>
            {translate("actions.page.deleteAgain")}
          </Button>
          <Button onClick={() => setDeleting(false)}>{translate("common.cancel")}</Button>
        </>
      ) : (
        <>
          <Button onClick={onEdit}>{translate("actions.page.edit")}</Button>
          <Button variant="ghost" onClick={() => setDeleting(true)}>
            {translate("actions.page.delete")}
          </Button>
        </>
      )}
    </Row>
  );
}

function CustomActions() {
  const actions = useShownSettings().actions.customActions;
  const [editing, setEditing] = useState<{ initial: CustomActionDefinition; id: string | null } | null>(null);
  const [filePath, setFilePath] = useState<string | null>(null);
  const exportActions = async () => {
    try {
      const { path } = await api.export_custom_actions({ path: null });
      setFilePath(path);
      notify(translate("actions.page.exported", { path }), EXPORTED_NOTICE_MS);
    } catch (error) {
      toastError(error);
    }
  };
  const importActions = async () => {
    try {
      const result = await importWithReview(() => api.import_custom_actions({ path: null }));
      setFilePath(result.path);
      notify(translate("actions.page.imported", { imported: result.imported, skipped: result.skipped }), IMPORTED_NOTICE_MS);
    } catch (error) {
      toastError(error);
    }
  };
  return (
    <SettingGroup title={translate("actions.page.customHeading")}>
      <Row className="flex flex-wrap items-center gap-2">
        <Button onClick={() => setEditing({ initial: emptyAction(newActionId()), id: null })}>{translate("actions.page.add")}</Button>
        <Button onClick={() => void exportActions()}>{translate("actions.page.export")}</Button>
        <Button onClick={() => void importActions()}>{translate("actions.page.import")}</Button>
      </Row>
      {editing && <ActionEditor initial={editing.initial} editingId={editing.id} onClose={() => setEditing(null)} />}
      {actions.length === 0 ? (
        <Row className="text-sm text-tertiary">{translate("actions.none")}</Row>
      ) : (
        actions.map((action) => <ActionRow key={action.id} action={action} onEdit={() => setEditing({ initial: action, id: action.id })} />)
      )}
      {filePath && (
        <Row className="selectable text-sm text-secondary" data-testid="actions-file-path">
          {filePath}
        </Row>
      )}
    </SettingGroup>
  );
}

function BuiltinActions() {
  const catalog = useActionsStore((state) => state.catalog);
  useEffect(() => void useActionsStore.getState().loadCatalog(), []);
  return (
    <SettingGroup title={translate("actions.page.builtinHeading")}>
      {(catalog?.builtins ?? []).map((builtin) => (
        <Row key={builtin.id}>
          <div className="font-medium text-primary">{builtin.name}</div>
          {!builtin.available && <div className="text-sm text-warning">{builtin.unavailableReason ?? translate("actions.notAvailable")}</div>}
          <div className="text-sm text-tertiary">{builtin.description}</div>
        </Row>
      ))}
    </SettingGroup>
  );
}

export function ActionsPage() {
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <KeySwitch
          section="actions"
          field="confirmExternalActions"
          label={translate("actions.page.confirmLabel")}
          description={translate("actions.page.confirmHint")}
        />
      </SettingGroup>
      <CustomActions />
      <BuiltinActions />
    </div>
  );
}
