// One session save per burst of changes: each change restarts the wait, and the save runs
// once the window has been quiet for the whole delay.

export const SESSION_SAVE_DELAY_MS = 300;

interface SaveTrigger {
  schedule: () => void;
  cancel: () => void;
}

export function createSaveTrigger(save: () => void, delayMs: number = SESSION_SAVE_DELAY_MS): SaveTrigger {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const cancel = () => {
    clearTimeout(timer);
    timer = undefined;
  };
  return {
    schedule: () => {
      cancel();
      timer = setTimeout(() => {
        timer = undefined;
        save();
      }, delayMs);
    },
    cancel,
  };
}
