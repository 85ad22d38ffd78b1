// A stand-in udisks2 on a private bus for the browser suite: a bus of its own (the host reads it
// as the system bus) and the stub service of udisks_stub.py, whose actions the test reads back.

import { spawn } from "node:child_process";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
// Debian's own Python, which carries the GObject bindings the stub uses.
const PYTHON = "/usr/bin/python3";

function firstLine(child, what) {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`${what} ended before it was ready (exit ${code})`)));
  });
}

/** Starts the bus and the stub; `mountPoint` is where a Mount call says the stick went. */
async function startUdisksStub(mountPoint) {
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  const address = (await firstLine(bus, "the private bus")).trim();
  const stub = spawn(PYTHON, [join(here, "udisks_stub.py"), address, mountPoint], { stdio: ["ignore", "pipe", "pipe"] });
  const actions = [];
  const ready = firstLine(stub, "the udisks2 stub");
  await ready;
  createInterface({ input: stub.stdout }).on("line", (line) => actions.push(line));
  const stop = () => {
    stub.kill();
    bus.kill();
  };
  return { address, actions, stop };
}

/**
 * A temporary root holding `home` with the folders and files given (paths under the root) and
 * `stick`, where the stand-in udisks2 mounts its stick; `environment()` points a host at both.
 */
export async function makeUdisksHome(prefix, folders, files = {}) {
  const root = await mkdtemp(join(tmpdir(), prefix));
  for (const folder of [...folders, "stick"]) await mkdir(join(root, folder), { recursive: true });
  for (const [file, content] of Object.entries(files)) await writeFile(join(root, file), content);
  const udisks = await startUdisksStub(join(root, "stick"));
  return {
    root,
    udisks,
    environment: () => ({ DBUS_SYSTEM_BUS_ADDRESS: udisks.address, HOME: join(root, "home"), XDG_CONFIG_HOME: join(root, "home/.config") }),
    remove: async () => {
      udisks.stop();
      await rm(root, { recursive: true, force: true });
    },
  };
}
