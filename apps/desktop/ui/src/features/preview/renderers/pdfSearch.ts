// Finding a term in a PDF's page texts: non-overlapping occurrences, ignoring case.

export interface PdfMatches {
  count: number;
  /** The pages with at least one occurrence, 1-based, in order. */
  pages: number[];
}

function countOccurrences(text: string, term: string): number {
  if (!term) return 0;
  const haystack = text.toLowerCase();
  let count = 0;
  for (let at = haystack.indexOf(term); at !== -1; at = haystack.indexOf(term, at + term.length)) count += 1;
  return count;
}

/** The matches of a term (already trimmed and lower-cased) over the page texts, page 1 first. */
export function findInPages(pageTexts: readonly string[], term: string): PdfMatches {
  const pages: number[] = [];
  let count = 0;
  pageTexts.forEach((text, index) => {
    const found = countOccurrences(text, term);
    if (found > 0) pages.push(index + 1);
    count += found;
  });
  return { count, pages };
}
