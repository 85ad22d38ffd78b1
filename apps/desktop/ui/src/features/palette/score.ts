// The palette's fuzzy ranking: a prefix beats an inner match, which beats a subsequence whose
// characters run together or start words.

interface RankedCommand {
  title: string;
  subtitle?: string;
  category: string;
  keywords?: readonly string[];
}

export const PALETTE_LIMIT = 80;

const WORD_START = /[\s/_.-]/;

/** The score of `text` for `query`, null when the query's characters are not all in it in order. */
export function scoreText(query: string, text: string): number | null {
  const q = query.trim().toLowerCase();
  const t = text.toLowerCase();
  if (!q) return 1;
  if (t.startsWith(q)) return 1000 - t.length;
  const at = t.indexOf(q);
  if (at >= 0) return 800 - 2 * at - 0.1 * t.length;
  let sum = 0;
  let matched = 0;
  let previous = -1;
  for (let index = 0; index < t.length && matched < q.length; index += 1) {
    if (t[index] !== q[matched]) continue;
    sum += 10;
    if (index === previous + 1) sum += 6;
    if (index === 0 || WORD_START.test(t[index - 1])) sum += 8;
    previous = index;
    matched += 1;
  }
  return matched === q.length ? sum - 0.05 * t.length : null;
}

function bestScore(command: RankedCommand, query: string): number | null {
  let best: number | null = null;
  for (const text of [command.title, command.subtitle ?? "", command.category, ...(command.keywords ?? [])]) {
    const score = scoreText(query, text);
    if (score !== null && (best === null || score > best)) best = score;
  }
  return best;
}

/** The matching commands, best first, ties in list order, at most `limit`. */
export function rankCommands<T extends RankedCommand>(commands: readonly T[], query: string, limit = PALETTE_LIMIT): T[] {
  return commands
    .map((command, index) => ({ command, index, score: bestScore(command, query) }))
    .filter((scored): scored is { command: T; index: number; score: number } => scored.score !== null)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .slice(0, limit)
    .map((scored) => scored.command);
}
