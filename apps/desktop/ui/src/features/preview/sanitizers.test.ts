import { describe, expect, test } from "vitest";
import { markdownToHtml } from "./markdown";
import { htmlFrameDocument } from "./renderers/MarkupViews";
import { sanitizeHtml } from "./sanitizeHtml";
import { sanitizeSvg } from "./sanitizeSvg";

const SVG = 'xmlns="http://www.w3.org/2000/svg"';
const wrap = (inner: string, attributes = "") => `<svg ${SVG}${attributes}>${inner}</svg>`;
const out = (inner: string, attributes = "") => `<svg ${SVG}${attributes}>${inner}</svg>`;

describe("the SVG sanitiser", () => {
  test.each<[string, string, string | null]>([
    ["not well-formed XML", "<svg><g></svg>", null],
    ["a root that is not svg", '<html xmlns="http://www.w3.org/1999/xhtml"><body/></html>', null],
    ["empty markup", "", null],
    ["too long markup", wrap(" ".repeat(2_097_152)), null],
    ["a lone script", wrap("<script>alert(1)</script>"), out("")],
    ["names matched in lower case, written in SVG spelling", '<SVG xmlns="http://www.w3.org/2000/svg" viewbox="0 0 10 10"/>', out("", ' viewBox="0 0 10 10"')],
    ["the viewBox kept", wrap("", ' viewBox="0 0 10 10"'), out("", ' viewBox="0 0 10 10"')],
    ["an outside href dropped", wrap('<use href="https://evil.example/x.svg#a"/>'), out("<use></use>")],
    ["a fragment href kept", wrap('<use href="#shape"/>'), out('<use href="#shape"></use>')],
    [
      "xlink:href declares its namespace",
      wrap('<use xlink:href="#a"/>', ' xmlns:xlink="http://www.w3.org/1999/xlink"'),
      out('<use xlink:href="#a"></use>', ' xmlns:xlink="http://www.w3.org/1999/xlink"'),
    ],
    ["event attributes and style dropped", wrap('<rect onclick="x()" OnLoad="y()" style="fill:red" width="4"/>'), out('<rect width="4"></rect>')],
    ["a javascript: value dropped", wrap('<rect fill="JavaScript:alert(1)" x="1"/>'), out('<rect x="1"></rect>')],
    [
      "url() to the outside dropped, to a fragment kept",
      wrap('<rect fill="url(http://x/y)" stroke="url(\'#g\')"/>'),
      out('<rect stroke="url(&#39;#g&#39;)"></rect>'),
    ],
    [
      "nested style and foreignObject dropped with content",
      wrap("<g><style>@import url(x)</style><foreignObject><p>hi</p></foreignObject>ok</g>"),
      out("<g>ok</g>"),
    ],
    ["unknown elements unwrapped", wrap('<a href="#x"><circle r="2"/></a>'), out('<circle r="2"></circle>')],
    [
      "case-sensitive names written",
      wrap('<lineargradient id="g" gradientunits="userSpaceOnUse"/>'),
      out('<linearGradient id="g" gradientUnits="userSpaceOnUse"></linearGradient>'),
    ],
    ["text escaped", wrap('<text>a &lt;b&gt; &amp; "q"</text>'), out("<text>a &lt;b&gt; &amp; &quot;q&quot;</text>")],
    ["animation dropped", wrap('<rect><set attributeName="fill" to="red"/><animate/></rect>'), out("<rect></rect>")],
  ])("%s", (_, input, expected) => {
    expect(sanitizeSvg(input)).toBe(expected);
  });

  test("its output parses again as well-formed SVG", () => {
    const result = sanitizeSvg(wrap('<defs><linearGradient id="a"/></defs><use xlink:href="#a"/>', ' xmlns:xlink="http://www.w3.org/1999/xlink"'))!;
    const reparsed = new DOMParser().parseFromString(result, "image/svg+xml");
    expect(reparsed.getElementsByTagName("parsererror")).toHaveLength(0);
    expect(reparsed.documentElement.localName).toBe("svg");
  });
});

