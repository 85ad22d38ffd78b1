// A real freedesktop Trash for the operation tests: a temporary XDG_DATA_HOME whose Trash holds
// the entries a test seeds, beside a work folder on the same file system.

import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

/** A Trash entry's info file text, as the freedesktop format writes it. */
function trashInfo(originalPath, deletedAt) {
  return `[Trash Info]\nPath=${encodeURI(originalPath)}\nDeletionDate=${deletedAt}\n`;
}

/**
 * Seeds `entries` ({name, deletedAt, folder, data}) whose original places lie in the work
 * folder; `data: false` leaves an entry without its data, which the listing reports as unreadable.
 */
export async function makeTrashHome(entries = []) {
  const root = await mkdtemp(join(tmpdir(), "tervane-trash-"));
  const data = join(root, "data");
  const work = join(root, "work");
  const trash = join(data, "Trash");
  await mkdir(join(trash, "files"), { recursive: true });
  await mkdir(join(trash, "info"), { recursive: true });
  await mkdir(work, { recursive: true });
  for (const { name, deletedAt = "2026-01-02T03:04:05", folder = false, data: present = true } of entries) {
    await writeFile(join(trash, "info", `${name}.trashinfo`), trashInfo(join(work, name), deletedAt));
    if (!present) continue;
    if (folder) {
      await mkdir(join(trash, "files", name));
      await writeFile(join(trash, "files", name, "inside.txt"), "inside");
    } else {
      await writeFile(join(trash, "files", name), `content of ${name}`);
    }
  }
  return { root, work, trash, environment: { XDG_DATA_HOME: data }, remove: () => rm(root, { recursive: true, force: true }) };
}
