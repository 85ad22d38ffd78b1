// Which sidebar items and bars show, and the order of the sidebar's sections.

import { translate } from "../../../i18n/translate";
import type { SidebarSettings } from "../../../ipc/generated/records";
import { KeySwitch, MoveButtons, Row, SettingGroup, change, useShownSettings } from "../controls";
import { sectionOrder } from "../../../model/sidebarSections";
import { movedItems } from "../../../model/toolbarItems";

type SidebarSwitch = { [K in keyof SidebarSettings]: SidebarSettings[K] extends boolean ? K : never }[keyof SidebarSettings];

const SWITCHES: readonly (readonly [SidebarSwitch, string])[] = [
  ["showFavorites", "showFavorites"],
  ["showHome", "showHome"],
  ["showRecents", "showRecents"],
  ["showGallery", "showGallery"],
  ["showLocations", "showLocations"],
  ["showDrives", "showDrives"],
  ["showNetwork", "showNetwork"],
  ["showCloud", "showCloud"],
  ["showWsl", "showWsl"],
  ["showTags", "showTags"],
  ["showSmartFolders", "showSmartFolders"],
  ["showTrash", "showTrash"],
  ["pathBarEnabled", "showPathBar"],
  ["showStatusBar", "showStatusBar"],
  ["showTabBar", "showTabBar"],
];

export function SidebarPage() {
  const { sidebar } = useShownSettings();
  const order = sectionOrder(sidebar.sectionOrder);
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup title={translate("settings.sidebar.itemsHeading")}>
        {SWITCHES.map(([field, message]) => (
          <KeySwitch key={field} section="sidebar" field={field} label={translate(`settings.sidebar.${message}`)} />
        ))}
      </SettingGroup>
      <SettingGroup title={translate("settings.sidebar.orderHeading")} description={translate("settings.sidebar.orderHint")}>
        {order.map((section, index) => {
          const name = translate(`settings.sidebar.sections.${section}`);
          return (
            <Row key={section} className="flex items-center justify-between gap-3 py-2">
              <span className="text-md text-primary">{name}</span>
              <MoveButtons
                index={index}
                count={order.length}
                upLabel={translate("settings.sidebar.moveUp", { name })}
                downLabel={translate("settings.sidebar.moveDown", { name })}
                onMove={(direction) => change((draft) => void (draft.sidebar.sectionOrder = movedItems(order, index, direction)))}
              />
            </Row>
          );
        })}
      </SettingGroup>
    </div>
  );
}
