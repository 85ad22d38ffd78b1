// The file URI by which a tab's folder travels in a drag: separators as "/", a leading "/",
// percent-encoded, with "#" and "?" escaped as well.

export function folderFileUri(path: string): string {
  let text = path.replace(/\\/g, "/");
  if (!text.startsWith("/")) text = `/${text}`;
  return `file://${encodeURI(text).replace(/#/g, "%23").replace(/\?/g, "%3F")}`;
}
