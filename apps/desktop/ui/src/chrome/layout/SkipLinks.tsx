// Two links at the top left, out of view until they take the keyboard focus, that move the
// focus to the sidebar or to the main content.

import { translate } from "../../i18n/translate";

function skipTo(id: string): void {
  const target = document.getElementById(id);
  if (!target) return;
  if (target.tabIndex < 0 && !target.hasAttribute("tabindex")) target.tabIndex = -1;
  target.focus({ preventScroll: true });
  target.scrollIntoView({ block: "nearest" });
}

const link =
  "fixed top-1 left-1 z-(--z-tooltip) -translate-y-[200%] rounded-md bg-accent px-3 py-1.5 text-md font-medium text-on-accent focus-visible:translate-y-0";

export function SkipLinks() {
  return (
    <>
      <button type="button" className={link} onClick={() => skipTo("sidebar")}>
        {translate("shell.skipToSidebar")}
      </button>
      <button type="button" className={link} onClick={() => skipTo("main-content")}>
        {translate("shell.skipToContent")}
      </button>
    </>
  );
}
