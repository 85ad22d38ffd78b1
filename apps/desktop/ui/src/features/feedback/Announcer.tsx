// Spoken feedback for screen readers: one polite and one assertive live region. Only one of
// them holds text at a time.

import { createContext, useCallback, useContext, useEffect, useState, type ReactNode } from "react";

export type Politeness = "polite" | "assertive";
type Announce = (text: string, politeness?: Politeness) => void;

const AnnouncerContext = createContext<Announce>(() => undefined);
// The one live region the mounted provider owns; it clears this when it unmounts.
let mountedAnnounce: Announce | undefined;

/** Forwards to the mounted announcer; does nothing before one is mounted. */
export function announce(text: string, politeness: Politeness = "polite"): void {
  mountedAnnounce?.(text, politeness);
}

export function useAnnounce(): Announce {
  return useContext(AnnouncerContext);
}

const visuallyHidden = "absolute w-px h-px -m-px overflow-hidden whitespace-nowrap border-0 p-0 [clip:rect(0,0,0,0)]";

export function AnnouncerProvider({ children }: { children: ReactNode }) {
  const [polite, setPolite] = useState("");
  const [assertive, setAssertive] = useState("");

  const speak = useCallback<Announce>((text, politeness = "polite") => {
    if (!text) return;
    if (politeness === "assertive") {
      setAssertive(text);
      setPolite("");
    } else {
      setPolite(text);
      setAssertive("");
    }
  }, []);

  useEffect(() => {
    mountedAnnounce = speak;
    return () => {
      if (mountedAnnounce === speak) mountedAnnounce = undefined;
    };
  }, [speak]);

  return (
    <AnnouncerContext.Provider value={speak}>
      {children}
      <div className={visuallyHidden} role="status" aria-live="polite" aria-atomic="true" data-testid="announcer-polite">
        {polite}
      </div>
      <div className={visuallyHidden} role="alert" aria-live="assertive" aria-atomic="true" data-testid="announcer-assertive">
        {assertive}
      </div>
    </AnnouncerContext.Provider>
  );
}
