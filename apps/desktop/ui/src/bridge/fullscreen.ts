// Full screen: the host's window inside the shell, the page's own full-screen mode outside.

import { isInsideShell } from "./host";
import { windowControls } from "./windowControls";

export async function toggleFullscreen(): Promise<boolean> {
  if (!isInsideShell()) return togglePageFullscreen();
  try {
    const next = !(await windowControls.isFullscreen());
    await windowControls.setFullscreen(next);
    return next;
  } catch (error) {
    console.error("setFullscreen failed", error);
    return false;
  }
}

async function togglePageFullscreen(): Promise<boolean> {
  try {
    if (document.fullscreenElement) {
      await document.exitFullscreen();
      return false;
    }
    await document.documentElement.requestFullscreen();
    return true;
  } catch (error) {
    console.error("setFullscreen failed", error);
    return Boolean(document.fullscreenElement);
  }
}
