// Puts the block into the context menus' place for it while the window shows.

import { useEffect } from "react";
import { setShellVerbBlock } from "../menus";
import { ShellVerbBlock } from "./ShellVerbBlock";

export function ShellVerbRegistration() {
  useEffect(() => setShellVerbBlock(ShellVerbBlock), []);
  return null;
}
