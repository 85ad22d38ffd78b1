// The query as the results view shows it: the terms behind the filter chips, cutting one out
// again, and the token the "Add filter" builder appends.

import { isWhiteSpace } from "./grammar/text";

interface QueryTerm {
  raw: string;
  /** Character span of the term in the query, for cutting it out. */
  start: number;
  end: number;
  field: string | null;
  value: string;
  negated: boolean;
}

const OPERATOR_WORDS = new Set(["AND", "OR", "NOT"]);

/** The raw pieces of the query with their spans: blanks split them outside quotes and parentheses. */
function pieces(query: string): { raw: string; start: number; end: number }[] {
  const found: { raw: string; start: number; end: number }[] = [];
  let index = 0;
  while (index < query.length) {
    while (index < query.length && isWhiteSpace(query[index])) index += 1;
    if (index >= query.length) break;
    const start = index;
    let depth = 0;
    while (index < query.length && (depth > 0 || !isWhiteSpace(query[index]))) {
      const char = query[index];
      if (char === '"') {
        // The quoted part, escapes included; an unterminated quote is one character.
        let close = index + 1;
        while (close < query.length && query[close] !== '"') close += query[close] === "\\" ? 2 : 1;
        index = close < query.length ? close + 1 : index + 1;
        continue;
      }
      if (char === "(") depth += 1;
      else if (char === ")") depth = Math.max(0, depth - 1);
      index += 1;
    }
    found.push({ raw: query.slice(start, index), start, end: index });
  }
  return found;
}

const unquoted = (value: string) => (value.length >= 2 && value.startsWith('"') && value.endsWith('"') ? value.slice(1, -1) : value);

/** The terms of a query, in order; operator words and bare parentheses are no terms. */
export function queryTerms(query: string): QueryTerm[] {
  const list = pieces(query);
  const terms: QueryTerm[] = [];
  for (let index = 0; index < list.length; index += 1) {
    const { start } = list[index];
    let { raw, end } = list[index];
    let negated = false;
    if (raw === "NOT" && index + 1 < list.length && !OPERATOR_WORDS.has(list[index + 1].raw)) {
      index += 1;
      end = list[index].end;
      raw = query.slice(start, end);
      negated = true;
    } else if (OPERATOR_WORDS.has(raw) || /^[()]+$/.test(raw)) continue;
    const body = negated ? raw.slice(4).trimStart() : raw.length > 1 && raw.startsWith("-") ? raw.slice(1) : raw;
    negated ||= raw.length > 1 && raw.startsWith("-");
    const field = /^([A-Za-z]+):(.*)$/s.exec(body);
    terms.push({ raw, start, end, field: field ? field[1].toLowerCase() : null, value: unquoted(field ? field[2] : body), negated });
  }
  return terms;
}

/** The query without the term: blanks left behind become one. */
export function withoutTerm(query: string, term: QueryTerm): string {
  return (query.slice(0, term.start) + query.slice(term.end)).replace(/\s{2,}/g, " ").trim();
}

export const FILTER_FIELDS = ["term", "kind", "ext", "tag", "size", "modified", "created", "name", "content", "comment", "folder", "path"] as const;
export type FilterField = (typeof FILTER_FIELDS)[number];

/** The value as the grammar reads it: quoted, with \ and " escaped, when it holds a blank or a parenthesis. */
export function filterToken(field: string, rawValue: string): string {
  const value = rawValue.trim();
  const written = !value || /[\s()]/.test(value) ? `"${value.replace(/[\\"]/g, (c) => `\\${c}`)}"` : value;
  return field === "term" ? written : `${field}:${written}`;
}

/** The query with the token appended after one blank. */
export const withToken = (query: string, token: string): string => (query.trim() ? `${query.trim()} ${token}` : token);

const HIGHLIGHTED_FIELDS = new Set([null, "name", "content", "comment", "term"]);

/** What the grid marks: the answer's terms, else the query's free words and text filters. */
export function highlightTerms(answerTerms: string[], query: string): string[] {
  if (answerTerms.length) return answerTerms;
  return queryTerms(query)
    .filter((term) => !term.negated && HIGHLIGHTED_FIELDS.has(term.field))
    .map((term) => term.value)
    .filter(Boolean);
}
