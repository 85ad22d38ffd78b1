// "More actions": the commands of the window that have no button of their own, in their order.
// The window's own blocks and the installed features' actions placed here share one order whose
// hundreds are the menu's groups; a separator stands between two groups.

import { Fragment, type ReactNode } from "react";
import { enabledFor, orderIn, runFeatureAction, shortcutOf, useFeatureActions, type FeatureAction } from "../../actions/features";
import { translate } from "../../i18n/translate";
import { ActionsSubmenu } from "../../features/actions";
import { ShareSubmenu } from "../../features/nearby";
import { OpenInSubmenus } from "../../features/open-in";
import { OperationMenuItems } from "../../features/operations";
import { showsDiskFiles } from "../../model/locations";
import type { BrowserTab } from "../../model/tab";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { IconButton } from "../../ui/IconButton";
import { DropdownMenu } from "../../ui/Menu";
import { ShortcutActionItems } from "../../features/links";
import { SplitMenuItems, TabWindowItems } from "../../features/tabs";
import { useActiveTab } from "../../views/navigation";
import { useBarFacts, type BarFacts } from "./barAvailability";
import { BarMenuItem } from "./BarMenuItem";

interface Block {
  order: number;
  key: string;
  node: ReactNode;
}

/** The terminal and editor targets: the selection (the terminal only a single item), else the folder; none outside local folders. */
function openInTargets(tab: BrowserTab | undefined): { terminalPath: string | null; editorPaths: string[] } {
  if (tab?.location.provider !== "local") return { terminalPath: null, editorPaths: [] };
  const { selection } = tab;
  return {
    terminalPath: selection.length === 1 ? selection[0] : selection.length === 0 ? tab.location.path : null,
    editorPaths: selection.length ? [...selection] : [tab.location.path],
  };
}

function windowBlocks(tab: BrowserTab | undefined, facts: BarFacts): Block[] {
  const ui = useUiStore.getState();
  const diskFiles = !!tab && showsDiskFiles(tab.location.provider);
  const targets = openInTargets(tab);
  return [
    { order: 100, key: "operations", node: <OperationMenuItems /> },
    { order: 140, key: "split", node: <SplitMenuItems tab={tab} /> },
    { order: 210, key: "cut", node: <BarMenuItem facts={facts} id="cut" icon="cut" /> },
    { order: 220, key: "copy", node: <BarMenuItem facts={facts} id="copy" icon="copy" /> },
    { order: 230, key: "paste", node: <BarMenuItem facts={facts} id="paste" icon="paste" /> },
    { order: 240, key: "shortcuts", node: <ShortcutActionItems tab={tab} /> },
    {
      order: 310,
      key: "openIn",
      node: (
        <OpenInSubmenus menu="dropdown" terminalPath={targets.terminalPath} editorPaths={targets.editorPaths} disabled={tab?.location.provider !== "local"} />
      ),
    },
    { order: 320, key: "actions", node: <ActionsSubmenu paths={tab?.selection ?? []} menu="dropdown" usable={diskFiles && tab.selection.length > 0} /> },
    { order: 330, key: "share", node: <ShareSubmenu tabId={tab?.id} paths={tab?.selection ?? []} menu="dropdown" usable={diskFiles} /> },
    { order: 410, key: "tabs", node: <TabWindowItems tab={tab} /> },
    { order: 510, key: "toolbar", node: <DropdownMenu.Item icon="settings" label={translate("toolbar.menuItem")} onSelect={ui.openToolbarCustomize} /> },
    {
      order: 540,
      key: "resetLayout",
      node: <DropdownMenu.Item icon="refresh" label={translate("shell.resetLayout")} onSelect={() => void useSettingsStore.getState().resetSection("shell")} />,
    },
    { order: 550, key: "settings", node: <DropdownMenu.Item icon="settings" label={translate("shell.openSettings")} onSelect={() => ui.openSettings()} /> },
  ];
}

function FeatureItem({ action, tab, facts }: { action: FeatureAction; tab: BrowserTab | undefined; facts: BarFacts }) {
  return (
    <DropdownMenu.Item
      icon={action.icon}
      label={translate(action.label)}
      shortcut={shortcutOf(action, facts.preset)}
      disabled={!enabledFor(action, tab)}
      onSelect={() => runFeatureAction(action, tab)}
    />
  );
}

/** The blocks in order with a separator wherever the group changes. */
function withSeparators(blocks: readonly Block[]): ReactNode[] {
  const group = (block: Block) => Math.floor(block.order / 100);
  return blocks.map((block, index) => (
    <Fragment key={block.key}>
      {index > 0 && group(blocks[index - 1]) !== group(block) && <DropdownMenu.Separator />}
      {block.node}
    </Fragment>
  ));
}

export function MoreActionsMenu() {
  const tab = useActiveTab();
  const facts = useBarFacts(tab);
  const features = useFeatureActions("more", tab);
  const blocks = [
    ...windowBlocks(tab, facts),
    ...features.map((action) => ({ order: orderIn(action, "more"), key: action.id, node: <FeatureItem action={action} tab={tab} facts={facts} /> })),
  ].sort((a, b) => a.order - b.order);
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <IconButton icon="moreHorizontal" label={translate("shell.moreActions")} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Content align="end" className="max-h-[min(560px,calc(100vh-96px))] min-w-[230px]">
        {withSeparators(blocks)}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}
