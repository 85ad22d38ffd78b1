// The item menu's "Open With": the file's programs, read when the menu opens for it, then the
// Open With dialog for any other.

import { useEffect, useState } from "react";
import { translate } from "../../i18n/translate";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu } from "../../ui/Menu";
import { menuChoices, openWithApp, openWithApps, type OpenWithChoice } from "./openWithApps";

/** Mount it keyed by the path, so that every target is asked afresh. */
export function OpenWithSubmenu({ path }: { path: string }) {
  const [choices, setChoices] = useState<OpenWithChoice[]>([]);
  useEffect(() => {
    let live = true;
    void openWithApps(path).then((apps) => live && setChoices(menuChoices(apps)));
    return () => {
      live = false;
    };
  }, [path]);
  return (
    <ContextMenu.Sub>
      <ContextMenu.SubTrigger label={translate("browser.menuExtra.openWith")} />
      <ContextMenu.SubContent data-testid="open-with-submenu" className="max-w-[320px]">
        {choices.map((choice) => (
          <ContextMenu.Item key={choice.id} label={choice.label} onSelect={() => void openWithApp(path, choice.id)} />
        ))}
        {choices.length > 0 && <ContextMenu.Separator />}
        <ContextMenu.Item label={translate("browser.menuExtra.chooseApp")} onSelect={() => useUiStore.getState().openOpenWith(path)} />
      </ContextMenu.SubContent>
    </ContextMenu.Sub>
  );
}
