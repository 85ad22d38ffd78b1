// The media panel: whether ffmpeg is there (asked each time the panel is shown), then trim a
// millisecond range of one file or convert it. Only the first of the dialog's paths is used.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import type { MediaToolsStatus } from "../../ipc/generated/records";
import { Callout } from "../../ui/Callout";
import { Checkbox } from "../../ui/Checkbox";
import { Select } from "../../ui/Select";
import { TextField } from "../../ui/TextField";
import { ActionButton, Section, useToolRun } from "../power-tools";
import type { OnSuccess } from "./AdvancedActionsDialog";
import { ModeSelect } from "./panelParts";
import { numberOr } from "./panelInputs";

const FORMATS = ["mp3", "wav", "ogg", "flac", "m4a", "mp4", "webm", "mkv", "gif"];
const DEFAULT_QUALITY = 80;

const text = (key: string, values?: Record<string, unknown>) => translate(`phase14.advanced.${key}`, values);
const mediaText = (key: string, values?: Record<string, unknown>) => text(`media.${key}`, values);

export function MediaToolsPanel({ paths, onSuccess }: { paths: string[]; onSuccess: OnSuccess }) {
  const [input, setInput] = useState(paths[0] ?? "");
  const [status, setStatus] = useState<MediaToolsStatus | null>(null);
  const [mode, setMode] = useState("copy");
  const [start, setStart] = useState(0);
  const [end, setEnd] = useState(5000);
  const [reencode, setReencode] = useState(false);
  const [trimOutput, setTrimOutput] = useState("");
  const [format, setFormat] = useState("mp3");
  const [convertOutput, setConvertOutput] = useState("");
  const [quality, setQuality] = useState(DEFAULT_QUALITY);
  const { busy, error, run } = useToolRun();

  useEffect(() => {
    let current = true;
    api.media_tools_status().then(
      (answer) => current && setStatus(answer),
      () => current && setStatus(null),
    );
    return () => {
      current = false;
    };
  }, []);

  const trim = () =>
    run(async () => {
      const result = await api.trim_media({
        request: {
          inputPath: input.trim(),
          outputPath: trimOutput.trim(),
          startMs: Math.max(0, start),
          endMs: Math.max(0, end),
          mode,
          reencode,
          quality: null,
        },
      });
      onSuccess(mediaText("trimmed", { path: result.path, detail: result.detail ?? "" }), result.undoId);
    });
  const convert = () =>
    run(async () => {
      const result = await api.convert_media({
        request: { inputPath: input.trim(), outputPath: convertOutput.trim(), targetFormat: format.trim(), quality, mode },
      });
      onSuccess(mediaText("converted", { format, path: result.path }), result.undoId);
    });

  return (
    <div className="flex flex-col gap-3" data-testid="advanced-panel-media">
      <p className="text-sm text-secondary" data-testid="media-ffmpeg-status">
        {status?.ffmpegAvailable ? mediaText("ffmpegAvailable", { path: status.ffmpegPath ?? "ffmpeg" }) : mediaText("ffmpegMissing")}
      </p>
      <TextField label={mediaText("input")} data-testid="media-input" value={input} onChange={(event) => setInput(event.target.value)} />
      <div className="grid grid-cols-2 gap-3">
        <ModeSelect value={mode} onChange={setMode} testId="media-mode" />
        <TextField
          label={text("quality")}
          type="number"
          min={1}
          max={100}
          value={quality}
          onChange={(event) => setQuality(numberOr(event.target.value, DEFAULT_QUALITY))}
        />
      </div>
      {error && <Callout tone="danger">{error}</Callout>}
      {mode === "replace" && <Callout tone="warning">{text("replaceWarning")}</Callout>}
      <Section title={mediaText("trimHeading")}>
        <div className="grid grid-cols-2 gap-3">
          <TextField
            label={mediaText("startMs")}
            type="number"
            min={0}
            data-testid="media-start-ms"
            value={start}
            onChange={(event) => setStart(numberOr(event.target.value, 0))}
          />
          <TextField
            label={mediaText("endMs")}
            type="number"
            min={0}
            data-testid="media-end-ms"
            value={end}
            onChange={(event) => setEnd(numberOr(event.target.value, 0))}
          />
        </div>
        <TextField
          label={mediaText("outputOptional")}
          data-testid="media-trim-output"
          value={trimOutput}
          onChange={(event) => setTrimOutput(event.target.value)}
        />
        <Checkbox label={mediaText("reencode")} data-testid="media-reencode" checked={reencode} onCheckedChange={setReencode} />
        <div>
          <ActionButton busy={busy} onClick={trim} data-testid="media-trim-run">
            {mediaText("trim")}
          </ActionButton>
        </div>
      </Section>
      <Section title={mediaText("convertHeading")}>
        <div data-testid="media-target-format">
          <Select
            label={mediaText("targetFormat")}
            value={format}
            onValueChange={setFormat}
            options={FORMATS.map((value) => ({ value, label: value.toUpperCase() }))}
          />
        </div>
        <TextField
          label={mediaText("outputOptional")}
          data-testid="media-convert-output"
          value={convertOutput}
          onChange={(event) => setConvertOutput(event.target.value)}
        />
        <div>
          <ActionButton busy={busy} onClick={convert} data-testid="media-convert-run">
            {mediaText("convert")}
          </ActionButton>
        </div>
      </Section>
    </div>
  );
}
