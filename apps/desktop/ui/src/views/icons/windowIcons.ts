// The window's one icon cache, wired to the back end's commands and the real timer.

import { api } from "../../ipc/api";
import { createIconCache } from "./iconCache";

export const windowIcons = createIconCache({
  getNativeIcons: (paths, size) => api.get_native_icons({ paths, size }),
  getThumbnails: (requests) => api.get_thumbnails({ requests }),
  getIconOverlays: (paths) => api.get_icon_overlays({ paths }),
  setTimer: (run, ms) => setTimeout(run, ms),
});
