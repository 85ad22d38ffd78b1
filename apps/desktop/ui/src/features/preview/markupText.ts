// Escaping shared by the sanitisers and the Markdown converter: every rebuilt text and
// attribute value goes through it, so no character of the input can open markup.

const ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

export const escapeMarkup = (text: string): string => text.replace(/[&<>"']/g, (character) => ESCAPES[character]);
