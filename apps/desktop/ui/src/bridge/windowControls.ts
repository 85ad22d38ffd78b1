// The host's own operations on the window that shows the page. Refusals by the host are
// failed calls like any other.

import { invokeWindowControl } from "../ipc/invoke";

export const windowControls = {
  isFullscreen: () => invokeWindowControl<boolean>("is_fullscreen"),
  setFullscreen: (fullscreen: boolean) => invokeWindowControl<null>("set_fullscreen", { value: fullscreen }),
  /** Removes the window without another close request. */
  destroy: () => invokeWindowControl<null>("destroy"),
  minimize: () => invokeWindowControl<null>("minimize"),
  toggleMaximize: () => invokeWindowControl<null>("toggle_maximize"),
  isMaximized: () => invokeWindowControl<boolean>("is_maximized"),
  /** Hands the press that is down now to the window system, which moves the window. */
  startDragging: () => invokeWindowControl<null>("start_dragging"),
  setTitle: (title: string) => invokeWindowControl<null>("set_title", { title }),
};

/** Emitted by the host instead of closing while the page listens to it. */
export const CLOSE_REQUESTED_EVENT = "tervane://close-requested";
