// A second device for the nearby tests: tervane-invoke over its own TERVANE_HOME on loopback,
// answering calls line by line and printing its events; and a discovery relay that hands the
// test host's search to that device and answers it also for made-up devices.

import { spawn } from "node:child_process";
import { createSocket } from "node:dgram";
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { repositoryRoot } from "./host-process.mjs";

const LINE_TIMEOUT_MS = 20_000;

/** The variable through which the test host and tervane-invoke bind the nearby node to loopback with short waits. */
export const NEARBY_VARIABLE = "TERVANE_TEST_NEARBY";

export const loopbackNearby = (extra = {}) =>
  JSON.stringify({ host: "127.0.0.1", discoveryPort: 0, transferPort: 0, idleMs: 5000, proofWaitMs: 30000, answerWaitMs: 30000, ...extra });

// Beside the test host named by TERVANE_TEST_HOST (a folder of prebuilt tools), else in the build
// folder that host belongs to, else in the default build folder.
function invokeExecutable() {
  const host = process.env.TERVANE_TEST_HOST;
  const candidates = host ? [join(dirname(host), "tervane-invoke"), join(dirname(host), "../../tervane-invoke")] : [];
  return candidates.find((path) => existsSync(path)) ?? join(repositoryRoot, "build/default/apps/desktop/tervane-invoke");
}

/** A running tervane-invoke: call() answers a command's result (or throws its error), event() waits for a nearby event. */
export async function startNearbyDevice() {
  const home = await mkdtemp(join(tmpdir(), "tervane-e2e-device-"));
  const child = spawn(invokeExecutable(), [], {
    env: {
      ...process.env,
      TERVANE_HOME: home,
      HOME: home,
      XDG_CONFIG_HOME: join(home, "xdg"),
      TERVANE_DISABLE_TRASH_AUTOPURGE: "1",
      [NEARBY_VARIABLE]: loopbackNearby(),
    },
    stdio: ["pipe", "pipe", "pipe"],
  });
  child.stdin.on("error", () => undefined);
  const lines = [];
  const waiters = [];
  const take = () => {
    for (const waiter of [...waiters]) {
      const at = lines.findIndex(waiter.wanted);
      if (at < 0) continue;
      const [line] = lines.splice(at, 1);
      waiters.splice(waiters.indexOf(waiter), 1);
      clearTimeout(waiter.timer);
      waiter.resolve(line);
    }
  };
  createInterface({ input: child.stdout }).on("line", (text) => {
    lines.push(JSON.parse(text));
    take();
  });
  const next = (wanted, what) =>
    new Promise((resolve, reject) => {
      const waiter = { wanted, resolve, timer: setTimeout(() => reject(new Error(`the nearby device printed no ${what}`)), LINE_TIMEOUT_MS) };
      waiters.push(waiter);
      take();
    });
  const call = async (command, args = {}) => {
    child.stdin.write(`${JSON.stringify({ command, args })}\n`);
    const answer = await next((line) => "resolve" in line || "reject" in line, `answer to ${command}`);
    if ("reject" in answer) throw new Error(`${command}: ${JSON.stringify(answer.reject)}`);
    return answer.resolve;
  };
  const event = async (kind, test = () => true) =>
    (await next((line) => line.event === "nearby-event" && line.payload.kind === kind && test(line.payload), `${kind} event`)).payload;
  const stop = async () => {
    child.stdin.end();
    await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once("exit", resolve)));
    await rm(home, { recursive: true, force: true });
  };
  return { call, event, stop, home };
}

/**
 * A UDP relay for the test host's search: each request goes on to the device's discovery port and
 * its answer comes back, and each `extra` device answers it too, with the request's nonce.
 */
export async function startDiscoveryRelay(devicePort, extra = []) {
  const front = createSocket("udp4");
  const back = createSocket("udp4");
  let asker;
  front.on("message", (message, from) => {
    asker = from;
    back.send(message, devicePort, "127.0.0.1");
    const { nonce } = JSON.parse(message.toString());
    for (const device of extra) {
      const answer = { magic: "TERVANENT", kind: "announce", nonce, ...device };
      front.send(JSON.stringify(answer), from.port, from.address);
    }
  });
  back.on("message", (message) => asker && front.send(message, asker.port, asker.address));
  await Promise.all([new Promise((resolve) => front.bind(0, "127.0.0.1", resolve)), new Promise((resolve) => back.bind(0, "127.0.0.1", resolve))]);
  return { port: front.address().port, close: () => (front.close(), back.close()) };
}
