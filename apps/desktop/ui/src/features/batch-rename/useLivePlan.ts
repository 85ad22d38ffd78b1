// The live preview: one plan request 120 ms after the last change, none while the active input
// is blank. Each change takes a new number; an answer for an older number is dropped, so a slow
// plan never replaces a newer one. The previous plan stays shown while the next is computed.

import { useEffect, useRef, useState } from "react";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { BatchRenameOptions, BatchRenamePlan } from "../../ipc/generated/records";
import { activeInputBlank, sentOptions, type RenameMode } from "./renameOptions";

const PLAN_DELAY_MS = 120;

interface LivePlan {
  plan: BatchRenamePlan | null;
  error: string | null;
  loading: boolean;
  /** Called with every change of the mode or the options. */
  schedule: (mode: RenameMode, options: BatchRenameOptions) => void;
  /** After a rename: the table shows the empty row until an input changes. */
  clearPlan: () => void;
  showError: (message: string) => void;
}

export function useLivePlan(paths: readonly string[]): LivePlan {
  const [plan, setPlan] = useState<BatchRenamePlan | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const latest = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(
    () => () => {
      clearTimeout(timer.current);
      latest.current += 1;
    },
    [],
  );

  const schedule = (mode: RenameMode, options: BatchRenameOptions) => {
    latest.current += 1;
    const request = latest.current;
    clearTimeout(timer.current);
    if (activeInputBlank(mode, options)) {
      setPlan(null);
      setError(null);
      setLoading(false);
      return;
    }
    setLoading(true);
    const settle = (next: BatchRenamePlan | null, message: string | null) => {
      if (request !== latest.current) return;
      setPlan(next);
      setError(message);
      setLoading(false);
    };
    timer.current = setTimeout(() => {
      api.plan_batch_rename({ request: { paths: [...paths], options: sentOptions(mode, options) } }).then(
        (answer) => settle(answer, null),
        (failure: unknown) => settle(null, normalizeError(failure).message),
      );
    }, PLAN_DELAY_MS);
  };

  return { plan, error, loading, schedule, clearPlan: () => setPlan(null), showError: setError };
}
