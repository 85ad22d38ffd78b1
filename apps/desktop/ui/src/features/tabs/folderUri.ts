// The file URI by which a tab's folder travels in a drag. A path that does not start with a
// separator is a drive path, written as Windows file URLs are.

import { fileUrl } from "../menus";

export const folderFileUri = (path: string): string => fileUrl(path, /^[\\/]/.test(path) ? "posix" : "windows");
