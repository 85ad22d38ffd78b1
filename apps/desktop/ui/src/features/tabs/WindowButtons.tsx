// The three window buttons at the right end of the title bar, acting through the host's window
// calls. The maximised flag is read when the bar appears and after every resize.

import { useEffect, useState } from "react";
import { windowControls } from "../../bridge/windowControls";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { cn } from "../../ui/cn";
import { Tooltip } from "../../ui/Tooltip";

type Glyph = "minimize" | "maximize" | "restore" | "close";

// Drawn here rather than in the icon set: they belong to the frame, not to the content.
const GLYPHS: Record<Glyph, string[]> = {
  minimize: ["M3 8.5h10"],
  maximize: ["M3.5 3.5h9v9h-9z"],
  restore: ["M3.5 5.5h7v7h-7z", "M5.5 5.5v-2h7v7h-2"],
  close: ["M4 4l8 8", "M12 4l-8 8"],
};

function FrameGlyph({ glyph }: { glyph: Glyph }) {
  return (
    <svg width="14" height="14" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth={1.2} aria-hidden="true" focusable="false">
      {GLYPHS[glyph].map((d) => (
        <path key={d} d={d} />
      ))}
    </svg>
  );
}

export function toggleMaximize(): void {
  windowControls.toggleMaximize().catch((error) => console.warn("toggleMaximize failed", error));
}

function useMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let live = true;
    // A failed query keeps the flag as it was.
    const read = () =>
      void windowControls
        .isMaximized()
        .then((value) => live && setMaximized(value))
        .catch(() => undefined);
    read();
    window.addEventListener("resize", read);
    return () => {
      live = false;
      window.removeEventListener("resize", read);
    };
  }, []);
  return maximized;
}

function FrameButton({ glyph, label, onClick, danger }: { glyph: Glyph; label: string; onClick: () => void; danger?: boolean }) {
  return (
    <Tooltip text={label}>
      <button
        type="button"
        aria-label={label}
        onClick={onClick}
        className={cn(
          "flex h-full w-11 items-center justify-center text-secondary outline-none transition-colors focus-visible:bg-hover",
          danger ? "hover:bg-[#c42b1c] hover:text-white" : "hover:bg-hover hover:text-primary",
        )}
      >
        <FrameGlyph glyph={glyph} />
      </button>
    </Tooltip>
  );
}

export function WindowButtons() {
  const maximized = useMaximized();
  return (
    <div className="no-drag flex h-full shrink-0 items-stretch">
      <FrameButton
        glyph="minimize"
        label={translate("window.minimize")}
        onClick={() => windowControls.minimize().catch((error) => console.warn("minimize failed", error))}
      />
      <FrameButton glyph={maximized ? "restore" : "maximize"} label={translate(maximized ? "window.restore" : "window.maximize")} onClick={toggleMaximize} />
      <FrameButton glyph="close" label={translate("window.closeWindow")} onClick={() => void useBrowserStore.getState().closeWindow()} danger />
    </div>
  );
}
