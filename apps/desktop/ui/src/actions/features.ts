// A feature is one folder whose index.ts exports one FeatureModule: the actions it adds, its
// messages, the panels it draws in the window's slots and the providers it lists. The app's
// module list installs every feature; menus, the palette and the pages read what is installed.

import type { ComponentType } from "react";
import { create } from "zustand";
import type { MessageTree } from "../i18n/translate";
import type { BrowserTab } from "../model/tab";
import type { ListingPort } from "../services/listingPort";
import type { LoadOptions } from "../services/loadTab";

/** Where a feature's action is offered, and in which order among the others there. */
interface ActionPlacement {
  slot: "palette" | "background";
  order: number;
}

export interface FeatureAction {
  id: string;
  /** Message key of the label. */
  label: string;
  /** Whether the action applies to the tab shown now. */
  when: (tab: BrowserTab) => boolean;
  run: (tab: BrowserTab) => unknown;
  menu?: ActionPlacement;
}

/** A page drawn for a slot such as "tab:trash" (the tab of that provider). */
export interface FeaturePanel {
  slot: string;
  component: ComponentType<{ tab: BrowserTab }>;
}

export interface FeatureLoader {
  provider: string;
  load: (port: ListingPort, tabId: string, options: LoadOptions) => Promise<void>;
}

export interface FeatureModule {
  id: string;
  actions?: FeatureAction[];
  messages?: MessageTree;
  panels?: FeaturePanel[];
  loaders?: FeatureLoader[];
}

interface FeatureRegistry {
  actions: readonly FeatureAction[];
  panels: ReadonlyMap<string, FeaturePanel["component"]>;
}

const useFeatureRegistry = create<FeatureRegistry>(() => ({ actions: [], panels: new Map() }));

/** Adds the module's actions and panels; the returned function takes them away again. */
export function registerFeature(feature: FeatureModule): () => void {
  const actions = feature.actions ?? [];
  const panels = feature.panels ?? [];
  useFeatureRegistry.setState((state) => ({
    actions: [...state.actions, ...actions],
    panels: new Map([...state.panels, ...panels.map((panel) => [panel.slot, panel.component] as const)]),
  }));
  return () =>
    useFeatureRegistry.setState((state) => ({
      actions: state.actions.filter((action) => !actions.includes(action)),
      panels: new Map([...state.panels].filter(([slot, component]) => !panels.some((panel) => panel.slot === slot && panel.component === component))),
    }));
}

/** The panel installed for a slot, if any. */
export const useFeaturePanel = (slot: string) => useFeatureRegistry((state) => state.panels.get(slot));

/** The installed actions offered in a slot that apply to the tab, in their order; follows installs. */
export function useFeatureActions(slot: ActionPlacement["slot"], tab: BrowserTab | undefined): FeatureAction[] {
  const actions = useFeatureRegistry((state) => state.actions);
  if (!tab) return [];
  return actions.filter((action) => action.menu?.slot === slot && action.when(tab)).sort((a, b) => (a.menu?.order ?? 0) - (b.menu?.order ?? 0));
}
