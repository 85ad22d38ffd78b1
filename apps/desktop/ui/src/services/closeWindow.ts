// What runs when the user asks to close the window. The window's own session is dropped
// by the back end, which then closes it; should that call fail the window still closes.

import { windowControls } from "../bridge/windowControls";
import { api } from "../ipc/api";

export async function closeWindow(): Promise<void> {
  try {
    await api.close_window_session();
  } catch {
    await windowControls.destroy().catch(() => undefined);
  }
}
