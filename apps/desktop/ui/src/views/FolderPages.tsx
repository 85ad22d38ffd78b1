// The placeholder while a folder's first items are on their way, and the empty-folder page.

import { useEffect, useState } from "react";
import { translate } from "../i18n/translate";
import { translateCount } from "../i18n/format";
import { useSettingsStore } from "../stores/settingsStore";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/Feedback";

const SKELETON_DELAY_MS = 150;
const SKELETON_ROWS = 7;

export function LoadingPlaceholder() {
  // Blank at first, so a quick folder never flashes a skeleton.
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setShown(true), SKELETON_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  return (
    <div className="flex flex-1 flex-col gap-2 px-3 pt-2" data-testid="loading-placeholder" aria-busy="true">
      {shown && (
        <>
          <Skeleton className="h-5 w-full rounded-sm" />
          {Array.from({ length: SKELETON_ROWS }, (_, row) => (
            <div key={row} className="flex items-center gap-3 px-2 py-1">
              <Skeleton className="size-4 rounded-xs" />
              <Skeleton className="h-3.5 rounded-xs" style={{ width: `${40 - row * 3}%` }} />
              <Skeleton className="ml-auto h-3.5 w-24 rounded-xs" />
            </div>
          ))}
        </>
      )}
    </div>
  );
}

export function EmptyFolderPage({ hiddenCount }: { hiddenCount: number }) {
  const mutate = useSettingsStore((state) => state.mutate);
  if (hiddenCount > 0) {
    return (
      <div className="flex flex-1 items-center justify-center">
        <EmptyState
          icon="eyeOff"
          title={translate("browser.emptyPage.onlyHiddenTitle")}
          description={translateCount("browser.emptyPage.onlyHiddenHint", hiddenCount)}
          action={<Button onClick={() => void mutate((draft) => void (draft.views.showHidden = true))}>{translate("browser.emptyPage.showHidden")}</Button>}
        />
      </div>
    );
  }
  return (
    <div className="flex flex-1 items-center justify-center" data-testid="empty-folder">
      <EmptyState icon="folderOpen" title={translate("browser.emptyPage.title")} description={translate("browser.emptyPage.hint")} />
    </div>
  );
}

export function EmptyTagPage() {
  return (
    <div className="flex flex-1 items-center justify-center" data-testid="empty-tag">
      <EmptyState icon="tag" title={translate("tags.emptyViewTitle")} description={translate("tags.emptyViewHint")} />
    </div>
  );
}
