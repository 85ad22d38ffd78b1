// Split a file into numbered parts, or join parts into one file; both keep an undo record, so
// the dialog's undo list is fetched again after either.

import { useState } from "react";
import { formatBytes } from "../../i18n/format";
import { api } from "../../ipc/api";
import type { JoinFilesResult, SplitFileResult } from "../../ipc/generated/records";
import { Checkbox } from "../../ui/Checkbox";
import { TextArea } from "../../ui/TextArea";
import { TextField } from "../../ui/TextField";
import { ActionButton, ActionRow, ResultLine, Section, ToolError, toolText } from "./toolParts";
import { chunkBytesOf, partList, type Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";

const text = (key: string, values?: Record<string, unknown>) => toolText(key, values);

export function SplitJoinTab({ prefills, onUndoable }: { prefills: Prefills; onUndoable: () => void }) {
  const [path, setPath] = useState(prefills.firstFile);
  const [chunk, setChunk] = useState("10");
  const [splitOverwrite, setSplitOverwrite] = useState(false);
  const [parts, setParts] = useState("");
  const [output, setOutput] = useState("");
  const [expected, setExpected] = useState("");
  const [joinOverwrite, setJoinOverwrite] = useState(false);
  const [split, setSplit] = useState<SplitFileResult | null>(null);
  const [joined, setJoined] = useState<JoinFilesResult | null>(null);
  const { busy, error, run } = useToolRun();

  const splitFile = () =>
    run(async () => {
      if (!path.trim()) throw new InputProblem(text("split.needPath"));
      setSplit(await api.split_file({ request: { path: path.trim(), chunkSize: chunkBytesOf(chunk), outputDir: "", overwrite: splitOverwrite } }));
      onUndoable();
    });
  const joinParts = () =>
    run(async () => {
      const list = partList(parts);
      if (list.length === 0 || !output.trim()) throw new InputProblem(text("join.needInputs"));
      const digest = expected.trim();
      setJoined(
        await api.join_files({
          request: { parts: list, outputPath: output.trim(), overwrite: joinOverwrite, expectedSha256: digest || null, deleteParts: false },
        }),
      );
      onUndoable();
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <Section title={text("split.heading")}>
        <div className="grid grid-cols-[minmax(0,3fr)_minmax(0,1fr)] gap-3">
          <TextField label={text("split.path")} value={path} onChange={(event) => setPath(event.target.value)} />
          <TextField label={text("split.chunk")} type="number" min={1} value={chunk} onChange={(event) => setChunk(event.target.value)} />
        </div>
        <Checkbox label={text("split.overwrite")} checked={splitOverwrite} onCheckedChange={setSplitOverwrite} />
        <ActionRow>
          <ActionButton busy={busy} onClick={splitFile}>
            {text("split.run")}
          </ActionButton>
          {split && <ResultLine>{text("split.summary", { parts: split.parts.length, size: formatBytes(split.totalSize) })}</ResultLine>}
        </ActionRow>
        {split && (
          <ul className="flex flex-col gap-0.5 font-mono text-xs text-secondary">
            {split.parts.map((part) => (
              <li key={part.path} className="truncate" title={part.path}>
                {part.path} — {formatBytes(part.size)}
              </li>
            ))}
          </ul>
        )}
      </Section>
      <Section title={text("join.heading")}>
        <TextArea
          label={text("join.parts")}
          placeholder={text("join.partsPlaceholder")}
          rows={2}
          value={parts}
          onChange={(event) => setParts(event.target.value)}
        />
        <div className="grid grid-cols-2 gap-3">
          <TextField label={text("join.output")} value={output} onChange={(event) => setOutput(event.target.value)} />
          <TextField label={text("join.expected")} className="font-mono" value={expected} onChange={(event) => setExpected(event.target.value)} />
        </div>
        <Checkbox label={text("split.overwrite")} checked={joinOverwrite} onCheckedChange={setJoinOverwrite} />
        <ActionRow>
          <ActionButton busy={busy} onClick={joinParts}>
            {text("join.run")}
          </ActionButton>
        </ActionRow>
        {joined && (
          <ResultLine>
            {text("join.summary", { parts: joined.partsJoined, path: joined.path, size: formatBytes(joined.size) })}{" "}
            <span className="font-mono break-all text-primary">{joined.sha256}</span>
          </ResultLine>
        )}
      </Section>
    </div>
  );
}
