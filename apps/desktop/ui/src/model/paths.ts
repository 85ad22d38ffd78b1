// Path text as the browser state compares and splits it. Windows paths fold case and use "\";
// every other platform compares exactly and uses "/".

export function isWindowsPlatform(platform: string): boolean {
  return platform === "windows";
}

/** The message key of the computer page's name: "This PC" on Windows, "Computer" elsewhere. */
export function computerLabelKey(platform: string): string {
  return isWindowsPlatform(platform) ? "computer.thisPc" : "computer.computer";
}

export function pathsEqual(a: string, b: string, platform: string): boolean {
  if (!isWindowsPlatform(platform)) return a === b;
  return a.toLowerCase() === b.toLowerCase();
}

const BARE_DRIVE = /^[A-Za-z]:$/;

/** Text after the last separator, trailing separators dropped; a bare drive gives its root. */
export function baseName(path: string): string {
  const trimmed = path.replace(/[\\/]+$/, "");
  if (!trimmed) return path;
  if (BARE_DRIVE.test(trimmed)) return `${trimmed}\\`;
  const cut = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  return trimmed.slice(cut + 1);
}

/** The enclosing folder's path, or "" for a root. */
export function parentPath(path: string, platform: string): string {
  if (isWindowsPlatform(platform)) {
    const text = path.replace(/\//g, "\\").replace(/\\+$/, "");
    if (BARE_DRIVE.test(text)) return "";
    const cut = text.lastIndexOf("\\");
    if (cut < 0) return "";
    const parent = text.slice(0, cut);
    return BARE_DRIVE.test(parent) ? `${parent}\\` : parent;
  }
  const text = path.replace(/\/+$/, "");
  if (!text) return "";
  const cut = text.lastIndexOf("/");
  if (cut < 0) return "";
  return cut === 0 ? "/" : text.slice(0, cut);
}
