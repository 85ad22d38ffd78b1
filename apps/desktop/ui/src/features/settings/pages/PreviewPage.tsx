// Quick Look, the slideshow, video autoplay, office previews, the thumbnail cache limit, and the
// figures of the preview caches with their Clear button.

import { useEffect, useId, useState } from "react";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import type { PreviewCacheInfo } from "../../../ipc/generated/records";
import { formatBytes, formatNumber } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import { Button } from "../../../ui/Button";
import { Callout } from "../../../ui/Callout";
import { clearPreviewCache } from "../../preview";
import { KeySwitch, LabelledRow, NumberSetting, SettingGroup, change, useShownSettings } from "../controls";

const text = (key: string) => translate(`preview.settings.${key}`);

function CacheFigures() {
  const [info, setInfo] = useState<PreviewCacheInfo | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [clearing, setClearing] = useState(false);
  const [cleared, setCleared] = useState<string | null>(null);
  const load = () =>
    api.get_preview_cache_info().then(
      (figures) => {
        setInfo(figures);
        setError(null);
      },
      (failure: unknown) => setError(normalizeError(failure).message),
    );
  useEffect(() => void load(), []);
  const clear = async () => {
    setClearing(true);
    try {
      const result = await api.clear_preview_cache();
      clearPreviewCache();
      setCleared(translate("preview.settings.cleared", { size: formatBytes(result.removedBytes), count: formatNumber(result.removedFiles) }));
      await load();
    } catch (failure) {
      setError(normalizeError(failure).message);
    } finally {
      setClearing(false);
    }
  };
  const rows: [string, string][] = info
    ? [
        [text("diskCache"), `${formatBytes(info.totalBytes)} / ${formatBytes(info.limitBytes)}`],
        [text("thumbnails"), `${formatBytes(info.thumbnailBytes)} (${formatNumber(info.thumbnailFiles)})`],
        [text("previews"), `${formatBytes(info.previewBytes)} (${formatNumber(info.previewEntries)})`],
        [text("memoryCache"), `${formatBytes(info.memoryBytes)} / ${formatBytes(info.memoryCapBytes)}`],
      ]
    : [];
  return (
    <SettingGroup title={text("cacheTitle")} description={text("cacheNote")}>
      <div className="flex flex-col gap-2 px-3.5 py-3" data-testid="preview-cache">
        {!info && !error && <p className="text-sm text-tertiary">{translate("preview.loading")}</p>}
        {info && (
          <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-md">
            {rows.map(([label, value]) => (
              <div key={label} className="contents">
                <dt className="text-secondary">{label}</dt>
                <dd className="text-primary tabular-nums">{value}</dd>
              </div>
            ))}
          </dl>
        )}
        {error && <Callout tone="danger">{error}</Callout>}
        <div className="flex items-center gap-3">
          <Button disabled={clearing} onClick={() => void clear()}>
            {clearing ? translate("preview.loading") : text("clear")}
          </Button>
          {cleared && (
            <span role="status" className="text-sm text-secondary">
              {cleared}
            </span>
          )}
        </div>
      </div>
    </SettingGroup>
  );
}

export function PreviewPage() {
  const { preview } = useShownSettings();
  const pathId = useId();
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <KeySwitch section="preview" field="quickLookEnabled" label={text("quickLook")} />
        <KeySwitch section="preview" field="autoplayVideos" label={text("autoplay")} />
        <NumberSetting
          label={text("slideshow")}
          value={preview.slideshowIntervalMs}
          min={500}
          max={60000}
          step={250}
          onChange={(value) => change((draft) => void (draft.preview.slideshowIntervalMs = value))}
        />
        <NumberSetting
          label={text("thumbnailLimit")}
          value={preview.thumbnailCacheLimitMb}
          min={32}
          max={10240}
          step={64}
          onChange={(value) => change((draft) => void (draft.preview.thumbnailCacheLimitMb = value))}
        />
        <KeySwitch section="preview" field="officeBuiltinExtraction" label={text("officeBuiltin")} />
        <KeySwitch section="preview" field="officeLibreofficeAdapter" label={text("libreofficeAdapter")} />
        <LabelledRow label={text("libreofficePath")} htmlFor={pathId}>
          <input
            id={pathId}
            type="text"
            value={preview.libreofficePath}
            placeholder={text("libreofficePlaceholder")}
            disabled={!preview.officeLibreofficeAdapter}
            onChange={(event) => change((draft) => void (draft.preview.libreofficePath = event.target.value))}
            className="h-(--control-height) w-full rounded-md border border-border-subtle bg-surface px-2.5 text-md text-primary placeholder:text-tertiary disabled:opacity-45"
          />
        </LabelledRow>
      </SettingGroup>
      <CacheFigures />
    </div>
  );
}
