// The tokens of a query text, in text order, each with the byte position of its first character.

import { asciiLower, codeText, isAsciiLetter, isWhiteSpace, type CodeText } from "./text";

export interface QueryError {
  message: string;
  /** Byte offset into the UTF-8 query text. */
  position: number;
}

export type TokenKind = "leftParen" | "rightParen" | "or" | "and" | "not" | "field" | "phrase" | "word";

export interface QueryToken {
  kind: TokenKind;
  position: number;
  /** Word or phrase text, or the field's value; escapes resolved. */
  text: string;
  /** Field name, ASCII-lower-cased. */
  name: string;
  quoted: boolean;
}

export class QueryFailure extends Error {
  constructor(readonly error: QueryError) {
    super(error.message);
  }
}

const fail = (message: string, position: number): never => {
  throw new QueryFailure({ message, position });
};

const token = (kind: TokenKind, position: number, text = "", name = "", quoted = false): QueryToken => ({ kind, position, text, name, quoted });

/** The index of the first colon when only ASCII letters (one or more) precede it; else -1. */
export function fieldColon(text: string): number {
  const colon = text.indexOf(":");
  if (colon <= 0) return -1;
  return Array.from(text.slice(0, colon)).every(isAsciiLetter) ? colon : -1;
}

const isNameChar = (char: string) => /^[A-Za-z0-9_]$/.test(char);

class Tokenizer {
  private index = 0;
  readonly tokens: QueryToken[] = [];

  constructor(private readonly text: CodeText) {}

  private at = (index: number) => this.text.offsets[index];
  private char = (index: number) => this.text.chars[index];
  private get size() {
    return this.text.chars.length;
  }

  private endsWord(index: number): boolean {
    if (index >= this.size) return true;
    const char = this.char(index);
    return char === "(" || char === ")" || isWhiteSpace(char);
  }

  /** Quoted text from the opening quote; leaves the index after the closing quote. */
  private readQuoted(open: number): string {
    let out = "";
    this.index = open + 1;
    while (this.index < this.size) {
      const char = this.char(this.index);
      if (char === '"') {
        this.index += 1;
        return out;
      }
      if (char === "\\") {
        if (this.index + 1 >= this.size) fail("Query ends with an incomplete escape.", this.at(this.index));
        const next = this.char(this.index + 1);
        out += next === "n" ? "\n" : next === "r" ? "\r" : next === "t" ? "\t" : next;
        this.index += 2;
        continue;
      }
      out += char;
      this.index += 1;
    }
    return fail("Unterminated quote in query.", this.at(open));
  }

  private readWord(start: number): QueryToken {
    const chars: string[] = [];
    const escaped: boolean[] = [];
    this.index = start;
    while (!this.endsWord(this.index)) {
      const char = this.char(this.index);
      if (char === "\\") {
        if (this.index + 1 >= this.size) fail("Query ends with an incomplete escape.", this.at(this.index));
        chars.push(this.char(this.index + 1));
        escaped.push(true);
        this.index += 2;
        continue;
      }
      const last = chars.length - 1;
      const quotedValueFollows =
        char === '"' && chars.length >= 2 && chars[last] === ":" && !escaped[last] && chars.indexOf(":") === last && chars.slice(0, last).every(isNameChar);
      if (quotedValueFollows) {
        const open = this.index;
        const value = this.readQuoted(open);
        if (!this.endsWord(this.index)) fail("Unexpected characters after quoted value.", this.at(open));
        return token("field", this.at(start), value, asciiLower(chars.slice(0, last).join("")), true);
      }
      chars.push(char);
      escaped.push(false);
      this.index += 1;
    }
    const word = chars.join("");
    const colon = chars.indexOf(":");
    if (colon !== -1 && !escaped[colon] && fieldColon(word) === word.indexOf(":")) {
      return token("field", this.at(start), chars.slice(colon + 1).join(""), asciiLower(chars.slice(0, colon).join("")));
    }
    if (!escaped[escaped.length - 1]) {
      const lowered = asciiLower(word);
      if (lowered === "or" || lowered === "and" || lowered === "not") return token(lowered, this.at(start));
    }
    return token("word", this.at(start), word);
  }

  run(): QueryToken[] {
    while (this.index < this.size) {
      const char = this.char(this.index);
      if (isWhiteSpace(char)) {
        this.index += 1;
        continue;
      }
      const start = this.index;
      if (char === "(" || char === ")") {
        this.tokens.push(token(char === "(" ? "leftParen" : "rightParen", this.at(start)));
        this.index += 1;
      } else if (char === '"') {
        const text = this.readQuoted(start);
        this.tokens.push(token("phrase", this.at(start), text));
      } else {
        this.tokens.push(this.readWord(start));
      }
    }
    return this.tokens;
  }
}

/** The tokens of the text; throws a QueryFailure. */
export const tokenizeQuery = (text: string): QueryToken[] => new Tokenizer(codeText(text)).run();
