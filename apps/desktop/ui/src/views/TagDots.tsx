// Up to four coloured dots for an item's tags, with every tag name as the tooltip. Items name
// their tags; the colours are the tag list's, grey for a name the list does not hold.

import { useTagsStore } from "../stores/tagsStore";

const UNKNOWN_TAG_COLOUR = "#8e8e93";
const MAX_DOTS = 4;

export function TagDots({ tags }: { tags?: string[] }) {
  const known = useTagsStore((state) => state.tags);
  if (!tags?.length) return null;
  const colourOf = (name: string) => known.find((tag) => tag.name === name)?.color ?? UNKNOWN_TAG_COLOUR;
  const names = tags.join(", ");
  return (
    <span role="img" aria-label={names} title={names} className="inline-flex shrink-0 items-center gap-0.5">
      {tags.slice(0, MAX_DOTS).map((tag) => (
        <span key={tag} className="size-2 rounded-full" style={{ background: colourOf(tag) }} />
      ))}
    </span>
  );
}
