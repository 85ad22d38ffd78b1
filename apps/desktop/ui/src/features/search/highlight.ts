// Marks of the search terms in a shown text. Text and terms fold as the back end folds them
// (lower case, Latin letters without their marks), so café marks Cafe; ranges cover whole
// characters, never half a surrogate pair.

const LATIN_LETTERS: [string, string][] = [
  ["a", "àáâãäåāăą"],
  ["ae", "æ"],
  ["c", "çćĉċč"],
  ["d", "ďđ"],
  ["e", "èéêëēĕėęě"],
  ["g", "ĝğġģ"],
  ["h", "ĥħ"],
  ["i", "ìíîïĩīĭįı"],
  ["j", "ĵ"],
  ["k", "ķ"],
  ["l", "ĺļľŀł"],
  ["n", "ñńņň"],
  ["o", "òóôõöøōŏő"],
  ["oe", "œ"],
  ["r", "ŕŗř"],
  ["s", "śŝşš"],
  ["t", "ţťŧ"],
  ["u", "ùúûüũūŭůűų"],
  ["w", "ŵ"],
  ["y", "ýÿŷ"],
  ["z", "źżž"],
];

const BASES = new Map(LATIN_LETTERS.flatMap(([base, letters]) => Array.from(letters, (letter) => [letter, base] as const)));

/** One character folded: its first lower-case code point, then its base letters. */
function foldChar(char: string): string {
  const lowered = String.fromCodePoint(char.toLowerCase().codePointAt(0) ?? 0);
  return BASES.get(lowered) ?? lowered;
}

const foldText = (text: string): string => Array.from(text, foldChar).join("");

interface Segment {
  text: string;
  marked: boolean;
}

/** The text cut into marked and plain runs. */
export function highlightSegments(text: string, terms: string[]): Segment[] {
  const chars = Array.from(text);
  // Each folded unit points back at the character it came from.
  let folded = "";
  const owner: number[] = [];
  chars.forEach((char, index) => {
    const piece = foldChar(char);
    folded += piece;
    for (let unit = 0; unit < piece.length; unit += 1) owner.push(index);
  });
  const needles = [...new Set(terms.map(foldText).filter(Boolean))].sort((a, b) => b.length - a.length);
  const ranges: [number, number][] = [];
  for (const needle of needles) {
    for (let at = folded.indexOf(needle); at !== -1; at = folded.indexOf(needle, at + needle.length)) {
      ranges.push([owner[at], owner[at + needle.length - 1] + 1]);
    }
  }
  if (!ranges.length) return text ? [{ text, marked: false }] : [];
  ranges.sort((a, b) => a[0] - b[0]);
  const merged: [number, number][] = [];
  for (const range of ranges) {
    const last = merged[merged.length - 1];
    if (last && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
    else merged.push([...range]);
  }
  const segments: Segment[] = [];
  let position = 0;
  for (const [start, end] of merged) {
    if (start > position) segments.push({ text: chars.slice(position, start).join(""), marked: false });
    segments.push({ text: chars.slice(start, end).join(""), marked: true });
    position = end;
  }
  if (position < chars.length) segments.push({ text: chars.slice(position).join(""), marked: false });
  return segments;
}
