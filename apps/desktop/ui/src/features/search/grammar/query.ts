// The query language of the search box, smart folders and the gallery, parsed as the back end
// parses it: the same trees, the same messages at the same byte positions. The box checks a
// query with it before anything is sent.

import { parseFilter, type DateFilter, type SizeFilter } from "./filters";
import { fieldColon, QueryFailure, tokenizeQuery, type QueryError, type QueryToken } from "./tokens";
import { asciiLower } from "./text";

type TextKind = "term" | "phrase" | "name" | "tag" | "folder" | "path" | "content" | "comment";

export type QueryNode =
  | { kind: TextKind; text: string }
  | { kind: "kind" | "ext"; items: string[] }
  | { kind: "size"; size: SizeFilter }
  | { kind: "modified" | "created"; date: DateFilter }
  | { kind: "hidden" | "system"; flag: boolean }
  | { kind: "and" | "or" | "not"; children: QueryNode[] };

/** Deeper parentheses or negations are refused, as the back end refuses them. */
export const MAX_QUERY_NESTING = 256;

const fail = (message: string, position: number): never => {
  throw new QueryFailure({ message, position });
};

const TERM_STARTS = new Set(["leftParen", "not", "field", "phrase", "word"]);

const joined = (kind: "and" | "or", operands: QueryNode[]): QueryNode => (operands.length === 1 ? operands[0] : { kind, children: operands });

class Parser {
  private pos = 0;
  private depth = 0;

  constructor(
    private readonly tokens: QueryToken[],
    private readonly matchAny: boolean,
  ) {}

  parseQuery(): QueryNode {
    const node = this.orExpression();
    if (this.pos < this.tokens.length) fail("Unexpected closing parenthesis.", this.tokens[this.pos].position);
    return node;
  }

  private peek = (): QueryToken | undefined => this.tokens[this.pos];
  private nextStartsTerm = () => TERM_STARTS.has(this.peek()?.kind ?? "");

  private orExpression(): QueryNode {
    const operands = [this.andExpression()];
    for (;;) {
      const token = this.peek();
      if (token?.kind === "or") {
        this.pos += 1;
        if (!this.nextStartsTerm()) fail("OR needs a term after it.", token.position);
      } else if (!(this.matchAny && this.nextStartsTerm())) break;
      operands.push(this.andExpression());
    }
    return joined("or", operands);
  }

  private andExpression(): QueryNode {
    const operands = [this.unary()];
    for (;;) {
      const token = this.peek();
      if (token?.kind === "and") {
        this.pos += 1;
        if (!this.nextStartsTerm()) fail("AND needs a term after it.", token.position);
      } else if (this.matchAny || !this.nextStartsTerm()) break;
      operands.push(this.unary());
    }
    return joined("and", operands);
  }

  private nested(at: number, body: () => QueryNode): QueryNode {
    this.depth += 1;
    if (this.depth > MAX_QUERY_NESTING) fail("Query is nested too deeply.", at);
    const node = body();
    this.depth -= 1;
    return node;
  }

  private filterAt(name: string, value: string, quoted: boolean, at: number): QueryNode {
    const filter = parseFilter(name, value, quoted);
    return typeof filter === "string" ? fail(filter, at) : filter;
  }

  private unary(): QueryNode {
    const token = this.peek();
    if (token?.kind === "not") {
      this.pos += 1;
      const next = this.peek();
      if (!next || next.kind === "rightParen") fail("NOT needs a term after it.", token.position);
      return this.nested(token.position, () => ({ kind: "not", children: [this.unary()] }));
    }
    if (token?.kind === "word" && token.text.length > 1 && token.text.startsWith("-")) {
      const rest = token.text.slice(1);
      this.pos += 1;
      return this.nested(token.position, () => {
        const colon = fieldColon(rest);
        const operand: QueryNode =
          colon === -1 ? { kind: "term", text: rest } : this.filterAt(asciiLower(rest.slice(0, colon)), rest.slice(colon + 1), false, token.position);
        return { kind: "not", children: [operand] };
      });
    }
    return this.primary();
  }

  private primary(): QueryNode {
    const token = this.peek();
    if (!token) return fail("Expected a search term.", 0);
    this.pos += 1;
    switch (token.kind) {
      case "leftParen":
        if (this.peek()?.kind === "rightParen") fail("Empty parentheses in query.", token.position);
        return this.nested(token.position, () => {
          const inner = this.orExpression();
          if (this.peek()?.kind !== "rightParen") fail("Missing closing parenthesis.", token.position);
          this.pos += 1;
          return inner;
        });
      case "rightParen":
        return fail("Unexpected closing parenthesis.", token.position);
      case "or":
      case "and":
        return fail("Operator needs a term before it.", token.position);
      case "phrase":
        if (!token.text) fail("Empty phrase in query.", token.position);
        return { kind: "phrase", text: token.text };
      case "word":
        return { kind: "term", text: token.text };
      case "field":
        return this.filterAt(token.name, token.text, token.quoted, token.position);
      default:
        return fail("Expected a search term.", 0);
    }
  }
}

type ParseResult = { ok: true; node: QueryNode | null } | { ok: false; error: QueryError };

/** The tree of the query (null when it holds no token), or its error. */
export function parseSearchQuery(text: string, matchAny: boolean): ParseResult {
  try {
    const tokens = tokenizeQuery(text);
    return { ok: true, node: tokens.length ? new Parser(tokens, matchAny).parseQuery() : null };
  } catch (error) {
    if (error instanceof QueryFailure) return { ok: false, error: error.error };
    throw error;
  }
}

/** The parser's message for a query that fails, or null when it is valid. */
export function queryProblem(text: string, matchMode: string): string | null {
  const result = parseSearchQuery(text, matchMode === "any");
  return result.ok ? null : result.error.message;
}
