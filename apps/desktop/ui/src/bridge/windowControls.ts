// The host's own operations on the window that shows the page. Refusals by the host are
// failed calls like any other.

import { invokeCommand } from "../ipc/invoke";

export const windowControls = {
  isFullscreen: () => invokeCommand<boolean>("plugin:window|is_fullscreen"),
  setFullscreen: (fullscreen: boolean) => invokeCommand<null>("plugin:window|set_fullscreen", { value: fullscreen }),
  /** Removes the window without another close request. */
  destroy: () => invokeCommand<null>("plugin:window|destroy"),
};

/** Emitted by the host instead of closing while the page listens to it. */
export const CLOSE_REQUESTED_EVENT = "tervane://close-requested";
