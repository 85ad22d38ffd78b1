// Which paths lie inside a WSL distribution, and what a distribution's tooltips say.

import type { WslDistro } from "../../ipc/generated/records";

const WSL_PREFIX = /^\\\\(wsl\.localhost|wsl\$)\\/i;

/** Two backslashes, then wsl.localhost or wsl$, then a backslash, in any case. */
export const isWslPath = (path: string): boolean => WSL_PREFIX.test(path);

/** The sidebar tooltip: name · state, then · WSL version when known, then · the folder. */
export function sidebarTooltip(distro: WslDistro): string {
  const version = distro.version === undefined ? "" : ` · WSL ${distro.version}`;
  return `${distro.name} · ${distro.state}${version} · ${distro.windowsPath}`;
}

export const computerTooltip = (distro: WslDistro): string => `${distro.name} — ${distro.state} — ${distro.windowsPath}`;

/** Whether the active tab shows a folder of this distribution. */
export const showsDistro = (distro: WslDistro, tabPath: string): boolean => tabPath.toLowerCase().startsWith(distro.windowsPath.toLowerCase());
