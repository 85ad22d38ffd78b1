// The place at the end of both context menus where the system's own verbs for the targets go;
// the part that lists them puts its block here.

import type { ComponentType } from "react";
import { create } from "zustand";

interface ShellVerbBlockProps {
  /** The targets' paths; the tab's folder alone for the background menu. */
  paths: string[];
}

export const useShellVerbBlock = create<{ block: ComponentType<ShellVerbBlockProps> | null }>(() => ({ block: null }));
