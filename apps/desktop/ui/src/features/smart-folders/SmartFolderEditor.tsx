// The smart folder editor: name, look, query with its filter builder, scope, the tab defaults
// and pinning; Save checks the name and the query before anything is sent.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { Select } from "../../ui/Select";
import { Switch } from "../../ui/Switch";
import { TextArea } from "../../ui/TextArea";
import { TextField } from "../../ui/TextField";
import { FILTER_FIELDS, filterToken, refreshVirtualTabs, searchState, useSearchStore, withToken, type EditorRequest } from "../search";
import { editorProblem, fieldsFor, savedInput, withScopeLine, type EditorFields } from "./editorFields";

const ICONS = ["search", "image", "document", "folder", "video", "star", "tag"];
const VIEWS = ["details", "icons", "list", "columns", "rows", "tiles", "content", "gallery"];
const SORTS = ["name", "modified", "created", "size", "kind", "path"];
const DIRECTIONS = ["asc", "desc"];
const GROUPINGS = ["none", "kind", "modified", "location"];
const EDITOR_FILTERS = FILTER_FIELDS.filter((field) => field !== "term" && field !== "path");

const t = (key: string, values?: Record<string, unknown>) => translate(`smartFolders.editor.${key}`, values);
// A select item cannot carry the empty value: "Default" stands for it.
const DEFAULT = "default";
const shownValue = (value: string) => value || DEFAULT;
const chosen = (value: string) => (value === DEFAULT ? "" : value);
const withDefault = (values: string[], group: string) => [
  { value: DEFAULT, label: t("default") },
  ...values.map((value) => ({ value, label: t(`${group}.${value}`) })),
];

