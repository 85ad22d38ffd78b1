// Moving items to the Trash, after the question when the settings ask for it.

import { useSettingsStore } from "../stores/settingsStore";
import { startOperation } from "../rename/operationClient";
import { useDragStore } from "./dragStore";

function ask(count: number): Promise<boolean> {
  return new Promise((resolve) => {
    useDragStore.setState({
      trash: {
        count,
        answer: (confirmed) => {
          useDragStore.setState({ trash: null });
          resolve(confirmed);
        },
      },
    });
  });
}

export async function moveItemsToTrash(paths: string[]): Promise<void> {
  if (!paths.length) return;
  const confirm = useSettingsStore.getState().settings?.general?.confirmTrash ?? true;
  if (confirm && !(await ask(paths.length))) return;
  await startOperation({ kind: "trash", sources: [...paths] });
}
