// The window's session: bookmarks, launch requests and the window title.

import type { FeatureModule } from "../../actions/features";

export const sessionFeature: FeatureModule = {
  id: "session",
};

export { addBookmark, removeBookmark } from "./bookmarks";
export { handleLaunchRequest, takeLaunchRequest } from "./launchRequests";
export { useWindowTitle } from "./windowTitle";
