// The window's cache of shell icons, thumbnails and shell overlays. Items ask for what they
// draw; requests are gathered for 12 ms and sent in batches, one batch in flight per kind, and
// every answer (a failed call's too) is kept, so that nothing is asked twice while cached.
// A plain module: the commands and the timer are handed in, so that tests drive it with fakes.

export interface ShellOverlay {
  kind: string;
  label: string;
}

interface Values {
  icons: string | null;
  thumbnails: string | null;
  overlays: ShellOverlay[];
}
export type IconMap = keyof Values;

interface Requests {
  icons: { path: string; size: number };
  thumbnails: { requestId: string; path: string; size: number };
  overlays: string;
}

type TimerHandle = ReturnType<typeof setTimeout>;

interface IconCacheDeps {
  getNativeIcons: (paths: string[], size: number) => Promise<Record<string, string>>;
  getThumbnails: (requests: Requests["thumbnails"][]) => Promise<Record<string, string>>;
  getIconOverlays: (paths: string[]) => Promise<Record<string, ShellOverlay[]>>;
  setTimer: (run: () => void, ms: number) => TimerHandle;
}

const GATHER_MS = 12;
const LIMITS: Record<IconMap, number> = { icons: 4000, thumbnails: 2000, overlays: 4000 };
const THUMBNAIL_BATCH = 80;
const OVERLAY_BATCH = 500;

export const iconKey = (size: number, path: string): string => `${size}|${path}`;
export const thumbnailKey = (id: string, size: number, modifiedMs?: number, bytes?: number): string => `${id}|${size}|${modifiedMs ?? 0}|${bytes ?? 0}`;

export function createIconCache(deps: IconCacheDeps) {
  const maps: { [M in IconMap]: Map<string, Values[M]> } = { icons: new Map(), thumbnails: new Map(), overlays: new Map() };
  const queues: { [M in IconMap]: Map<string, Requests[M]> } = { icons: new Map(), thumbnails: new Map(), overlays: new Map() };
  const timers: Record<IconMap, TimerHandle | null> = { icons: null, thumbnails: null, overlays: null };
  const inFlight: Record<IconMap, boolean> = { icons: false, thumbnails: false, overlays: false };
  const listeners = new Set<() => void>();

  function store<M extends IconMap>(name: M, answers: [string, Values[M]][]) {
    const map = maps[name];
    for (const [key, value] of answers) map.set(key, value);
    // Oldest first: a Map iterates its keys in insertion order.
    for (const key of map.keys()) {
      if (map.size <= LIMITS[name]) break;
      map.delete(key);
    }
    listeners.forEach((listener) => listener());
  }

  function take<M extends IconMap>(name: M, limit: number): [string, Requests[M]][] {
    const taken = [...queues[name]].slice(0, limit);
    for (const [key] of taken) queues[name].delete(key);
    return taken;
  }

  const sendIcons = async () => {
    const bySize = new Map<number, [string, Requests["icons"]][]>();
    for (const entry of take("icons", Infinity)) bySize.set(entry[1].size, [...(bySize.get(entry[1].size) ?? []), entry]);
    await Promise.all(
      [...bySize].map(async ([size, batch]) => {
        const answer = await deps.getNativeIcons([...new Set(batch.map(([, request]) => request.path))], size).catch(() => ({}) as Record<string, string>);
        store(
          "icons",
          batch.map(([key, request]) => [key, answer[request.path] ?? null]),
        );
      }),
    );
  };
  const sendThumbnails = async () => {
    const batch = take("thumbnails", THUMBNAIL_BATCH);
    const answer = await deps.getThumbnails(batch.map(([, request]) => request)).catch(() => ({}) as Record<string, string>);
    store(
      "thumbnails",
      batch.map(([key]) => [key, answer[key] ?? null]),
    );
  };
  const sendOverlays = async () => {
    const batch = take("overlays", OVERLAY_BATCH);
    const answer = await deps.getIconOverlays(batch.map(([path]) => path)).catch(() => ({}) as Record<string, ShellOverlay[]>);
    store(
      "overlays",
      batch.map(([path]) => [path, Array.isArray(answer[path]) ? answer[path] : []]),
    );
  };
  const senders: Record<IconMap, () => Promise<void>> = { icons: sendIcons, thumbnails: sendThumbnails, overlays: sendOverlays };

  function schedule(name: IconMap) {
    if (timers[name] !== null || inFlight[name] || queues[name].size === 0) return;
    timers[name] = deps.setTimer(() => {
      timers[name] = null;
      if (inFlight[name] || queues[name].size === 0) return;
      inFlight[name] = true;
      void senders[name]().finally(() => {
        inFlight[name] = false;
        schedule(name);
      });
    }, GATHER_MS);
  }

  return {
    /** Queues the key unless it is answered or queued already. */
    request<M extends IconMap>(name: M, key: string, request: Requests[M]): void {
      if (maps[name].has(key) || queues[name].has(key)) return;
      queues[name].set(key, request);
      schedule(name);
    },
    /** Takes a key that has not left yet out of its queue (its item went away). */
    withdraw(name: IconMap, key: string): void {
      queues[name].delete(key);
    },
    get<M extends IconMap>(name: M, key: string): Values[M] | undefined {
      return maps[name].get(key);
    },
    has: (name: IconMap, key: string): boolean => maps[name].has(key),
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}
