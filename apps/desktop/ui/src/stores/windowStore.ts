// The window's inner size, kept current on every resize (the layout switches side panes
// to an overlay on narrow windows).

import { create } from "zustand";

interface WindowState {
  innerWidth: number;
  innerHeight: number;
  measure: () => void;
}

export const useWindowStore = create<WindowState>((set) => ({
  innerWidth: window.innerWidth,
  innerHeight: window.innerHeight,
  measure: () => set({ innerWidth: window.innerWidth, innerHeight: window.innerHeight }),
}));
