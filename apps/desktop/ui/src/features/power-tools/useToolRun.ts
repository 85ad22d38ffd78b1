// One tab's busy flag and error message: an action clears the error, runs once at a time (a
// second click while it runs sends nothing), and shows the failed command's user message.

import { useEffect, useRef, useState } from "react";
import { normalizeError } from "../../ipc/errors";

/** A refusal of the tab's own, before any command: shown like a command's failure. */
export class InputProblem extends Error {}

interface ToolRun {
  busy: boolean;
  error: string | null;
  run: (action: () => Promise<void>) => void;
}

export function useToolRun(): ToolRun {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const run = (action: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError(null);
    action()
      .catch((failure: unknown) => mounted.current && setError(failure instanceof InputProblem ? failure.message : normalizeError(failure).message))
      .finally(() => {
        running.current = false;
        if (mounted.current) setBusy(false);
      });
  };
  return { busy, error, run };
}
