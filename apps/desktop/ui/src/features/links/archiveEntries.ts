// Link entries of archive locations. A location is the outermost archive's path, then U+001E
// before each nested archive's path and U+001F before the folder inside the innermost one.

import { baseName, parentPath } from "../../model/paths";

const NESTED = "\u001e";
const INNER = "\u001f";

/** Where the extract dialog starts: the innermost archive's name, the outermost one's folder. */
export function extractDefaults(archivePath: string, platform: string): { archiveName: string; destination: string } {
  const archives = archivePath.split(INNER)[0].split(NESTED);
  return { archiveName: baseName(archives[archives.length - 1]), destination: parentPath(archives[0], platform) };
}
