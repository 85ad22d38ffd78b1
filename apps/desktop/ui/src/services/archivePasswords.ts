// Asking for an archive's password: whoever needs one waits on `ask`; the password dialog shows
// the pending question and answers it. A service, so that the browser store asks without
// reaching into a feature.

import { createStore } from "zustand/vanilla";
import type { ErrorRecord } from "../ipc/errors";

interface PasswordQuestion {
  /** The archive or entry the password is for, as the user knows it. */
  name: string;
  /** The password given before was refused. */
  wrong: boolean;
  /** What the password is for: opening the item (the default) or extracting from the archive. */
  purpose?: "open" | "extract";
}

interface PasswordPromptState {
  pending: (PasswordQuestion & { answer: (password: string | null) => void }) | null;
  /** Resolves with the password typed, or null when the user cancels. */
  ask: (question: PasswordQuestion) => Promise<string | null>;
  answer: (password: string | null) => void;
}

export const archivePasswords = createStore<PasswordPromptState>((set, get) => ({
  pending: null,
  ask: (question) => {
    // A newer question replaces an unanswered one, which counts as cancelled.
    get().pending?.answer(null);
    return new Promise((resolve) => set({ pending: { ...question, answer: resolve } }));
  },
  answer: (password) => {
    const pending = get().pending;
    set({ pending: null });
    pending?.answer(password);
  },
}));

/** The failure the back end gives when the archive needs a password, or refused the one given. */
export function passwordFailure(error: ErrorRecord): "password-required" | "wrong-password" | null {
  if (error.code !== "ARCHIVE_ENCRYPTED") return null;
  return error.detail === "password-required" || error.detail === "wrong-password" ? error.detail : null;
}
