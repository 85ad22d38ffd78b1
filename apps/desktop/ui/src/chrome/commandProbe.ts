// Whether the back end answers a command at all, asked once per window: parts of the window
// whose subsystem has not landed stay hidden instead of failing when used.

import { useEffect, useState } from "react";
import { isMissingCommand } from "../model/missingCommand";
import type { CommandName } from "../ipc/commands";
import { probeCommand } from "../ipc/invoke";

const answers = new Map<CommandName, Promise<boolean>>();

function commandAvailable(command: CommandName): Promise<boolean> {
  let answer = answers.get(command);
  if (!answer) {
    // Any answer but "not found", a refusal of the empty arguments included, means it exists.
    answer = probeCommand(command).then(
      () => true,
      (failure: unknown) => !isMissingCommand(failure),
    );
    answers.set(command, answer);
  }
  return answer;
}

/** Null until the back end has answered. */
export function useCommandAvailable(command: CommandName): boolean | null {
  const [available, setAvailable] = useState<boolean | null>(null);
  useEffect(() => {
    let live = true;
    void commandAvailable(command).then((value) => live && setAvailable(value));
    return () => {
      live = false;
    };
  }, [command]);
  return available;
}

/** For tests: forgets every answer. */
export function resetCommandProbes(): void {
  answers.clear();
}
