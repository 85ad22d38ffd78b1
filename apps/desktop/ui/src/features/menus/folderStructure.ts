// "Copy Folder Structure": the folder's tree as the back end draws it, put on the text clipboard.

import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { notices } from "../../services/notices";
import { announce } from "../feedback";

export async function copyFolderStructure(path: string): Promise<void> {
  try {
    const { text } = await api.folder_structure({ path });
    await navigator.clipboard.writeText(text);
    const title = translate("developer.copiedFolderStructure");
    notices.getState().push({ title, tone: "success" });
    announce(title);
  } catch (error) {
    notices.getState().pushError(normalizeError(error));
  }
}
