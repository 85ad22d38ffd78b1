// The image panel: a preview of the chosen image on a canvas for freehand markup, and the
// transform controls. The transform works on the file on disk; the markup stays on the canvas
// and leaves it only as the PNG a save sends.

import { useEffect, useRef, useState, type PointerEvent } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { PreviewDocument } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { cn } from "../../ui/cn";
import { fieldLabel, TextField } from "../../ui/TextField";
import { Select } from "../../ui/Select";
import { ActionButton, InputProblem, useToolRun } from "../power-tools";
import { contentOf } from "../preview";
import type { OnSuccess } from "./AdvancedActionsDialog";
import { ModeSelect } from "./panelParts";
import { brushOf, cropOf, fittedCanvas, numberOr, resizeOf } from "./panelInputs";

const ANGLES = [0, 90, 180, 270];
const DEFAULT_QUALITY = 90;

const text = (key: string, values?: Record<string, unknown>) => translate(`phase14.advanced.${key}`, values);
const imageText = (key: string, values?: Record<string, unknown>) => text(`image.${key}`, values);

/** What the canvas draws of a preview document: an image's data URL, or an SVG as a data URL. */
function previewUrl(document: PreviewDocument): string | null {
  const content = contentOf(document);
  if (content?.type === "image") return content.dataUrl;
  if (content?.type === "svg") return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(content.svg)}`;
  return null;
}

interface PreviewAnswer {
  path: string;
  url: string | null;
  notice: string | null;
}

/** Loads the preview of the source path; an answer for an older path is dropped. */
function usePreview(source: string) {
  const path = source.trim();
  const [answer, setAnswer] = useState<PreviewAnswer>({ path: "", url: null, notice: null });
  useEffect(() => {
    if (!path) return;
    let current = true;
    api.get_preview({ requestId: `adv-${Date.now()}`, path }).then(
      (document) => {
        const url = previewUrl(document);
        if (current) setAnswer({ path, url, notice: url ? null : imageText("cannotShow") });
      },
      (failure: unknown) => current && setAnswer({ path, url: null, notice: normalizeError(failure).message }),
    );
    return () => {
      current = false;
    };
  }, [path]);
  // The notice belongs to the path it was given for; the last image stays until the next answer.
  return { preview: path ? answer.url : null, notice: path && answer.path === path ? answer.notice : null };
}

export function ImageEditorPanel({ paths, onSuccess }: { paths: string[]; onSuccess: OnSuccess }) {
  const [source, setSource] = useState(paths[0] ?? "");
  const [rotate, setRotate] = useState(0);
  const [crop, setCrop] = useState({ x: "", y: "", width: "", height: "" });
  const [resize, setResize] = useState({ width: "", height: "" });
  const [resizeMode, setResizeMode] = useState("fit");
  const [format, setFormat] = useState("preserve");
  const [mode, setMode] = useState("copy");
  const [quality, setQuality] = useState(DEFAULT_QUALITY);
  const [pen, setPen] = useState("#e11d48");
  const [brush, setBrush] = useState(4);
  const { busy, error, run } = useToolRun();
  const { preview, notice } = usePreview(source);
  const canvas = useRef<HTMLCanvasElement>(null);
  const image = useRef<HTMLImageElement>(null);
  const drawing = useRef(false);
  const marked = useRef(false);

  const redraw = () => {
    const element = canvas.current;
    const source = image.current;
    if (!element || !source) return;
    const size = fittedCanvas(source.naturalWidth, source.naturalHeight);
    element.width = size.width;
    element.height = size.height;
    const context = element.getContext("2d");
    context?.clearRect(0, 0, size.width, size.height);
    context?.drawImage(source, 0, 0, size.width, size.height);
    marked.current = false;
  };

  const point = (event: PointerEvent<HTMLCanvasElement>) => {
    const element = event.currentTarget;
    const box = element.getBoundingClientRect();
    return {
      x: ((event.clientX - box.left) * element.width) / Math.max(1, box.width),
      y: ((event.clientY - box.top) * element.height) / Math.max(1, box.height),
    };
  };

  const handlers = {
    onPointerDown: (event: PointerEvent<HTMLCanvasElement>) => {
      const context = event.currentTarget.getContext("2d");
      drawing.current = true;
      marked.current = true;
      event.currentTarget.setPointerCapture?.(event.pointerId);
      if (!context) return;
      const { x, y } = point(event);
      context.strokeStyle = pen;
      context.lineWidth = brush;
      context.lineCap = "round";
      context.lineJoin = "round";
      context.beginPath();
      context.moveTo(x, y);
    },
    onPointerMove: (event: PointerEvent<HTMLCanvasElement>) => {
      if (!drawing.current) return;
      const context = event.currentTarget.getContext("2d");
      if (!context) return;
      const { x, y } = point(event);
      context.lineTo(x, y);
      context.stroke();
    },
    onPointerUp: (event: PointerEvent<HTMLCanvasElement>) => {
      drawing.current = false;
      event.currentTarget.releasePointerCapture?.(event.pointerId);
    },
    onPointerLeave: () => {
      drawing.current = false;
    },
  };

  /** The canvas as PNG when something was drawn on a loaded preview; else null. */
  const markedImage = () => (canvas.current && marked.current && preview ? canvas.current.toDataURL("image/png") : null);

  const png = format === "png";

  const sourcePath = () => {
    const path = source.trim();
    if (!path) throw new InputProblem(imageText("chooseImage"));
    return path;
  };

  const apply = () =>
    run(async () => {
      const inputPath = sourcePath();
      const result = await api.transform_image({
        request: {
          inputPath,
          outputPath: "",
          format,
          quality: png ? null : quality,
          mode,
          rotate,
          resize: resizeOf(resize.width, resize.height, resizeMode),
          crop: cropOf(crop),
        },
      });
      onSuccess(imageText("saved", { path: result.path, width: result.width ?? 0, height: result.height ?? 0 }), result.undoId);
    });

  const saveAnnotated = () =>
    run(async () => {
      const sourceOf = sourcePath();
      const dataUrl = markedImage() ?? preview ?? "";
      if (!dataUrl) throw new InputProblem(imageText("noData"));
      const result = await api.save_image_data({
        request: { sourcePath: sourceOf, outputPath: "", dataUrl, format, quality: png ? null : quality, mode, nameSuffix: "-annotated" },
      });
      onSuccess(imageText("savedAnnotated", { path: result.path }), result.undoId);
      marked.current = false;
    });

  const cropField = (key: keyof typeof crop, label: string) => (
    <TextField label={imageText(label)} type="number" min={0} value={crop[key]} onChange={(event) => setCrop({ ...crop, [key]: event.target.value })} />
  );
  const resizeField = (key: keyof typeof resize, label: string) => (
    <TextField label={imageText(label)} type="number" min={1} value={resize[key]} onChange={(event) => setResize({ ...resize, [key]: event.target.value })} />
  );

  return (
    <div className="flex flex-col gap-3" data-testid="advanced-panel-image">
      <div className="flex flex-col gap-1">
        <TextField label={imageText("path")} value={source} onChange={(event) => setSource(event.target.value)} />
        {notice && <p className="text-sm text-tertiary">{notice}</p>}
      </div>
      {error && <Callout tone="danger">{error}</Callout>}
      <div className="flex min-h-24 items-center justify-center rounded-md border border-border-subtle bg-subtle p-2">
        {preview && <img ref={image} src={preview} alt={imageText("previewAlt")} className="hidden" onLoad={redraw} />}
        {preview ? (
          <canvas ref={canvas} data-testid="image-editor-canvas" className="max-h-[260px] max-w-full cursor-crosshair" {...handlers} />
        ) : (
          <span className="text-sm text-tertiary">{imageText("noPreview")}</span>
        )}
      </div>
      <div className="flex flex-col gap-1">
        <span className={fieldLabel}>{imageText("rotate")}</span>
        <div className="flex gap-1.5">
          {ANGLES.map((angle) => (
            <Button key={angle} size="sm" variant={angle === rotate ? "primary" : "secondary"} aria-pressed={angle === rotate} onClick={() => setRotate(angle)}>
              {imageText("degrees", { angle })}
            </Button>
          ))}
        </div>
      </div>
      <div className="grid grid-cols-4 gap-3">
        {cropField("x", "cropX")}
        {cropField("y", "cropY")}
        {cropField("width", "cropWidth")}
        {cropField("height", "cropHeight")}
      </div>
      <div className="grid grid-cols-3 gap-3">
        {resizeField("width", "resizeWidth")}
        {resizeField("height", "resizeHeight")}
        <Select
          label={imageText("resizeMode")}
          value={resizeMode}
          onValueChange={setResizeMode}
          options={[
            { value: "fit", label: imageText("fit") },
            { value: "fill", label: imageText("fill") },
          ]}
        />
      </div>
      <div className="grid grid-cols-3 gap-3">
        <Select
          label={imageText("format")}
          value={format}
          onValueChange={setFormat}
          options={[
            { value: "preserve", label: imageText("preserve") },
            { value: "png", label: "PNG" },
            { value: "jpeg", label: "JPEG" },
            { value: "webp", label: "WebP" },
          ]}
        />
        <ModeSelect value={mode} onChange={setMode} />
        <TextField
          label={text("quality")}
          type="number"
          min={1}
          max={100}
          disabled={png}
          value={quality}
          onChange={(event) => setQuality(numberOr(event.target.value, DEFAULT_QUALITY))}
        />
      </div>
      <div className="flex flex-wrap items-end gap-3">
        <div className="flex flex-col gap-1">
          <span className={fieldLabel}>{imageText("pen")}</span>
          <input
            type="color"
            aria-label={imageText("penLabel")}
            value={pen}
            onChange={(event) => setPen(event.target.value)}
            className={cn("h-(--control-height) w-12 rounded-md border border-border-subtle bg-surface")}
          />
        </div>
        <div className="w-28">
          <TextField label={imageText("brush")} type="number" min={1} max={40} value={brush} onChange={(event) => setBrush(brushOf(event.target.value))} />
        </div>
      </div>
      {mode === "replace" && <Callout tone="warning">{text("replaceWarning")}</Callout>}
      <div className="flex flex-wrap gap-2">
        <ActionButton busy={busy} onClick={apply}>
          {imageText("apply")}
        </ActionButton>
        <Button disabled={busy} onClick={saveAnnotated}>
          {imageText("saveAnnotated")}
        </Button>
        <Button variant="ghost" onClick={redraw}>
          {imageText("clearMarkup")}
        </Button>
      </div>
    </div>
  );
}
