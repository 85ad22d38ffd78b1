// Linux (WSL): the Computer and Providers sections, the waiting view, "Copy Linux path", and
// the rules the sidebar group reads. Nothing of it shows where the platform has no WSL.

import type { FeatureModule } from "../../actions/features";
import { usePlatformStore } from "../../stores/platformStore";
import { copyLinuxPath } from "./copyLinuxPath";
import { wslMessages } from "./messages";
import { isWslPath } from "./wslRules";

const wslSupported = () => usePlatformStore.getState().capabilities?.supportsWsl === true;

export const wslFeature: FeatureModule = {
  id: "wsl",
  messages: wslMessages,
  actions: [
    {
      id: "wsl.copyLinuxPath",
      label: "browser.menuExtra.copyLinuxPath",
      when: (tab) => wslSupported() && tab.selection.length > 0 && isWslPath(tab.selection[0]),
      run: (tab) => copyLinuxPath(tab.selection[0]),
      menu: { slot: "item", order: 20 },
    },
  ],
};

export { WslComputerSection, WslProvidersSection } from "./WslSections";
export { waitsOnWsl, WslWaitingView } from "./WslWaiting";
export { showsDistro, sidebarTooltip } from "./wslRules";
