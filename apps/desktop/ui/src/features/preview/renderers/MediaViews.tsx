// Audio and video through the web view's own players, with the details the back end read.

import { useState } from "react";
import { translate } from "../../../i18n/translate";
import type { PreviewDocument } from "../../../ipc/generated/records";
import { formatDuration } from "../../../model/cells";
import { useSettingsStore } from "../../../stores/settingsStore";
import { Button } from "../../../ui/Button";
import type { AudioContent, VideoContent } from "../previewContent";
import { PreviewFallback } from "./PreviewFallback";
import type { PreviewActions } from "./rendererTypes";
import { useBlobAddress } from "./blobAddress";

function MediaDetails({ document }: { document: PreviewDocument }) {
  const metadata = document.metadata;
  const rows: [string, string | undefined][] = [
    ["title", metadata.title],
    ["artist", metadata.artist],
    ["album", metadata.album],
    ["duration", metadata.durationMs !== undefined ? formatDuration(metadata.durationMs) : undefined],
    ["dimensions", metadata.dimensions],
    ["codec", metadata.codec],
  ];
  const present = rows.filter((row): row is [string, string] => Boolean(row[1]));
  if (present.length === 0) return null;
  return (
    <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
      {present.map(([label, value]) => (
        <div key={label} className="contents">
          <dt className="text-tertiary">{translate(`preview.media.${label}`)}</dt>
          <dd className="truncate text-primary">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

export function AudioView({ document, content, actions }: { document: PreviewDocument; content: AudioContent; actions: PreviewActions }) {
  const address = useBlobAddress(content.dataUrl);
  if (!content.dataUrl)
    return <PreviewFallback document={{ ...document, status: "unsupported", message: translate("preview.media.playFailed") }} actions={actions} />;
  return (
    <div className="flex flex-col gap-3 p-4" data-testid="audio-view">
      <div>
        <div className="font-semibold text-primary">{document.name}</div>
        <div className="text-sm text-tertiary">{document.metadata.kindLabel || translate("preview.media.audio")}</div>
      </div>
      <MediaDetails document={document} />
      <audio controls src={address} className="w-full" />
    </div>
  );
}

export function VideoView({ document, content, actions }: { document: PreviewDocument; content: VideoContent; actions: PreviewActions }) {
  const autoplay = useSettingsStore((state) => state.settings?.preview?.autoplayVideos ?? false);
  // The address that failed, so that another video starts with a fresh player.
  const [failedAddress, setFailedAddress] = useState<string | null>(null);
  const address = useBlobAddress(content.dataUrl);
  if (!content.dataUrl || failedAddress === content.dataUrl) {
    return (
      <div className="flex flex-col items-center gap-3 px-4 py-8 text-center" data-testid="video-unsupported">
        <div className="font-semibold text-primary">{document.name}</div>
        <p className="max-w-[380px] text-md text-secondary">{translate("preview.media.videoUnsupported")}</p>
        <MediaDetails document={document} />
        {actions.onOpen && (
          <Button size="sm" variant="primary" onClick={actions.onOpen}>
            {translate("preview.open")}
          </Button>
        )}
      </div>
    );
  }
  return (
    <div className="flex h-full min-h-0 flex-col gap-3 p-3" data-testid="video-view">
      <video
        controls
        autoPlay={autoplay}
        src={address}
        onError={() => setFailedAddress(content.dataUrl)}
        className="min-h-0 w-full flex-1 rounded-md bg-black"
      />
      <MediaDetails document={document} />
    </div>
  );
}
