// The query text as the back end reads it: code points with their UTF-8 byte offsets, so that
// every position the grammar reports is a byte offset, never a UTF-16 index.

const WHITE_SPACE = new Set([
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0x85, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028,
  0x2029, 0x202f, 0x205f, 0x3000,
]);

/** Whether the character has the Unicode White_Space property (JavaScript's \s also takes U+FEFF). */
export const isWhiteSpace = (char: string): boolean => WHITE_SPACE.has(char.codePointAt(0) ?? -1);

function utf8Length(char: string): number {
  const code = char.codePointAt(0) ?? 0;
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

export interface CodeText {
  chars: string[];
  /** Byte offset of each character, and one more entry: the byte length of the whole text. */
  offsets: number[];
}

export function codeText(text: string): CodeText {
  const chars = Array.from(text);
  const offsets: number[] = [];
  let at = 0;
  for (const char of chars) {
    offsets.push(at);
    at += utf8Length(char);
  }
  offsets.push(at);
  return { chars, offsets };
}

/** The text without white space at both ends. */
export function trimBlanks(text: string): string {
  const chars = Array.from(text);
  let start = 0;
  let end = chars.length;
  while (start < end && isWhiteSpace(chars[start])) start += 1;
  while (end > start && isWhiteSpace(chars[end - 1])) end -= 1;
  return chars.slice(start, end).join("");
}

export const asciiLower = (text: string): string => text.replace(/[A-Z]/g, (c) => c.toLowerCase());

export const isAsciiLetter = (char: string): boolean => /^[A-Za-z]$/.test(char);