describe("the HTML sanitiser", () => {
  const external = { allowExternalLinks: true };
  const internal = { allowExternalLinks: false };
  const REL = 'rel="noopener noreferrer nofollow"';
  test.each<[string, string, boolean, string]>([
    ["scripts and their content", "<p>a<script>alert(1)</script>b</p>", true, "<p>ab</p>"],
    ["event attributes", '<p onclick="x()" title="t">a</p>', true, '<p title="t">a</p>'],
    ["style and nested style", '<div style="color:red"><style>p{}</style>x</div>', true, "<div>x</div>"],
    ["a javascript: link keeps its text", '<a href="java\tscript:alert(1)">go</a>', true, "<a>go</a>"],
    ["a data: link", '<a href="data:text/html,x">go</a>', true, "<a>go</a>"],
    ["an https link with external links", '<a href="https://example.com/a">go</a>', true, `<a href="https://example.com/a" ${REL}>go</a>`],
    ["an https link without them", '<a href="https://example.com/a">go</a>', false, "<a>go</a>"],
    ["a fragment link always", '<a href="#top">up</a>', false, `<a href="#top" ${REL}>up</a>`],
    ["a mailto link", '<a href="mailto:a@b.c">m</a>', true, `<a href="mailto:a@b.c" ${REL}>m</a>`],
    ["a remote image source", '<img src="https://example.com/x.png" alt="x">', false, '<img alt="x">'],
    ["a data PNG image", '<img src="data:image/png;base64,iVBORw0KGgo=">', false, '<img src="data:image/png;base64,iVBORw0KGgo=">'],
    ["a data SVG image", '<img src="data:image/svg+xml;base64,PHN2Zz4=">', false, "<img>"],
    ["svg inside HTML", "<p><svg><script>alert(1)</script></svg>t</p>", true, "<p>t</p>"],
    ["forms and buttons", "<form><button>b</button><textarea>t</textarea></form>ok", true, "ok"],
    ["unknown elements unwrapped", "<custom-tag><b>bold</b></custom-tag>", true, "<b>bold</b>"],
    ["comments vanish, text escaped", "<!-- c -->a &lt; b", true, "a &lt; b"],
    ["void elements without end tag", "a<br>b<hr>", true, "a<br>b<hr>"],
    ["per-element attributes", '<td colspan="2" href="#x">c</td>', true, "c"],
    ["srcset and formaction", '<img srcset="x 1x" alt="a">', true, '<img alt="a">'],
  ])("%s", (_, input, allowExternal, expected) => {
    expect(sanitizeHtml(input, allowExternal ? external : internal)).toBe(expected);
  });

  test("the HTML frame carries the policy and the sanitised body only", () => {
    const frame = htmlFrameDocument("page.html", '<img src="https://tracker.example/p.gif"><script>alert(1)</script><p>hello</p>');
    expect(frame).toContain(`content="default-src 'none'; script-src 'none';`);
    expect(frame).toContain("<body><img><p>hello</p></body>");
    expect(frame).not.toContain("tracker");
  });
});

describe("the Markdown converter", () => {
  const md = (source: string) => sanitizeHtml(markdownToHtml(source), { allowExternalLinks: true });
  const REL = 'rel="noopener noreferrer nofollow"';
  test.each<[string, string, string]>([
    ["headings", "# One\n###### Six", "<h1>One</h1><h6>Six</h6>"],
    ["a paragraph joined by spaces", "a\r\nb\rc\n\nd", "<p>a b c</p><p>d</p>"],
    ["a rule", "- - -", "<hr>"],
    ["a quotation", "> a\n> b", "<blockquote><p>a</p><p>b</p></blockquote>"],
    ["lists", "- a\n* b\n1. c\n2) d", "<ul><li>a</li><li>b</li></ul><ol><li>c</li><li>d</li></ol>"],
    ["a fenced block escaped", "```\n<b>x</b>\n```\nafter", "<pre><code>&lt;b&gt;x&lt;/b&gt;</code></pre><p>after</p>"],
    ["an unclosed fence runs to the end", "~~~\ncode", "<pre><code>code</code></pre>"],
    ["inline styles", "**b** __s__ *e* _i_ ~~d~~ `c*d*`", "<p><strong>b</strong> <strong>s</strong> <em>e</em> <em>i</em> <del>d</del> <code>c*d*</code></p>"],
    ["an image becomes a placeholder", "![](x.png) ![cat](c.png)", "<p><span>[Image: untitled]</span> <span>[Image: cat]</span></p>"],
    ["an https link", "[site](https://example.com)", `<p><a href="https://example.com" ${REL}>site</a></p>`],
    ["a javascript: link loses its address", "[click](javascript:alert(1))", "<p><a>click</a>)</p>"],
    ["raw HTML is text", "<script>alert(1)</script>", "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"],
    ["snake_case stays plain", "a_b_c", "<p>a_b_c</p>"],
  ])("%s", (_, source, expected) => {
    expect(md(source)).toBe(expected);
  });
});
