// One preview document drawn by the viewer of its content type; documents without drawable
// content go to the fallback.

import { translate } from "../../../i18n/translate";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { contentOf } from "../previewContent";
import { sanitizeSvg, svgImageAddress } from "../sanitizeSvg";
import { ArchiveView, FolderView, FontView, OfficeView, ShortcutView } from "./ContentViews";
import { ImageViewer } from "./ImageViewer";
import { HtmlView, MarkdownView } from "./MarkupViews";
import { AudioView, VideoView } from "./MediaViews";
import { PdfViewer } from "./PdfViewer";
import { PreviewFallback } from "./PreviewFallback";
import type { PreviewActions, RendererVariant } from "./rendererTypes";
import { CsvView, StructuredView, TextView } from "./TextViews";

interface PreviewRendererProps {
  document: PreviewDocument;
  variant: RendererVariant;
  compact?: boolean;
  actions?: PreviewActions;
  imageZoom?: number;
}

function SvgView({
  document,
  svg,
  width,
  height,
  variant,
  actions,
  imageZoom,
}: PreviewRendererProps & { svg: string; width: number | null; height: number | null }) {
  const clean = sanitizeSvg(svg);
  if (clean === null)
    return <PreviewFallback document={{ ...document, status: "corrupt", message: translate("preview.fallback.corrupt.hint") }} actions={actions} />;
  return (
    <ImageViewer src={svgImageAddress(clean)} name={document.name} width={width} height={height} variant={variant} actions={actions ?? {}} zoom={imageZoom} />
  );
}

function Viewer(props: PreviewRendererProps) {
  const { document, variant, compact = false, imageZoom } = props;
  const actions = props.actions ?? {};
  const content = contentOf(document);
  if (document.status !== "ready" || !content) return <PreviewFallback document={document} actions={actions} />;
  switch (content.type) {
    case "image":
      return (
        <ImageViewer
          src={content.dataUrl}
          name={document.name}
          width={content.width}
          height={content.height}
          variant={variant}
          actions={actions}
          zoom={imageZoom}
        />
      );
    case "svg":
      return <SvgView {...props} svg={content.svg} width={content.width} height={content.height} />;
    case "pdf":
      return <PdfViewer content={content} compact={compact} actions={actions} />;
    case "audio":
      return <AudioView document={document} content={content} actions={actions} />;
    case "video":
      return <VideoView document={document} content={content} actions={actions} />;
    case "text":
      if (document.kind === "markdown") return <MarkdownView document={document} content={content} />;
      if (document.kind === "html") return <HtmlView document={document} content={content} />;
      return <TextView document={document} content={content} />;
    case "csv":
      return <CsvView document={document} content={content} />;
    case "structured":
      return <StructuredView document={document} content={content} />;
    case "font":
      return <FontView document={document} content={content} />;
    case "archive":
      return <ArchiveView document={document} content={content} />;
    case "office":
      return <OfficeView document={document} content={content} />;
    case "folder":
      return <FolderView document={document} content={content} />;
    case "shortcut":
      return <ShortcutView document={document} content={content} />;
    default:
      return <PreviewFallback document={{ ...document, status: "unsupported" }} actions={actions} />;
  }
}

/** Every viewer's own state (zoom, page, search, wrap) starts afresh for another document. */
export function PreviewRenderer(props: PreviewRendererProps) {
  const { document } = props;
  return (
    <div className="h-full min-h-0" data-testid="preview-renderer" data-variant={props.variant}>
      <Viewer key={`${document.path}|${document.modifiedMs ?? 0}|${document.size ?? 0}`} {...props} />
    </div>
  );
}
