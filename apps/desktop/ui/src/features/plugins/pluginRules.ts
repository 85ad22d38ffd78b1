// What the Plugins page computes without React: the key of a running action or provider, and
// the output block of an action's results.

import type { PluginRunResult } from "../../ipc/generated/records";

export type ProviderKind = "preview" | "column" | "archive";

export const actionKey = (pluginId: string, actionId: string) => `${pluginId}:${actionId}`;
export const providerKey = (pluginId: string, kind: ProviderKind, providerId: string) => `${pluginId}:${kind}:${providerId}`;

/** Each result as its path, a line break and its output, then its errors when there are any; blocks apart by one empty line. */
export function actionOutput(results: readonly PluginRunResult[]): string {
  return results.map((result) => `${result.path}\n${result.stdout}${result.stderr ? `\n${result.stderr}` : ""}`).join("\n\n");
}
