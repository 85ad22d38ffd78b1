// Bulk metadata: add and remove tags and set a comment on many items at once.

import { useState } from "react";
import { api } from "../../ipc/api";
import type { TagEntry } from "../../ipc/generated/records";
import { useTags, useTagsStore } from "../../stores/tagsStore";
import { Checkbox } from "../../ui/Checkbox";
import { TextArea } from "../../ui/TextArea";
import { TextField } from "../../ui/TextField";
import { ActionButton, ActionRow, ResultLine, ToolError, toolText } from "./toolParts";
import { pathList, type Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";

const text = (key: string, values?: Record<string, unknown>) => toolText(`metadata.${key}`, values);

const toggled = (ids: string[], id: string, on: boolean) => (on ? [...ids, id] : ids.filter((each) => each !== id));

function TagGroup({
  title,
  tags,
  chosen,
  counted,
  onChange,
}: {
  title: string;
  tags: TagEntry[];
  chosen: string[];
  counted: boolean;
  onChange: (ids: string[]) => void;
}) {
  return (
    <fieldset className="flex min-w-0 flex-col gap-1.5">
      <legend className="mb-1 text-sm font-medium text-secondary">{title}</legend>
      {tags.length === 0 && <p className="text-sm text-tertiary">{text("noTags")}</p>}
      {tags.map((tag) => (
        <Checkbox
          key={tag.id}
          label={counted ? `${tag.name} (${tag.count})` : tag.name}
          checked={chosen.includes(tag.id)}
          onCheckedChange={(on) => onChange(toggled(chosen, tag.id, on))}
        />
      ))}
    </fieldset>
  );
}

export function MetadataTab({ prefills, onChanged }: { prefills: Prefills; onChanged: () => void }) {
  const [paths, setPaths] = useState(prefills.selectedPaths.join("\n"));
  // A failed list shows no tags; the comment still applies.
  const tags = useTags();
  const [add, setAdd] = useState<string[]>([]);
  const [remove, setRemove] = useState<string[]>([]);
  const [comment, setComment] = useState("");
  const [applyComment, setApplyComment] = useState(false);
  const [updated, setUpdated] = useState<number | null>(null);
  const { busy, error, run } = useToolRun();

  const apply = () =>
    run(async () => {
      const list = pathList(paths);
      if (list.length === 0) throw new InputProblem(text("needPath"));
      if (add.length === 0 && remove.length === 0 && !applyComment) throw new InputProblem(text("needChange"));
      let count = 0;
      if (add.length > 0 || remove.length > 0) {
        count = (await api.set_tags({ paths: list, addTagIds: add, removeTagIds: remove })).updated;
        if (count > 0) void useTagsStore.getState().loadTags();
      }
      if (applyComment) {
        await api.set_comments({ paths: list, comments: comment });
        count += list.length;
      }
      setUpdated(count);
      onChanged();
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <TextArea label={text("paths")} value={paths} onChange={(event) => setPaths(event.target.value)} />
      <div className="grid grid-cols-2 gap-3">
        <TagGroup title={text("addTags")} tags={tags} chosen={add} counted onChange={setAdd} />
        <TagGroup title={text("removeTags")} tags={tags} chosen={remove} counted={false} onChange={setRemove} />
      </div>
      <div className="flex items-end gap-4">
        <div className="min-w-0 flex-1">
          <TextField label={text("comment")} value={comment} onChange={(event) => setComment(event.target.value)} />
        </div>
        <Checkbox className="h-(--control-height)" label={text("applyComment")} checked={applyComment} onCheckedChange={setApplyComment} />
      </div>
      <ActionRow>
        <ActionButton busy={busy} onClick={apply}>
          {text("run")}
        </ActionButton>
        {updated !== null && <ResultLine tone="success">{text("updated", { count: updated })}</ResultLine>}
      </ActionRow>
    </div>
  );
}
