// Up to four coloured dots for an item's tags, with every tag name as the tooltip.

const UNKNOWN_TAG_COLOUR = "#8e8e93";
const MAX_DOTS = 4;

export function TagDots({ tags, colours = {} }: { tags?: string[]; colours?: Record<string, string> }) {
  if (!tags?.length) return null;
  const names = tags.join(", ");
  return (
    <span role="img" aria-label={names} title={names} className="inline-flex shrink-0 items-center gap-0.5">
      {tags.slice(0, MAX_DOTS).map((tag) => (
        <span key={tag} className="size-2 rounded-full" style={{ background: colours[tag] ?? UNKNOWN_TAG_COLOUR }} />
      ))}
    </span>
  );
}
