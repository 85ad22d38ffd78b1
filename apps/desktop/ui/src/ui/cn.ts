// One way to join class lists: conditional parts drop out, and of two conflicting utilities the
// later one wins, so a caller's class always overrides the primitive's own.

import { extendTailwindMerge, type ClassNameValue } from "tailwind-merge";

// The type scale has a step that the default one lacks; without it `text-md` would be taken
// for a colour and drop the text colour next to it.
const merge = extendTailwindMerge({ extend: { theme: { text: ["md"] } } });

export function cn(...classes: ClassNameValue[]): string {
  return merge(classes);
}
