// An image (or a sanitised SVG as an image address) with zoom, pan and a view rotation.

import { useRef, useState, type PointerEvent, type WheelEvent } from "react";
import { translate } from "../../../i18n/translate";
import { Button } from "../../../ui/Button";
import { cn } from "../../../ui/cn";
import { IconButton } from "../../../ui/IconButton";
import type { PreviewActions, RendererVariant } from "./rendererTypes";
import { clampImageZoom, wheelZoom } from "./viewerSteps";

const BUTTON_STEP = 1.25;

interface ImageViewerProps {
  src: string;
  name: string;
  width: number | null;
  height: number | null;
  variant: RendererVariant;
  actions: PreviewActions;
  zoom?: number;
}

function ImageFailure({ actions }: { actions: PreviewActions }) {
  return (
    <div className="flex flex-col items-center gap-3 px-4 py-8 text-center">
      <p className="max-w-[360px] text-md text-secondary">{translate("preview.image.failed")}</p>
      {actions.onOpen && (
        <Button size="sm" variant="primary" onClick={actions.onOpen}>
          {translate("preview.open")}
        </Button>
      )}
    </div>
  );
}

function LoadedImage({ src, name, width, height, variant, actions, zoom: imposed }: ImageViewerProps) {
  const [ownZoom, setZoom] = useState(1);
  const [rotation, setRotation] = useState(0);
  const [pan, setPan] = useState({ x: 0, y: 0 });
  const [failed, setFailed] = useState(false);
  const drag = useRef<{ x: number; y: number; panX: number; panY: number } | null>(null);
  const zoom = imposed === undefined ? ownZoom : clampImageZoom(imposed);
  if (failed || !src) return <ImageFailure actions={actions} />;

  const onWheel = (event: WheelEvent) => {
    if (!event.ctrlKey && !event.metaKey) return;
    event.preventDefault();
    setZoom((current) => wheelZoom(current, event.deltaY));
  };
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || zoom <= 1) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { x: event.clientX, y: event.clientY, panX: pan.x, panY: pan.y };
  };
  const onPointerMove = (event: PointerEvent) => {
    const start = drag.current;
    if (start) setPan({ x: start.panX + event.clientX - start.x, y: start.panY + event.clientY - start.y });
  };
  const toolbar = variant !== "column" && variant !== "gallery";
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="image-viewer">
      {toolbar && (
        <div className="flex shrink-0 items-center gap-1 border-b border-border-subtle px-2 py-1 text-sm text-secondary">
          <IconButton icon="minus" size="sm" label={translate("preview.image.zoomOut")} onClick={() => setZoom(clampImageZoom(zoom / BUTTON_STEP))} />
          <span className="w-12 text-center tabular-nums" data-testid="image-zoom">
            {Math.round(zoom * 100)}%
          </span>
          <IconButton icon="plus" size="sm" label={translate("preview.image.zoomIn")} onClick={() => setZoom(clampImageZoom(zoom * BUTTON_STEP))} />
          <Button
            size="sm"
            variant="ghost"
            onClick={() => {
              setZoom(1);
              setPan({ x: 0, y: 0 });
            }}
          >
            {translate("preview.image.fit")}
          </Button>
          <IconButton icon="undo" size="sm" label={translate("preview.image.rotateLeft")} onClick={() => setRotation((value) => value - 90)} />
          <IconButton icon="redo" size="sm" label={translate("preview.image.rotateRight")} onClick={() => setRotation((value) => value + 90)} />
          {width !== null && height !== null && <span className="ml-auto tabular-nums">{`${width} × ${height}`}</span>}
        </div>
      )}
      <div
        className={cn("relative flex min-h-0 flex-1 items-center justify-center overflow-hidden p-3", zoom > 1 && "cursor-grab")}
        onWheel={onWheel}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={() => (drag.current = null)}
        onPointerCancel={() => (drag.current = null)}
      >
        <img
          src={src}
          alt={name}
          draggable={false}
          onError={() => setFailed(true)}
          className="max-h-full max-w-full object-contain select-none"
          style={{ transform: `translate(${pan.x}px, ${pan.y}px) scale(${zoom}) rotate(${rotation}deg)` }}
        />
      </div>
    </div>
  );
}

/** Zoom, pan and rotation start afresh for each image address. */
export function ImageViewer(props: ImageViewerProps) {
  return <LoadedImage key={props.src} {...props} />;
}
