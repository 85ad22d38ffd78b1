// Reads the system clipboard back when the window gains focus and when the page is told it
// changed, so that cut marks and paste follow what other programs put there.

import { useEffect } from "react";
import { useClipboardStore } from "./clipboardStore";

const CLIPBOARD_CHANGED_EVENT = "tervane-clipboard-changed";

/** Mounted with the shell among the features' overlays; it draws nothing. */
export function ClipboardSync(): null {
  useEffect(() => {
    const refresh = () => void useClipboardStore.getState().refreshFromOs();
    window.addEventListener("focus", refresh);
    window.addEventListener(CLIPBOARD_CHANGED_EVENT, refresh);
    return () => {
      window.removeEventListener("focus", refresh);
      window.removeEventListener(CLIPBOARD_CHANGED_EVENT, refresh);
    };
  }, []);
  return null;
}
