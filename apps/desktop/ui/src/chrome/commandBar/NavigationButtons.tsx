// Back, Forward, Up, Stop or Refresh, and the History menu of the active tab.

import { baseName } from "../../browser/paths";
import { tabTitle } from "../../browser/locations";
import type { BrowserTab } from "../../browser/tab";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { IconButton } from "../../ui/IconButton";
import { DropdownMenu } from "../../ui/Menu";

const withKey = (label: string, key: string) => `${label} (${key})`;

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

export function NavigationButtons({ tab }: { tab: BrowserTab | undefined }) {
  const store = useBrowserStore.getState;
  const canGoUp = tab?.location.provider === "local" || tab?.location.provider === "archive";
  return (
    <div className="flex shrink-0 items-center gap-0.5">
      <IconButton
        icon="arrowLeft"
        label={translate("shell.back")}
        tooltip={withKey(translate("shell.back"), "Alt+Left")}
        disabled={!tab || tab.historyIndex <= 0}
        onClick={() => tab && void store().reverseNavigate(tab.id, "back")}
      />
      <IconButton
        icon="arrowRight"
        label={translate("shell.forward")}
        tooltip={withKey(translate("shell.forward"), "Alt+Right")}
        disabled={!tab || tab.historyIndex >= tab.history.length - 1}
        onClick={() => tab && void store().reverseNavigate(tab.id, "forward")}
      />
      <IconButton
        icon="arrowUp"
        label={translate("shell.up")}
        tooltip={withKey(translate("shell.up"), "Alt+Up")}
        disabled={!canGoUp}
        onClick={() => tab && void store().goUp(tab.id)}
      />
      {tab?.loading ? (
        <IconButton icon="close" label={translate("shell.stop")} onClick={() => store().stopLoading(tab.id)} />
      ) : (
        <IconButton
          icon="refresh"
          label={translate("shell.refresh")}
          tooltip={withKey(translate("shell.refresh"), "F5")}
          disabled={!tab}
          onClick={() => tab && void store().refresh(tab.id)}
        />
      )}
      <HistoryMenu tab={tab} />
    </div>
  );
}
