// The place at the end of both context menus where the system's own verbs for the targets go;
// the part that lists them puts its block here.

import type { ComponentType } from "react";
import { create } from "zustand";

export interface ShellVerbBlockProps {
  tabId: string;
  kind: "item" | "background";
  /** The item menu's targets; empty for the background menu. */
  paths: string[];
  /** The background menu's folder: the tab's local folder, else none. */
  folder: string | null;
}

export const useShellVerbBlock = create<{ block: ComponentType<ShellVerbBlockProps> | null }>(() => ({ block: null }));

/** Puts the block in place; the returned function takes it away again. */
export function setShellVerbBlock(block: ComponentType<ShellVerbBlockProps>): () => void {
  useShellVerbBlock.setState({ block });
  return () => {
    if (useShellVerbBlock.getState().block === block) useShellVerbBlock.setState({ block: null });
  };
}
