// Tags: keeping tags and comments in the files themselves, and the tag export document in the
// configuration folder, written and read back with its counts or its error shown here.

import { useState } from "react";
import { translateCount } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import type { TagTransferSummary } from "../../../ipc/generated/records";
import { notices } from "../../../services/notices";
import { useTagsStore } from "../../../stores/tagsStore";
import { Button } from "../../../ui/Button";
import { Callout } from "../../../ui/Callout";
import { KeySwitch, Row, SettingGroup } from "../controls";

const DONE_NOTICE_MS = 3000;

type Outcome = { tone: "success"; title: string; summary: string } | { tone: "danger"; title: string; summary: string; detail?: string };

/** "7 tags · 2 assignments · 1 comment", and for an import what it left out. */
function transferSummaryText(summary: TagTransferSummary, imported: boolean): string {
  const parts = [
    translateCount("settings.tagsPage.tagCount", summary.tags),
    translateCount("settings.tagsPage.assignmentCount", summary.assignments),
    translateCount("settings.tagsPage.commentCount", summary.comments),
  ];
  if (imported) parts.push(translate("settings.tagsPage.skipped", { count: summary.skipped }));
  return parts.join(" · ");
}

function TagTransfer() {
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const run = async (work: () => Promise<TagTransferSummary>, imported: boolean) => {
    setBusy(true);
    try {
      const summary = await work();
      const title = translate(imported ? "settings.tagsPage.imported" : "settings.tagsPage.exported", { path: summary.path });
      setOutcome({ tone: "success", title, summary: transferSummaryText(summary, imported) });
      notices.getState().push({ title, tone: "success", durationMs: DONE_NOTICE_MS, force: true });
    } catch (failure) {
      const error = normalizeError(failure);
      const title = translate(imported ? "settings.tagsPage.importFailed" : "settings.tagsPage.exportFailed");
      setOutcome({ tone: "danger", title, summary: error.message, detail: error.detail });
      notices.getState().pushError(error, title);
    } finally {
      setBusy(false);
    }
  };
  return (
    <SettingGroup title={translate("settings.tagsPage.transferHeading")} description={translate("settings.tagsPage.transferHint")}>
      <Row className="flex flex-col gap-3">
        <div className="flex flex-wrap gap-2">
          <Button disabled={busy} onClick={() => void run(() => api.export_tags({ path: null }), false)}>
            {translate("settings.tagsPage.export")}
          </Button>
          <Button disabled={busy} onClick={() => void run(() => useTagsStore.getState().importTags(null), true)}>
            {translate("settings.tagsPage.import")}
          </Button>
        </div>
        {outcome && (
          <Callout tone={outcome.tone} title={outcome.title} data-testid="tag-transfer-outcome" className="selectable">
            <p>{outcome.summary}</p>
            {outcome.tone === "danger" && outcome.detail && <p className="text-sm">{outcome.detail}</p>}
          </Callout>
        )}
      </Row>
    </SettingGroup>
  );
}

/** Shown on the General page too, where the other file settings are. */
export function PortableTagsSwitch() {
  return (
    <KeySwitch
      section="tags"
      field="portableSync"
      label={translate("settings.general.portableSync")}
      description={translate("settings.general.portableSyncHint")}
    />
  );
}

export function TagsPage() {
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <PortableTagsSwitch />
      </SettingGroup>
      <TagTransfer />
    </div>
  );
}
