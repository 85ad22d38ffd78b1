// Markdown to HTML, line by line, for the Markdown view; its output still goes through the
// HTML sanitiser, which alone decides what reaches the page.

import { escapeMarkup } from "./markupText";
import { LINK_REL } from "./sanitizeHtml";

const FENCE = /^(```|~~~)/;
const HEADING = /^(#{1,6}) (.*)$/;
const RULE = /^ *([-*_])( *\1){2,} *$/;
const QUOTE = /^>/;
const BULLET = /^[-*+] /;
const NUMBERED = /^\d+[.)] /;

const startsBlock = (line: string) => FENCE.test(line) || HEADING.test(line) || RULE.test(line) || QUOTE.test(line) || BULLET.test(line) || NUMBERED.test(line);

// Code spans stand aside under private-use marks while the other rules run, so that their text stays literal.
/** Inline formatting of one escaped run of text; code spans are kept out of the other rules. */
function inlineMarkdown(text: string): string {
  const codes: string[] = [];
  let html = escapeMarkup(text).replace(/`([^`]+)`/g, (_, code: string) => {
    codes.push(`<code>${code}</code>`);
    return `\u{e000}${codes.length - 1}\u{e001}`;
  });
  html = html
    .replace(/!\[([^\]]*)\]\(([^)]*)\)/g, (_, alt: string) => `<span>[Image: ${alt || "untitled"}]</span>`)
    .replace(/\[([^\]]+)\]\(([^)\s]*)\)/g, (_, label: string, address: string) => `<a href="${address}" rel="${LINK_REL}">${label}</a>`)
    .replace(/\*\*([^*]+)\*\*/g, "<strong>$1</strong>")
    .replace(/__([^_]+)__/g, "<strong>$1</strong>")
    .replace(/\*([^*\s][^*]*)\*/g, "<em>$1</em>")
    .replace(/(^|[^A-Za-z0-9_])_([^_\s][^_]*)_(?![A-Za-z0-9_])/g, "$1<em>$2</em>")
    .replace(/~~([^~]+)~~/g, "<del>$1</del>");
  return html.replace(/\u{e000}(\d+)\u{e001}/gu, (whole: string, index: string) => codes[Number(index)] ?? whole);
}

function listBlock(lines: string[], start: number, pattern: RegExp, tag: "ul" | "ol"): [string, number] {
  const items: string[] = [];
  let index = start;
  while (index < lines.length && pattern.test(lines[index])) {
    items.push(`<li>${inlineMarkdown(lines[index].replace(pattern, ""))}</li>`);
    index += 1;
  }
  return [`<${tag}>${items.join("")}</${tag}>`, index];
}

export function markdownToHtml(source: string): string {
  const lines = source.replace(/\r\n?/g, "\n").split("\n");
  const blocks: string[] = [];
  let index = 0;
  while (index < lines.length) {
    const line = lines[index];
    const fence = FENCE.exec(line);
    if (fence) {
      const code: string[] = [];
      index += 1;
      while (index < lines.length && !lines[index].startsWith(fence[1])) code.push(lines[index++]);
      index += 1;
      blocks.push(`<pre><code>${escapeMarkup(code.join("\n"))}</code></pre>`);
      continue;
    }
    if (!line.trim()) {
      index += 1;
      continue;
    }
    const heading = HEADING.exec(line);
    if (heading) {
      blocks.push(`<h${heading[1].length}>${inlineMarkdown(heading[2])}</h${heading[1].length}>`);
      index += 1;
    } else if (RULE.test(line)) {
      blocks.push("<hr>");
      index += 1;
    } else if (QUOTE.test(line)) {
      const paragraphs: string[] = [];
      while (index < lines.length && QUOTE.test(lines[index])) paragraphs.push(`<p>${inlineMarkdown(lines[index++].replace(/^> ?/, ""))}</p>`);
      blocks.push(`<blockquote>${paragraphs.join("")}</blockquote>`);
    } else if (BULLET.test(line) || NUMBERED.test(line)) {
      const [html, next] = BULLET.test(line) ? listBlock(lines, index, BULLET, "ul") : listBlock(lines, index, NUMBERED, "ol");
      blocks.push(html);
      index = next;
    } else {
      const joined: string[] = [];
      while (index < lines.length && lines[index].trim() && !startsBlock(lines[index])) joined.push(lines[index++]);
      blocks.push(`<p>${inlineMarkdown(joined.join(" "))}</p>`);
    }
  }
  return blocks.join("");
}
