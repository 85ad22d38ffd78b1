// The host's own operations on the window that shows the page. Refusals by the host are
// failed calls like any other.

import { invokeCommand } from "../ipc/invoke";

export const windowControls = {
  isFullscreen: () => invokeCommand<boolean>("plugin:window|is_fullscreen"),
  setFullscreen: (fullscreen: boolean) => invokeCommand<null>("plugin:window|set_fullscreen", { value: fullscreen }),
  /** Removes the window without another close request. */
  destroy: () => invokeCommand<null>("plugin:window|destroy"),
  minimize: () => invokeCommand<null>("plugin:window|minimize"),
  toggleMaximize: () => invokeCommand<null>("plugin:window|toggle_maximize"),
  isMaximized: () => invokeCommand<boolean>("plugin:window|is_maximized"),
  /** Hands the press that is down now to the window system, which moves the window. */
  startDragging: () => invokeCommand<null>("plugin:window|start_dragging"),
  setTitle: (title: string) => invokeCommand<null>("plugin:window|set_title", { title }),
};

/** Emitted by the host instead of closing while the page listens to it. */
export const CLOSE_REQUESTED_EVENT = "tervane://close-requested";
