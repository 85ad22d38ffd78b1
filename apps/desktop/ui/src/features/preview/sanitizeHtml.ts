// The page's own HTML sanitiser for the Markdown and HTML views: the parsed body is rebuilt
// element by element from an allowed set; raw markup never reaches the page.

import { escapeMarkup } from "./markupText";

const DROPPED = new Set([
  "script",
  "style",
  "iframe",
  "object",
  "embed",
  "svg",
  "math",
  "template",
  "noscript",
  "form",
  "textarea",
  "select",
  "button",
  "link",
  "meta",
  "base",
  "audio",
  "video",
  "canvas",
  "applet",
  "frame",
  "frameset",
]);

const ALLOWED = new Set(
  (
    "p div span br hr h1 h2 h3 h4 h5 h6 ul ol li strong b em i u s del ins blockquote pre code table thead tbody tfoot tr th td caption " +
    "a img figure figcaption dl dt dd sup sub kbd samp mark small section article header footer main aside nav details summary"
  ).split(" "),
);

const VOID = new Set(["br", "hr", "img"]);
const GLOBAL_ATTRIBUTES = new Set(["title", "lang", "dir", "role", "aria-label"]);
const ELEMENT_ATTRIBUTES: Record<string, string[]> = {
  a: ["href"],
  img: ["src", "alt", "width", "height"],
  td: ["colspan", "rowspan"],
  th: ["colspan", "rowspan", "scope"],
  ol: ["start", "type"],
  li: ["value"],
  details: ["open"],
};
const NEVER = new Set(["style", "srcset", "formaction"]);

const REFUSED_SCHEMES = ["javascript:", "data:", "file:", "vbscript:"];
const IMAGE_SOURCE = /^data:image\/(png|jpeg|gif|webp|bmp);base64,[A-Za-z0-9+/=\s]*$/i;
export const LINK_REL = "noopener noreferrer nofollow";

interface HtmlSanitizeOptions {
  /** Whether http, https and mailto links survive; otherwise only "#" links do. */
  allowExternalLinks: boolean;
}

/** The link address to keep, or null when it must go. */
function safeLinkAddress(value: string, allowExternalLinks: boolean): string | null {
  // Control characters and spaces are what browsers skip inside "java\tscript:".
  const address = [...value].filter((character) => character.charCodeAt(0) > 0x20 && character.charCodeAt(0) !== 0x7f).join("");
  const lowered = address.toLowerCase();
  if (!address || REFUSED_SCHEMES.some((scheme) => lowered.startsWith(scheme))) return null;
  if (address.startsWith("#")) return address;
  if (!allowExternalLinks) return null;
  return lowered.startsWith("mailto:") || /^https?:\/\/\S+$/i.test(address) ? address : null;
}

function writeAttributes(element: Element, name: string, options: HtmlSanitizeOptions): string {
  let text = "";
  let link = false;
  const own = ELEMENT_ATTRIBUTES[name] ?? [];
  for (const attribute of Array.from(element.attributes)) {
    const attributeName = attribute.name.toLowerCase();
    if (attributeName.startsWith("on") || NEVER.has(attributeName)) continue;
    if (!GLOBAL_ATTRIBUTES.has(attributeName) && !own.includes(attributeName)) continue;
    let value: string | null = attribute.value;
    if (name === "a" && attributeName === "href") {
      value = safeLinkAddress(value, options.allowExternalLinks);
      link = value !== null;
    } else if (name === "img" && attributeName === "src") {
      value = IMAGE_SOURCE.test(value.trim()) ? value.trim() : null;
    }
    if (value !== null) text += ` ${attributeName}="${escapeMarkup(value)}"`;
  }
  return link ? `${text} rel="${LINK_REL}"` : text;
}

function writeNode(node: Node, out: string[], options: HtmlSanitizeOptions): void {
  if (node.nodeType === Node.TEXT_NODE) {
    out.push(escapeMarkup(node.nodeValue ?? ""));
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const element = node as Element;
  const name = element.localName.toLowerCase();
  if (DROPPED.has(name)) return;
  if (!ALLOWED.has(name)) {
    element.childNodes.forEach((child) => writeNode(child, out, options));
    return;
  }
  out.push(`<${name}${writeAttributes(element, name, options)}>`);
  if (VOID.has(name)) return;
  element.childNodes.forEach((child) => writeNode(child, out, options));
  out.push(`</${name}>`);
}

/** The HTML body rebuilt from the allowed elements and attributes. */
export function sanitizeHtml(html: string, options: HtmlSanitizeOptions): string {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  const out: string[] = [];
  body.childNodes.forEach((child) => writeNode(child, out, options));
  return out.join("");
}
