// Puts every tooltip away when the user acts: a press or a key anywhere, the wheel (the page moves
// under a still pointer), or a menu or dialog appearing, so that no tooltip stays painted over what
// the action brought up.

type Dismiss = () => void;

const tooltips = new Set<Dismiss>();

// What a portal may bring up over the page; a tooltip's own portal is not one of them.
const LAYERS = '[role="menu"], [role="dialog"], [role="alertdialog"], [role="listbox"]';

/** Adds a tooltip's way of putting itself away; the answer removes it again. */
export function registerTooltip(dismiss: Dismiss): () => void {
  tooltips.add(dismiss);
  return () => void tooltips.delete(dismiss);
}

function dismissTooltips(): void {
  for (const dismiss of tooltips) dismiss();
}

/** A portal added at the end of the body is searched whole; elsewhere only the added element itself is looked at, which keeps long listings cheap. */
const bringsUpLayer = (record: MutationRecord) =>
  [...record.addedNodes].some(
    (node) => node instanceof Element && (node.matches(LAYERS) || (record.target === node.ownerDocument.body && node.querySelector(LAYERS) !== null)),
  );

/** Watches `document` for the user's actions; the answer stops watching. */
export function watchTooltipDismissal(document: Document): () => void {
  const capture = { capture: true, passive: true } as const;
  const events = ["pointerdown", "keydown", "wheel"] as const;
  for (const name of events) document.addEventListener(name, dismissTooltips, capture);
  // Menus and dialogs are mostly drawn in portals at the end of the body; popovers in place.
  const layers = new MutationObserver((records) => {
    if (records.some(bringsUpLayer)) dismissTooltips();
  });
  layers.observe(document.body, { childList: true, subtree: true });
  return () => {
    for (const name of events) document.removeEventListener(name, dismissTooltips, capture);
    layers.disconnect();
  };
}
