// The volume each path lies on, asked once per path and kept for the window; a failed lookup
// answers "" (another volume than any) and is asked again next time.

import { api } from "../../ipc/api";

// Memoisation of a fact of the disk that does not change while the window is open.
const known = new Map<string, string>();

export async function volumeKey(path: string): Promise<string> {
  const cached = known.get(path);
  if (cached !== undefined) return cached;
  try {
    const key = await api.get_volume_key({ path });
    known.set(path, key);
    return key;
  } catch {
    return "";
  }
}
