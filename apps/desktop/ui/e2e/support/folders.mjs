// Folders the browsing tests list: made fresh in the system's temporary folder, removed after.

import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

/** A folder holding `files` empty files file-1 … file-N (written in shuffled order) and the named subfolders. */
export async function makeFolder({ files = 0, names = [], folders = {} } = {}) {
  const root = await mkdtemp(join(tmpdir(), "tervane-list-"));
  const order = Array.from({ length: files }, (_, i) => `file-${i + 1}`);
  for (let i = order.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  const all = [...order, ...names];
  for (let i = 0; i < all.length; i += 500) await Promise.all(all.slice(i, i + 500).map((name) => writeFile(join(root, name), "")));
  for (const [name, inside] of Object.entries(folders)) {
    await mkdir(join(root, name));
    await Promise.all(inside.map((file) => writeFile(join(root, name, file), "")));
  }
  return { root, remove: () => rm(root, { recursive: true, force: true }) };
}
