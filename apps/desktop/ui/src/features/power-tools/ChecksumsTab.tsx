// Checksums: compute CRC-32 and SHA-256 of files, write them as a manifest, and verify a file
// against an expected value or a folder against a manifest.

import { useState } from "react";
import { api } from "../../ipc/api";
import type { ChecksumEntry, ChecksumVerification, ManifestVerification } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { TextArea } from "../../ui/TextArea";
import { TextField } from "../../ui/TextField";
import { announce } from "../feedback";
import { ActionButton, ActionRow, ResultLine, ResultTable, ToolError, toolText } from "./toolParts";
import { manifestBeside, pathList, type Prefills } from "./toolInputs";
import { InputProblem, useToolRun } from "./useToolRun";

const text = (key: string, values?: Record<string, unknown>) => toolText(`checksums.${key}`, values);
const cell = (value: string, error: string | undefined) => value || error || "—";

export function ChecksumsTab({ prefills, platform }: { prefills: Prefills; platform: string }) {
  const [paths, setPaths] = useState(prefills.selectedPaths.join("\n"));
  const [expected, setExpected] = useState("");
  const [verifyPath, setVerifyPath] = useState("");
  const [writePath, setWritePath] = useState(() => manifestBeside(prefills.selectedPaths[0], platform));
  const [rows, setRows] = useState<ChecksumEntry[]>([]);
  const [verdict, setVerdict] = useState<ChecksumVerification | null>(null);
  const [manifest, setManifest] = useState<ManifestVerification | null>(null);
  const [written, setWritten] = useState<string | null>(null);
  const { busy, error, run } = useToolRun();

  const listed = () => {
    const list = pathList(paths);
    if (list.length === 0) throw new InputProblem(text("needPath"));
    return list;
  };
  const compute = () => run(async () => setRows(await api.compute_checksums({ paths: listed() })));
  const write = () =>
    run(async () => {
      const path = await api.write_checksum_manifest({ entries: rows, manifestPath: writePath.trim() });
      const notice = text("manifestWritten", { path });
      setWritten(notice);
      announce(notice);
    });
  const verifyFile = () =>
    run(async () => {
      const file = rows.find((row) => row.kind === "file")?.path ?? pathList(paths)[0];
      if (!file) throw new InputProblem(text("needPath"));
      if (!expected.trim()) throw new InputProblem(text("needExpected"));
      setVerdict(null);
      setVerdict(await api.verify_checksum({ path: file, expected: expected.trim() }));
    });
  const verifyManifest = () =>
    run(async () => {
      if (!verifyPath.trim()) throw new InputProblem(text("needManifest"));
      setManifest(await api.verify_checksum_manifest({ manifestPath: verifyPath.trim() }));
    });

  return (
    <div className="flex flex-col gap-3">
      <ToolError error={error} />
      <TextArea label={text("paths")} value={paths} onChange={(event) => setPaths(event.target.value)} />
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label={text("expected")}
          placeholder={text("expectedPlaceholder")}
          className="font-mono"
          value={expected}
          onChange={(event) => setExpected(event.target.value)}
        />
        <TextField label={text("verifyManifestPath")} value={verifyPath} onChange={(event) => setVerifyPath(event.target.value)} />
        <TextField label={text("writeManifestPath")} value={writePath} onChange={(event) => setWritePath(event.target.value)} />
      </div>
      <ActionRow>
        <ActionButton busy={busy} onClick={compute}>
          {text("compute")}
        </ActionButton>
        {rows.length > 0 && (
          <Button disabled={busy || !writePath.trim()} onClick={write}>
            {text("writeManifest")}
          </Button>
        )}
        <Button disabled={busy} onClick={verifyFile}>
          {text("verifyFile")}
        </Button>
        <Button disabled={busy} onClick={verifyManifest}>
          {text("verifyManifest")}
        </Button>
      </ActionRow>
      {written && <ResultLine tone="success">{written}</ResultLine>}
      {verdict && (
        <ResultLine tone={verdict.matches ? "success" : "danger"}>
          {text(verdict.matches ? "matches" : "mismatch")} ({verdict.algorithm})
        </ResultLine>
      )}
      {manifest && <ResultLine>{text("manifestSummary", { matched: manifest.matched, failed: manifest.failed, missing: manifest.missing })}</ResultLine>}
      {rows.length > 0 && (
        <ResultTable headings={[text("colFile"), "CRC32", "SHA-256"]}>
          {rows.map((row) => (
            <tr key={row.path}>
              <td title={row.path}>{row.name}</td>
              <td className="font-mono">{cell(row.crc32, row.error)}</td>
              <td className="font-mono break-all">{cell(row.sha256, row.error)}</td>
            </tr>
          ))}
        </ResultTable>
      )}
    </div>
  );
}
