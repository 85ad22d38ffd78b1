// The page's own SVG sanitiser: the parsed tree is rebuilt element by element from an allowed
// set, so scripts, outside references and event attributes never reach the image.

import { escapeMarkup } from "./markupText";

const MAX_MARKUP_LENGTH = 2_097_152;
const SVG_NAMESPACE = "http://www.w3.org/2000/svg";
const XLINK_NAMESPACE = "http://www.w3.org/1999/xlink";

const DROPPED = new Set([
  "script",
  "foreignobject",
  "style",
  "iframe",
  "object",
  "embed",
  "audio",
  "video",
  "image",
  "animate",
  "animatemotion",
  "animatetransform",
  "set",
]);

/** The allowed elements and attributes, by lower-case name, with the spelling SVG requires. */
const spellings = (names: string[]) => new Map(names.map((name) => [name.toLowerCase(), name]));

const ELEMENTS = spellings([
  "svg",
  "g",
  "defs",
  "title",
  "desc",
  "path",
  "rect",
  "circle",
  "ellipse",
  "line",
  "polyline",
  "polygon",
  "text",
  "tspan",
  "linearGradient",
  "radialGradient",
  "stop",
  "clipPath",
  "mask",
  "pattern",
  "symbol",
  "use",
  "marker",
]);

const ATTRIBUTES = spellings([
  "id",
  "class",
  "width",
  "height",
  "viewBox",
  "preserveAspectRatio",
  "version",
  "x",
  "y",
  "x1",
  "y1",
  "x2",
  "y2",
  "cx",
  "cy",
  "r",
  "rx",
  "ry",
  "d",
  "points",
  "dx",
  "dy",
  "fill",
  "fill-opacity",
  "fill-rule",
  "stroke",
  "stroke-width",
  "stroke-opacity",
  "stroke-linecap",
  "stroke-linejoin",
  "stroke-dasharray",
  "opacity",
  "transform",
  "text-anchor",
  "font-family",
  "font-size",
  "font-weight",
  "font-style",
  "offset",
  "stop-color",
  "stop-opacity",
  "gradientUnits",
  "gradientTransform",
  "patternUnits",
  "clip-path",
  "mask",
  "href",
  "xlink:href",
  "role",
  "aria-label",
]);

const FRAGMENT_REFERENCE = /^#[A-Za-z0-9_.:-]+$/;
const FORBIDDEN_VALUE_PARTS = ["javascript:", "vbscript:", "data:", "file:", "http:", "https:", "//", "@import", "expression("];

function valuePasses(name: string, value: string): boolean {
  if (name === "href" || name === "xlink:href") return FRAGMENT_REFERENCE.test(value.trim());
  const lowered = value.toLowerCase();
  if (FORBIDDEN_VALUE_PARTS.some((part) => lowered.includes(part))) return false;
  for (const match of lowered.matchAll(/url\(([^)]*)\)/g)) {
    if (!match[1].replace(/["']/g, "").trim().startsWith("#")) return false;
  }
  return true;
}

function attributeName(attribute: Attr): string {
  return attribute.namespaceURI === XLINK_NAMESPACE ? `xlink:${attribute.localName}` : attribute.name;
}

interface Writer {
  out: string[];
  usesXlink: boolean;
}

function writeAttributes(element: Element, writer: Writer): string {
  let text = "";
  for (const attribute of Array.from(element.attributes)) {
    const lowered = attributeName(attribute).toLowerCase();
    if (lowered.startsWith("on") || lowered === "style") continue;
    const spelled = ATTRIBUTES.get(lowered);
    if (!spelled || !valuePasses(lowered, attribute.value)) continue;
    if (spelled === "xlink:href") writer.usesXlink = true;
    text += ` ${spelled}="${escapeMarkup(attribute.value)}"`;
  }
  return text;
}

function writeNode(node: Node, writer: Writer): void {
  if (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE) {
    writer.out.push(escapeMarkup(node.nodeValue ?? ""));
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const element = node as Element;
  const lowered = element.localName.toLowerCase();
  if (DROPPED.has(lowered)) return;
  const spelled = ELEMENTS.get(lowered);
  if (!spelled) {
    element.childNodes.forEach((child) => writeNode(child, writer));
    return;
  }
  writer.out.push(`<${spelled}${writeAttributes(element, writer)}>`);
  element.childNodes.forEach((child) => writeNode(child, writer));
  writer.out.push(`</${spelled}>`);
}

/** The markup rebuilt from the allowed set, or null when it is empty, too long, not XML or not an SVG. */
export function sanitizeSvg(markup: string): string | null {
  if (!markup || markup.length > MAX_MARKUP_LENGTH) return null;
  const parsed = new DOMParser().parseFromString(markup, "image/svg+xml");
  const root = parsed.documentElement;
  if (!root || parsed.getElementsByTagName("parsererror").length > 0 || root.localName.toLowerCase() !== "svg") return null;
  const writer: Writer = { out: [], usesXlink: false };
  const attributes = writeAttributes(root, writer);
  root.childNodes.forEach((child) => writeNode(child, writer));
  // A surviving xlink:href needs its namespace declared, or the result is not well-formed XML.
  const xlink = writer.usesXlink ? ` xmlns:xlink="${XLINK_NAMESPACE}"` : "";
  return `<svg xmlns="${SVG_NAMESPACE}"${xlink}${attributes}>${writer.out.join("")}</svg>`;
}

/** The sanitised markup as an image address. */
export const svgImageAddress = (markup: string): string => `data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`;
