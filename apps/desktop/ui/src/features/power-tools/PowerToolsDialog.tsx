// The power tools dialog: one tab per tool, prefilled from the active tab, and "Undo last" for
// the newest power action. A tab's inputs and results live in its component, so switching tabs
// or closing the dialog discards them.

import { useEffect, useState, type ComponentType } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { UndoRecord } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "../../ui/Tabs";
import { announce } from "../feedback";
import { ChecksumsTab } from "./ChecksumsTab";
import { CompareTab } from "./CompareTab";
import { DiskUsageTab } from "./DiskUsageTab";
import { DuplicatesTab } from "./DuplicatesTab";
import { MetadataTab } from "./MetadataTab";
import { refreshActiveLocalTab } from "./refreshLocal";
import { SecureDeleteTab } from "./SecureDeleteTab";
import { SplitJoinTab } from "./SplitJoinTab";
import { toolText } from "./toolParts";
import { prefillsOf, type Prefills } from "./toolInputs";

const NOTHING_NOTICE_MS = 2000;
const UNDONE_NOTICE_MS = 2400;

interface TabProps {
  prefills: Prefills;
  platform: string;
  /** The tab's action made or changed files: the undo list and the active tab are read again. */
  changed: () => void;
}

const TABS: readonly [string, ComponentType<TabProps>][] = [
  ["duplicates", ({ prefills }) => <DuplicatesTab prefills={prefills} />],
  ["checksums", ({ prefills, platform }) => <ChecksumsTab prefills={prefills} platform={platform} />],
  ["compare", ({ prefills }) => <CompareTab prefills={prefills} />],
  ["disk", ({ prefills }) => <DiskUsageTab prefills={prefills} />],
  ["splitjoin", ({ prefills, changed }) => <SplitJoinTab prefills={prefills} onUndoable={changed} />],
  ["secure", ({ prefills, changed }) => <SecureDeleteTab prefills={prefills} onDeleted={changed} />],
  ["metadata", ({ prefills, changed }) => <MetadataTab prefills={prefills} onChanged={changed} />],
];

const knownTab = (tab: string) => (TABS.some(([id]) => id === tab) ? tab : "duplicates");

function PowerToolsContent({ requestedTab }: { requestedTab: string }) {
  const close = useUiStore((state) => state.closePowerTools);
  const activeTab = useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId));
  const platform = useBrowserStore((state) => state.platform);
  const [selected, setSelected] = useState(() => knownTab(requestedTab));
  const [undoList, setUndoList] = useState<UndoRecord[]>([]);
  const [undoing, setUndoing] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const prefills = prefillsOf(activeTab);

  // A failed fetch keeps the list it had: "Undo last" stays as it was until a later fetch succeeds.
  const fetchUndoList = () => api.list_power_undo().then(setUndoList, () => undefined);
  useEffect(() => void fetchUndoList(), []);

  const changed = () => {
    void fetchUndoList();
    refreshActiveLocalTab();
  };

  const say = (text: string) => {
    setNotice(text);
    announce(text);
  };

  const undoLast = async () => {
    if (undoing) return;
    setUndoing(true);
    try {
      const fresh = await api.list_power_undo().catch(() => undoList);
      const newest = fresh[0];
      if (!newest) {
        setUndoList([]);
        const nothing = toolText("nothingToUndo");
        useNotificationStore.getState().push({ title: nothing, tone: "info", durationMs: NOTHING_NOTICE_MS });
        say(nothing);
        return;
      }
      const answer = await api.undo_power_action({ undoId: newest.id });
      useNotificationStore.getState().push({ title: answer.message, tone: "success", durationMs: UNDONE_NOTICE_MS });
      say(answer.message);
      changed();
    } catch (failure) {
      useNotificationStore.getState().pushError(normalizeError(failure));
    } finally {
      setUndoing(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={toolText("title")}
      description={toolText("description")}
      size="xl"
      // One height whatever the tab or the preview shows: a centred frame that grew or shrank
      // would move its buttons from under the pointer.
      className="h-[min(88vh,720px)]"
      footer={
        <div className="flex w-full items-center justify-between gap-3">
          <span className="text-sm text-tertiary">{toolText("footerHint")}</span>
          <Button onClick={close}>{translate("common.close")}</Button>
        </div>
      }
    >
      <Tabs value={selected} onValueChange={setSelected} className="flex flex-col gap-4" data-testid="power-tools-dialog">
        <div className="flex flex-wrap items-center gap-2">
          <TabsList aria-label={toolText("tabList")} className="flex-wrap">
            {TABS.map(([id]) => (
              <TabsTrigger key={id} value={id}>
                {toolText(`tabs.${id}`)}
              </TabsTrigger>
            ))}
          </TabsList>
          <Button className="ml-auto" disabled={undoList.length === 0 || undoing} onClick={() => void undoLast()}>
            {toolText("undoLast")}
          </Button>
        </div>
        {notice && (
          <p role="status" className="text-sm text-secondary">
            {notice}
          </p>
        )}
        {TABS.map(([id, Panel]) => (
          <TabsContent key={id} value={id}>
            <Panel prefills={prefills} platform={platform} changed={changed} />
          </TabsContent>
        ))}
      </Tabs>
    </Dialog>
  );
}

export function PowerToolsDialog() {
  const open = useUiStore((state) => state.powerToolsOpen);
  const requestedTab = useUiStore((state) => state.powerToolsTab);
  return open ? <PowerToolsContent key={requestedTab} requestedTab={requestedTab} /> : null;
}
