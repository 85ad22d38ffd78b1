// Archive entry ids: "archive-entry:", the hexadecimal UTF-8 of the archive location, "|" and the
// hexadecimal UTF-8 of the entry's inner path.

const PREFIX = "archive-entry:";
const HEX = /^(?:[0-9a-fA-F]{2})*$/;

function fromHex(text: string): string | null {
  if (!HEX.test(text)) return null;
  const bytes = new Uint8Array(text.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(text.slice(i * 2, i * 2 + 2), 16);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

/** The archive location and inner path of an entry id, or null when it is not one. */
export function decodeArchiveEntryId(id: string): { archivePath: string; inner: string } | null {
  if (!id.startsWith(PREFIX)) return null;
  const body = id.slice(PREFIX.length);
  const cut = body.indexOf("|");
  if (cut < 0) return null;
  const archivePath = fromHex(body.slice(0, cut));
  const inner = fromHex(body.slice(cut + 1));
  return archivePath === null || inner === null ? null : { archivePath, inner };
}
