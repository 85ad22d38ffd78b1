// A tag's location, and "All Tagged Items" as the tag location "*".

import { translate } from "../../i18n/translate";
import type { Location } from "../../model/locations";
import { openPlace } from "../../views/navigation";

export const ALL_TAGS_ID = "*";

const tagLocation = (id: string, name: string): Location => ({ provider: "tag", path: id, display: name || translate("sidebar.tags") });

/** Opens the tag in the active tab (or a new one); tags are no recents. */
export const openTag = (id: string, name: string) => openPlace(tagLocation(id, name), false);
