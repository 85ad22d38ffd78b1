// The Help dialog: the guide to the program with its logs, diagnostics and links, and the
// keyboard shortcuts. "Help" opens the guide, F1 and "Keyboard shortcuts" the shortcuts.

import { useEffect } from "react";
import { registerAction } from "../../actions/registry";
import { translate } from "../../i18n/translate";
import { useUiStore } from "../../stores/uiStore";
import { Dialog } from "../../ui/Dialog";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "../../ui/Tabs";
import { HelpGuide } from "./HelpGuide";
import { ShortcutsTab } from "./HelpShortcuts";

const GUIDE_TAB = "guide";
const SHORTCUTS_TAB = "shortcuts";

export function HelpDialog() {
  const open = useUiStore((state) => state.helpOpen);
  const tab = useUiStore((state) => (state.helpTab === GUIDE_TAB ? GUIDE_TAB : SHORTCUTS_TAB));
  const closeHelp = useUiStore((state) => state.closeHelp);
  useEffect(() => registerAction("help", { run: (target) => useUiStore.getState().openHelp(target.recordId) }), []);
  return (
    <Dialog open={open} onOpenChange={(next) => !next && closeHelp()} title={translate("help.menuItem")} size="xl" className="h-[min(720px,88vh)]">
      {open && (
        <Tabs value={tab} onValueChange={(next) => useUiStore.getState().openHelp(next)} className="flex h-full min-h-0 flex-col gap-3">
          <TabsList className="self-start" aria-label={translate("help.menuItem")}>
            <TabsTrigger value={GUIDE_TAB}>{translate("help.guide.tab")}</TabsTrigger>
            <TabsTrigger value={SHORTCUTS_TAB}>{translate("help.shortcutsMenu")}</TabsTrigger>
          </TabsList>
          <TabsContent value={GUIDE_TAB} className="min-h-0 flex-1 overflow-y-auto pr-1">
            <HelpGuide />
          </TabsContent>
          <TabsContent value={SHORTCUTS_TAB} className="min-h-0 flex-1 overflow-y-auto pr-1">
            <ShortcutsTab />
          </TabsContent>
        </Tabs>
      )}
    </Dialog>
  );
}