function EditorBody({ request }: { request: EditorRequest }) {
  const folders = useSearchStore((state) => state.smartFolders);
  const status = useSearchStore((state) => state.indexStatus);
  const locations = status?.locations ?? [];
  const folder = request.id ? folders.find((item) => item.id === request.id) : undefined;
  const [fields, setFields] = useState<EditorFields>(() => fieldsFor(request, folder));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [filterField, setFilterField] = useState("kind");
  const [filterValue, setFilterValue] = useState("");
  const edit = (patch: Partial<EditorFields>) => setFields((current) => ({ ...current, ...patch }));
  const close = searchState.closeSmartFolderEditor;
  // The location buttons follow the index as it is now.
  useEffect(() => void searchState.loadIndexStatus(), []);

  const save = async () => {
    const problem = editorProblem(fields);
    if (problem) return setError(problem);
    setBusy(true);
    const saved = await searchState.smartFolderActions.save(savedInput(fields, folder?.id ?? null));
    setBusy(false);
    if (!saved) return setError(t("saveFailed"));
    close();
    refreshVirtualTabs();
  };

  const remove = async () => {
    if (!folder) return;
    setBusy(true);
    const removed = await searchState.smartFolderActions.remove(folder.id);
    setBusy(false);
    if (!removed) return;
    close();
    refreshVirtualTabs();
  };

  const addFilter = () => {
    if (!filterValue.trim()) return;
    edit({ query: withToken(fields.query, filterToken(filterField, filterValue)) });
    setFilterValue("");
  };

  const footer = confirming ? (
    <div className="flex w-full items-center gap-2">
      <span className="flex-1 text-sm font-medium text-primary">{t("confirmDelete", { name: folder?.name ?? "" })}</span>
      <Button variant="danger" disabled={busy} onClick={() => void remove()}>
        {t("delete")}
      </Button>
      <Button disabled={busy} onClick={() => setConfirming(false)}>
        {translate("common.cancel")}
      </Button>
    </div>
  ) : (
    <div className="flex w-full items-center gap-2">
      {folder && (
        <Button variant="ghost" disabled={busy} onClick={() => setConfirming(true)}>
          {t("delete")}
        </Button>
      )}
      <span className="flex-1" />
      <Button disabled={busy} onClick={close}>
        {translate("common.cancel")}
      </Button>
      <Button variant="primary" disabled={busy} onClick={() => void save()}>
        {t("save")}
      </Button>
    </div>
  );

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={t(folder ? "editTitle" : "newTitle")}
      description={t("description")}
      size="lg"
      footer={footer}
    >
      <div className="flex flex-col gap-4" data-testid="smart-folder-editor">
        <div className="grid grid-cols-[1fr_120px_120px] items-end gap-3">
          <TextField label={t("name")} placeholder={t("namePlaceholder")} value={fields.name} onChange={(event) => edit({ name: event.target.value })} />
          <Select
            label={t("icon")}
            value={shownValue(fields.icon)}
            onValueChange={(value) => edit({ icon: chosen(value) })}
            options={withDefault(ICONS, "icons")}
          />
          <label className="flex flex-col gap-1 text-sm font-medium text-secondary">
            {t("color")}
            <input
              type="color"
              value={fields.color || "#007aff"}
              className="h-(--control-height) w-full rounded-md border border-border-subtle bg-surface px-1"
              onChange={(event) => edit({ color: event.target.value })}
            />
          </label>
        </div>
        <section className="flex flex-col gap-3 rounded-lg border border-border-subtle p-3">
          <TextField
            label={t("query")}
            placeholder={t("queryPlaceholder")}
            value={fields.query}
            onChange={(event) => {
              edit({ query: event.target.value });
              setError(null);
            }}
          />
          <div className="grid grid-cols-[150px_150px_1fr_auto] items-end gap-2">
            <Select
              label={t("match")}
              value={fields.matchMode}
              onValueChange={(mode) => edit({ matchMode: mode === "any" ? "any" : "all" })}
              options={[
                { value: "all", label: t("matchAll") },
                { value: "any", label: t("matchAny") },
              ]}
            />
            <Select
              label={t("filter")}
              value={filterField}
              onValueChange={setFilterField}
              options={EDITOR_FILTERS.map((field) => ({ value: field, label: translate(`search.filters.${field}`) }))}
            />
            <TextField
              aria-label={t("value")}
              placeholder={t("value")}
              value={filterValue}
              onChange={(event) => setFilterValue(event.target.value)}
              onKeyDown={(event) => event.key === "Enter" && addFilter()}
            />
            <Button onClick={addFilter}>{t("addFilter")}</Button>
          </div>
        </section>
        <section className="flex flex-col gap-3 rounded-lg border border-border-subtle p-3">
          <Switch label={t("allIndexed")} checked={fields.allIndexed} onCheckedChange={(allIndexed) => edit({ allIndexed })} />
          {!fields.allIndexed && (
            <>
              <TextArea label={t("customFolders")} rows={3} value={fields.scopes} onChange={(event) => edit({ scopes: event.target.value })} />
              {locations.length > 0 && (
                <div className="flex flex-wrap gap-1.5">
                  {locations.map((location) => (
                    <Button key={location.path} size="sm" variant="subtle" onClick={() => edit({ scopes: withScopeLine(fields.scopes, location.path) })}>
                      {`+ ${location.label}`}
                    </Button>
                  ))}
                </div>
              )}
            </>
          )}
        </section>
        <div className="grid grid-cols-4 gap-2">
          <Select
            label={t("defaultView")}
            value={shownValue(fields.viewMode)}
            onValueChange={(value) => edit({ viewMode: chosen(value) })}
            options={withDefault(VIEWS, "views")}
          />
          <Select
            label={t("defaultSort")}
            value={shownValue(fields.sortKey)}
            onValueChange={(value) => edit({ sortKey: chosen(value) })}
            options={withDefault(SORTS, "sorts")}
          />
          <Select
            label={t("sortDirection")}
            value={shownValue(fields.sortDir)}
            onValueChange={(value) => edit({ sortDir: chosen(value) })}
            options={withDefault(DIRECTIONS, "directions")}
          />
          <Select
            label={t("defaultGrouping")}
            value={shownValue(fields.groupBy)}
            onValueChange={(value) => edit({ groupBy: chosen(value) })}
            options={withDefault(GROUPINGS, "groupings")}
          />
        </div>
        <Switch label={t("pin")} checked={fields.pinned} onCheckedChange={(pinned) => edit({ pinned })} />
        {error && (
          <p role="alert" className="text-sm text-danger">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}

export function SmartFolderEditor() {
  const request = useSearchStore((state) => state.editor);
  if (!request) return null;
  return <EditorBody key={JSON.stringify(request)} request={request} />;
}
