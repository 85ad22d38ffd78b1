// The Recents page: the recent files and the recent folders, each with its count.

import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { EmptyState } from "../../ui/Feedback";
import { HubCard, HubHeader, HubNote, HubPage } from "./HubLayout";
import { ClearRecentsButton, RecentList, splitRecents, TrackingOffNotice } from "./RecentRows";

export function RecentsPage() {
  const recents = useBrowserStore((state) => state.recents);
  const { files, folders } = splitRecents(recents);
  const title = translate("recentsHub.title");
  return (
    <HubPage label={title}>
      <HubHeader
        eyebrow={translate("recentsHub.eyebrow")}
        title={title}
        subtitle={translate("recentsHub.subtitle")}
        actions={recents.length > 0 && <ClearRecentsButton />}
      />
      <TrackingOffNotice />
      {recents.length === 0 ? (
        <EmptyState icon="clock" title={translate("recentsHub.emptyTitle")} description={translate("recentsHub.emptyHint")} />
      ) : (
        <>
          <RecentSection title={translate("recentsHub.files", { count: files.length })} items={files} empty={translate("recentsHub.noFiles")} />
          <RecentSection title={translate("recentsHub.folders", { count: folders.length })} items={folders} empty={translate("recentsHub.noFolders")} />
        </>
      )}
    </HubPage>
  );
}

function RecentSection({ title, items, empty }: { title: string; items: Parameters<typeof RecentList>[0]["items"]; empty: string }) {
  return <HubCard title={title}>{items.length ? <RecentList items={items} label={title} /> : <HubNote>{empty}</HubNote>}</HubCard>;
}
