// The tag editor. Opened with paths, it shows for each tag whether all, some or none of them
// carry it, and a click gives the tag to all of them or takes it off all. Opened without paths,
// it manages the tags themselves: new names and colours, and deleting with a question first.
// Both add new tags at the bottom; with paths the new tag is given to them at once.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { TagEntry } from "../../ipc/generated/records";
import { baseName } from "../../model/paths";
import { useTags, useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { Dialog } from "../../ui/Dialog";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { TextField } from "../../ui/TextField";
import { carriedState, useCarried, type Carried } from "./carried";
import { TagDot } from "./TagDot";

const t = (key: string, values?: Record<string, unknown>) => translate(`tags.editor.${key}`, values);
const DEFAULT_COLOR = "#007aff";

const close = () => useUiStore.getState().closeTagEditor();
const problem = (error: unknown) => normalizeError(error).message;

const colorInput = "h-(--control-height) w-10 shrink-0 cursor-pointer rounded-md border border-border-subtle bg-surface p-0.5";

const CHECK_ICON: Record<Carried, "check" | "minus" | null> = { all: "check", some: "minus", none: null };

function AssignRow({ tag, state, onToggle }: { tag: TagEntry; state: Carried; onToggle: () => void }) {
  const icon = CHECK_ICON[state];
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={state === "all" ? true : state === "some" ? "mixed" : false}
      data-tag-row={tag.id}
      onClick={onToggle}
      className="flex h-(--row-height) w-full items-center gap-2.5 rounded-md px-2 text-left text-md text-primary hover:bg-hover"
    >
      <span
        aria-hidden
        className={cn(
          "flex size-4 shrink-0 items-center justify-center rounded-sm border",
          state === "none" ? "border-border-strong bg-surface" : "border-accent bg-accent text-on-accent",
        )}
      >
        {icon && <Icon name={icon} size={12} />}
      </span>
      <TagDot color={tag.color} />
      <span className="min-w-0 flex-1 truncate">{tag.name}</span>
      <span className="text-sm text-tertiary tabular-nums">{translateCount("tags.editor.count", tag.count)}</span>
    </button>
  );
}

function ManageRow({ tag, onError }: { tag: TagEntry; onError: (message: string | null) => void }) {
  const [name, setName] = useState(tag.name);
  const [asking, setAsking] = useState(false);
  const update = async (change: { name?: string; color?: string }) => {
    try {
      await api.update_tag({ id: tag.id, ...change });
      onError(null);
    } catch (error) {
      onError(problem(error));
      setName(tag.name);
    }
    await useTagsStore.getState().loadTags();
  };
  const commitName = () => {
    if (name !== tag.name) void update({ name });
  };
  if (asking) {
    return (
      <div data-tag-row={tag.id} className="flex min-h-(--row-height) items-center gap-2 rounded-md bg-danger-soft px-2 py-1">
        <span className="min-w-0 flex-1 text-md text-primary">{t("confirmDelete", { name: tag.name })}</span>
        <Button size="sm" onClick={() => setAsking(false)}>
          {translate("common.cancel")}
        </Button>
        <Button size="sm" variant="danger" onClick={() => void useTagsStore.getState().deleteTag(tag.id)}>
          {t("confirm")}
        </Button>
      </div>
    );
  }
  return (
    <div data-tag-row={tag.id} className="flex items-center gap-2 py-0.5">
      <input
        type="color"
        aria-label={t("colorOf", { name: tag.name })}
        value={tag.color}
        className={colorInput}
        onChange={(event) => void update({ color: event.target.value })}
      />
      <div className="min-w-0 flex-1">
        <TextField
          aria-label={t("nameOf", { name: tag.name })}
          value={name}
          onChange={(event) => setName(event.target.value)}
          onBlur={commitName}
          onKeyDown={(event) => {
            if (event.key === "Enter") commitName();
            if (event.key === "Escape" && name !== tag.name) {
              event.stopPropagation();
              setName(tag.name);
            }
          }}
        />
      </div>
      <span className="w-16 shrink-0 text-right text-sm text-tertiary tabular-nums">{translateCount("tags.editor.count", tag.count)}</span>
      <IconButton icon="trash" size="sm" label={t("delete", { name: tag.name })} onClick={() => setAsking(true)} />
    </div>
  );
}

function NewTagRow({ onCreated, onError, apply }: { onCreated: (tag: TagEntry) => Promise<void>; onError: (message: string | null) => void; apply: boolean }) {
  const [name, setName] = useState("");
  const [color, setColor] = useState(DEFAULT_COLOR);
  const create = async () => {
    try {
      const tag = await api.create_tag({ name, color });
      setName("");
      onError(null);
      await onCreated(tag);
    } catch (error) {
      onError(problem(error));
    }
  };
  return (
    <form
      className="flex items-center gap-2 border-t border-border-subtle pt-3"
      onSubmit={(event) => {
        event.preventDefault();
        void create();
      }}
    >
      <input type="color" aria-label={t("newColor")} value={color} className={colorInput} onChange={(event) => setColor(event.target.value)} />
      <div className="min-w-0 flex-1">
        <TextField aria-label={t("newName")} placeholder={t("newName")} value={name} onChange={(event) => setName(event.target.value)} />
      </div>
      <Button type="submit" disabled={!name.trim()}>
        <Icon name="plus" />
        {t(apply ? "createAndApply" : "create")}
      </Button>
    </form>
  );
}

function EditorBody({ paths }: { paths: readonly string[] }) {
  const tags = useTags(true);
  const { carried, reload } = useCarried(paths);
  const [error, setError] = useState<string | null>(null);
  const assigning = paths.length > 0;
  const store = () => useTagsStore.getState();
  const toggle = async (tag: TagEntry) => {
    const all = carriedState(carried.get(tag.id) ?? 0, paths.length) === "all";
    await store().setTagsForPaths(paths, all ? [] : [tag.id], all ? [tag.id] : []);
    reload();
  };
  const created = async (tag: TagEntry) => {
    if (assigning) await store().setTagsForPaths(paths, [tag.id], []);
    else await store().loadTags();
    reload();
  };
  const description = !assigning
    ? t("manageDescription")
    : paths.length === 1
      ? t("forOne", { name: baseName(paths[0]!) || paths[0] })
      : translateCount("tags.editor.forMany", paths.length);
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate(assigning ? "tags.editTitle" : "tags.editor.manageTitle")}
      description={description}
      size="sm"
      footer={
        <Button variant="primary" onClick={close}>
          {t("done")}
        </Button>
      }
    >
      <div className="flex flex-col gap-2" data-testid="tag-editor">
        {tags.length ? (
          <div role="group" aria-label={translate("sidebar.tags")} className="flex max-h-80 flex-col gap-px overflow-y-auto">
            {tags.map((tag) =>
              assigning ? (
                <AssignRow key={tag.id} tag={tag} state={carriedState(carried.get(tag.id) ?? 0, paths.length)} onToggle={() => void toggle(tag)} />
              ) : (
                <ManageRow key={`${tag.id}\n${tag.name}`} tag={tag} onError={setError} />
              ),
            )}
          </div>
        ) : (
          <p className="py-2 text-md text-tertiary">{translate("tags.noTags")}</p>
        )}
        <NewTagRow apply={assigning} onCreated={created} onError={setError} />
        {error && (
          <p role="alert" className="text-sm text-danger">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}

export function TagEditor() {
  const paths = useUiStore((state) => state.tagEditorPaths);
  if (!paths) return null;
  return <EditorBody key={paths.join("\n")} paths={paths} />;
}
