// Back, Forward, Up, Stop or Refresh, and the History menu of the active tab.

import { baseName } from "../../model/paths";
import { tabTitle } from "../../model/locations";
import type { BrowserTab } from "../../model/tab";
import { translate } from "../../i18n/translate";
import { hasAction, registeredAction } from "../../actions/registry";
import { useBrowserStore } from "../../stores/browserStore";
import { stopSearch } from "../../features/search";
import { IconButton } from "../../ui/IconButton";
import { DropdownMenu } from "../../ui/Menu";
import { barEntry, useBarFacts, type BarEntry } from "./barAvailability";

const withKey = (label: string, key: string) => `${label} (${key})`;

/** A search stops as its results view's Cancel stops it: the view stays, marked cancelled. */
const stop = (tab: BrowserTab) =>
  tab.location.provider === "search" || tab.location.provider === "smart-folder" ? stopSearch(tab.id) : useBrowserStore.getState().stopLoading(tab.id);

function HistoryMenu({ tab }: { tab: BrowserTab | undefined }) {
  const jumpToHistory = useBrowserStore((state) => state.jumpToHistory);
  const label = translate("browser.history");
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild disabled={!tab || tab.history.length === 0}>
        <IconButton icon="clock" label={label} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content className="max-w-[360px] min-w-[240px]">
        <DropdownMenu.Label>{label}</DropdownMenu.Label>
        {tab?.history.map((entry, index) => {
          const { location } = entry;
          const local = location.provider === "local";
          const first = local ? baseName(location.path) || location.path : tabTitle(location);
          const second = local ? location.path : tabTitle(location);
          const icon = index === tab.historyIndex ? "check" : location.provider === "home" ? "home" : location.provider === "recents" ? "clock" : "folder";
          return (
            <DropdownMenu.Item
              key={`${index}-${location.provider}-${location.path}`}
              icon={icon}
              className="h-auto py-1"
              label={
                <span className="flex min-w-0 flex-col">
                  <span className="truncate">{first}</span>
                  <span className="truncate text-xs text-tertiary">{second}</span>
                </span>
              }
              onSelect={() => void jumpToHistory(tab.id, index)}
            />
          );
        })}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}

/** The label with the shortcut after it, or the reason when the table gives one. */
const hint = (label: string, entry: BarEntry) => entry.reason ?? (entry.shortcut ? withKey(label, entry.shortcut) : label);

/** The hub pages refresh their own data; a folder reloads its listing. */
function refreshTab(tab: BrowserTab): void {
  const hub = tab.location.provider === "computer" || tab.location.provider === "network";
  if (hub && hasAction("refreshOverview")) void registeredAction("refreshOverview")?.run({ tabId: tab.id, paths: [] });
  else void useBrowserStore.getState().refresh(tab.id);
}

export function NavigationButtons({ tab }: { tab: BrowserTab | undefined }) {
  const store = useBrowserStore.getState;
  const facts = useBarFacts(tab);
  const back = barEntry(facts, "goBack", "back");
  const forward = barEntry(facts, "goForward", "forward");
  const up = barEntry(facts, "goUp", "up");
  const refresh = { ...barEntry(facts, "refresh"), shortcut: "F5" };
  return (
    <div className="flex shrink-0 items-center gap-0.5">
      <IconButton
        icon="arrowLeft"
        label={translate("shell.back")}
        tooltip={hint(translate("shell.back"), back)}
        disabled={!back.enabled}
        onClick={() => tab && void store().reverseNavigate(tab.id, "back")}
      />
      <IconButton
        icon="arrowRight"
        label={translate("shell.forward")}
        tooltip={hint(translate("shell.forward"), forward)}
        disabled={!forward.enabled}
        onClick={() => tab && void store().reverseNavigate(tab.id, "forward")}
      />
      <IconButton
        icon="arrowUp"
        label={translate("shell.up")}
        tooltip={hint(translate("shell.up"), up)}
        disabled={!up.enabled}
        onClick={() => tab && void store().goUp(tab.id)}
      />
      {tab?.loading ? (
        <IconButton icon="close" label={translate("shell.stop")} onClick={() => stop(tab)} />
      ) : (
        <IconButton
          icon="refresh"
          label={translate("shell.refresh")}
          tooltip={hint(translate("shell.refresh"), refresh)}
          disabled={!refresh.enabled}
          onClick={() => tab && refreshTab(tab)}
        />
      )}
      <HistoryMenu tab={tab} />
    </div>
  );
}
