// A feature is one folder whose index.ts exports one FeatureModule: the actions it adds, its
// messages, the panels it draws in the window's slots and the providers it lists. The app's
// module list installs every feature; the menus, the palette, the command bar, the keys and the
// pages read what is installed.

import type { ComponentType } from "react";
import { create } from "zustand";
import type { MessageTree } from "../i18n/translate";
import type { BrowserTab } from "../model/tab";
import type { ListingPort } from "../services/listingPort";
import type { LoadOptions } from "../services/loadTab";
import { defaultCombo, NO_COMBO, type KeyboardAction } from "../model/keybindings";
import type { ToolbarItemId } from "../model/toolbarItems";
import type { IconName } from "../ui/Icon";
import { reportActionFailure } from "./registry";

/**
 * Where a feature's action is offered, and in which order among the others there: the palette,
 * the item menu, the background menu, or the command bar's More actions menu. In More actions
 * the hundreds of `order` are its groups, with a separator between two groups.
 */
interface ActionPlacement {
  slot: "palette" | "item" | "background" | "more";
  order: number;
}

interface ActionDeclaration {
  id: string;
  /** Message key of the label. */
  label: string;
  icon?: IconName;
  /** The named keyboard action that runs it: the key runs it, and the menus show the preset's combination. */
  keyAction?: KeyboardAction;
  /** A fixed key the window itself handles (F1), shown beside the label. */
  shortcut?: string;
  /** The command-bar item that runs it. */
  toolbar?: ToolbarItemId;
  /** Words the palette also matches. */
  keywords?: readonly string[];
  menu?: ActionPlacement | readonly ActionPlacement[];
  /** The key combination that runs it in the folder view ("Ctrl+Shift+R"); the window's own keys come first. */
  keys?: string;
}

/** An action on the active tab: offered only while there is one. */
interface TabAction extends ActionDeclaration {
  scope?: "tab";
  /** Whether the action applies to the tab shown now. */
  when: (tab: BrowserTab) => boolean;
  /** Whether it can run now; a menu shows it disabled otherwise, the palette leaves it out. */
  enabled?: (tab: BrowserTab) => boolean;
  run: (tab: BrowserTab) => unknown;
}

/** An action of the window (a dialog, a page): offered with or without an active tab. */
interface WindowAction extends ActionDeclaration {
  scope: "window";
  when?: (tab: BrowserTab | undefined) => boolean;
  enabled?: (tab: BrowserTab | undefined) => boolean;
  run: (tab: BrowserTab | undefined) => unknown;
}

export type FeatureAction = TabAction | WindowAction;

/** Whether the action is offered with this active tab (none: undefined). */
export function appliesTo(action: FeatureAction, tab: BrowserTab | undefined): boolean {
  if (action.scope === "window") return action.when?.(tab) ?? true;
  return tab !== undefined && action.when(tab);
}

/** Whether an offered action can run now. */
export function enabledFor(action: FeatureAction, tab: BrowserTab | undefined): boolean {
  if (action.scope === "window") return action.enabled?.(tab) ?? true;
  return tab !== undefined && (action.enabled?.(tab) ?? true);
}

/** The key shown beside the action under the keyboard preset, if it has one. */
export function shortcutOf(action: FeatureAction, preset: string): string | undefined {
  const combo = action.shortcut ?? (action.keyAction ? defaultCombo(action.keyAction, preset) : NO_COMBO);
  return combo === NO_COMBO ? undefined : combo;
}

/** Runs the action for the tab when it applies; a failure becomes an error notice. */
export function runFeatureAction(action: FeatureAction, tab: BrowserTab | undefined): void {
  if (!appliesTo(action, tab) || !enabledFor(action, tab)) return;
  Promise.resolve()
    .then(() => (action.scope === "window" ? action.run(tab) : tab && action.run(tab)))
    .catch(reportActionFailure);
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
  /** Drawn once over the window while the shell shows: the feature's dialogs and overlays. */
  overlays?: ComponentType[];
  loaders?: FeatureLoader[];
}

interface FeatureRegistry {
  actions: readonly FeatureAction[];
  panels: ReadonlyMap<string, FeaturePanel["component"]>;
  overlays: readonly ComponentType[];
}

const useFeatureRegistry = create<FeatureRegistry>(() => ({ actions: [], panels: new Map(), overlays: [] }));

/** Adds the module's actions, panels and overlays; the returned function takes them away again. */
export function registerFeature(feature: FeatureModule): () => void {
  const actions = feature.actions ?? [];
  const panels = feature.panels ?? [];
  const overlays = feature.overlays ?? [];
  useFeatureRegistry.setState((state) => ({
    actions: [...state.actions, ...actions],
    panels: new Map([...state.panels, ...panels.map((panel) => [panel.slot, panel.component] as const)]),
    overlays: [...state.overlays, ...overlays],
  }));
  return () =>
    useFeatureRegistry.setState((state) => ({
      actions: state.actions.filter((action) => !actions.includes(action)),
      panels: new Map([...state.panels].filter(([slot, component]) => !panels.some((panel) => panel.slot === slot && panel.component === component))),
      overlays: state.overlays.filter((overlay) => !overlays.includes(overlay)),
    }));
}

/** The installed overlays, in install order; follows installs. */
export const useFeatureOverlays = () => useFeatureRegistry((state) => state.overlays);

/** The panel installed for a slot, if any. */
export const useFeaturePanel = (slot: string) => useFeatureRegistry((state) => state.panels.get(slot));

type Slot = ActionPlacement["slot"];

const placementIn = (action: FeatureAction, slot: Slot): ActionPlacement | undefined =>
  (Array.isArray(action.menu) ? action.menu : action.menu ? [action.menu] : []).find((placement: ActionPlacement) => placement.slot === slot);

function offeredIn(actions: readonly FeatureAction[], slot: Slot, tab: BrowserTab | undefined): FeatureAction[] {
  return actions
    .filter((action) => placementIn(action, slot) && appliesTo(action, tab))
    .sort((a, b) => (placementIn(a, slot)?.order ?? 0) - (placementIn(b, slot)?.order ?? 0));
}

/** The action's order in a slot it is placed in. */
export const orderIn = (action: FeatureAction, slot: Slot): number => placementIn(action, slot)?.order ?? 0;

/** The installed actions offered in a slot that apply to the tab, in their order, as they are now. */
export const featureActionsIn = (slot: Slot, tab: BrowserTab | undefined): FeatureAction[] => offeredIn(useFeatureRegistry.getState().actions, slot, tab);

/** The same as a render value: follows installs. */
export function useFeatureActions(slot: Slot, tab: BrowserTab | undefined): FeatureAction[] {
  const actions = useFeatureRegistry((state) => state.actions);
  return offeredIn(actions, slot, tab);
}

/** The installed action bound to a key combination that applies to the tab, if any. */
export const featureActionForKeys = (combo: string, tab: BrowserTab): FeatureAction | undefined =>
  useFeatureRegistry.getState().actions.find((action) => action.keys === combo && appliesTo(action, tab));

/** The installed action a named keyboard action runs, if any. */
export const featureActionOfKey = (keyAction: KeyboardAction): FeatureAction | undefined =>
  useFeatureRegistry.getState().actions.find((action) => action.keyAction === keyAction);

/** The installed action a command-bar item runs, as a render value; follows installs. */
export function useToolbarAction(item: ToolbarItemId): FeatureAction | undefined {
  return useFeatureRegistry((state) => state.actions.find((action) => action.toolbar === item));
}
