// The Extras settings section's list of location bookmarks, each with its place and a way to
// remove it.

import { translate } from "../i18n/translate";
import { useSettingsStore } from "../stores/settingsStore";
import { Button } from "../ui/Button";
import { removeBookmark } from "./bookmarks";

export function BookmarksSection() {
  const bookmarks = useSettingsStore((state) => state.settings?.extras?.bookmarks ?? []);
  return (
    <section className="flex flex-col gap-3" aria-labelledby="bookmarks-heading">
      <h3 id="bookmarks-heading" className="text-base font-semibold text-primary">
        {translate("phase14.bookmarks.heading")}
      </h3>
      {bookmarks.length === 0 ? (
        <p className="text-md text-secondary">{translate("phase14.bookmarks.empty")}</p>
      ) : (
        <ul className="flex flex-col divide-y divide-border-subtle rounded-md border border-border-subtle bg-elevated">
          {bookmarks.map((bookmark) => (
            <li key={bookmark.id} className="flex items-center gap-3 px-3 py-2">
              <div className="min-w-0 flex-1">
                <div className="truncate font-medium text-primary">{bookmark.name}</div>
                <div className="selectable truncate text-sm text-secondary">{bookmark.location.path || bookmark.location.display}</div>
              </div>
              <Button size="sm" variant="ghost" onClick={() => void removeBookmark(bookmark.id)}>
                {translate("common.remove")}
              </Button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
