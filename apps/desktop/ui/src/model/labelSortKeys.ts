// Sort keys for the names most folders hold: a text whose plain code-unit order is the order of
// the base-letter collator (numeric, case ignored) for names of printable ASCII. Sorting a large
// folder compares names about n·log n times, and the collator's own compare made a sort of
// 100 000 names take seconds; with keys it is asked only where two keys tie or one is missing.

// Code units above every digit-run length, so a rank never meets a length at one position.
const RANK_BASE = 0x100;
const FIRST_PRINTABLE = 0x20;
const LAST_PRINTABLE = 0x7e;

function isDigit(code: number): boolean {
  return code >= 0x30 && code <= 0x39;
}

/** Each printable ASCII character's place in the collator's order; equal places for letters that differ only by case. */
function rankTable(collator: Intl.Collator): Map<number, string> {
  const characters: string[] = [];
  for (let code = FIRST_PRINTABLE; code <= LAST_PRINTABLE; code++) characters.push(String.fromCharCode(code));
  characters.sort((a, b) => collator.compare(a, b));
  const ranks = new Map<number, string>();
  let rank = 0;
  characters.forEach((character, index) => {
    if (index > 0 && collator.compare(characters[index - 1], character) !== 0) rank++;
    ranks.set(character.charCodeAt(0), String.fromCharCode(RANK_BASE + rank));
  });
  return ranks;
}

/**
 * Keys for `collator`, which must be numeric with base sensitivity: each character its rank; a
 * run of digits the rank of "0", then its length without leading zeros, then its digits, so
 * runs compare by their value as the numeric collator compares them.
 */
export function labelSortKeys(collator: Intl.Collator): (label: string) => string | undefined {
  const ranks = rankTable(collator);
  const digitRank = ranks.get(0x30) ?? "";
  return (label) => {
    let key = "";
    for (let index = 0; index < label.length;) {
      const code = label.charCodeAt(index);
      if (isDigit(code)) {
        let end = index;
        while (end < label.length && isDigit(label.charCodeAt(end))) end++;
        let start = index;
        while (start < end - 1 && label.charCodeAt(start) === 0x30) start++;
        key += digitRank + String.fromCharCode(end - start) + label.slice(start, end);
        index = end;
        continue;
      }
      const rank = ranks.get(code);
      if (rank === undefined) return undefined;
      key += rank;
      index++;
    }
    return key;
  };
}
