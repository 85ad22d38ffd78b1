// Starts the built test host (tervane-test-host) on a fresh TERVANE_HOME and stops it again.
// The host prints one JSON line once it listens: {"pageUrl": …, "commandOrigin": …}.

import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const repositoryRoot = resolve(here, "../../../../..");
// The build folder of scripts/test; TERVANE_TEST_HOST names another build's executable.
const DEFAULT_TEST_HOST = join(repositoryRoot, "build/default/apps/desktop/tools/test_host/tervane-test-host");

const START_TIMEOUT_MS = 30_000;
const STOP_TIMEOUT_MS = 5_000;

/** The environment variable, read by the test host alone, that fails its first get_settings calls. */
export const FAIL_GET_SETTINGS_VARIABLE = "TERVANE_TEST_HOST_FAIL_GET_SETTINGS";

function testHostExecutable() {
  return process.env.TERVANE_TEST_HOST ?? DEFAULT_TEST_HOST;
}

function waitForExit(child, timeoutMs) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(true);
  return new Promise((resolveExit) => {
    const timer = setTimeout(() => resolveExit(false), timeoutMs);
    child.once("exit", () => {
      clearTimeout(timer);
      resolveExit(true);
    });
  });
}

function readAddress(child, output) {
  return new Promise((resolveAddress, rejectAddress) => {
    const fail = (why) => rejectAddress(new Error(`${why}\n--- test host output ---\n${output.text}`));
    const timer = setTimeout(() => fail(`the test host did not start within ${START_TIMEOUT_MS} ms`), START_TIMEOUT_MS);
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => {
      clearTimeout(timer);
      try {
        resolveAddress(JSON.parse(line));
      } catch {
        fail(`the test host's first line is not its address: ${line}`);
      }
    });
    child.once("error", (error) => {
      clearTimeout(timer);
      fail(`the test host could not be started (${testHostExecutable()}): ${error.message}`);
    });
    child.once("exit", (code, signal) => {
      clearTimeout(timer);
      fail(`the test host ended before it listened (exit ${code ?? signal})`);
    });
  });
}

// A settings file whose first-run setup is done, so that the setup dialog stays out of the way of
// tests about other things.
const SET_UP_SETTINGS = JSON.stringify({ schemaVersion: 1, general: { onboardingCompleted: true } });

/**
 * A running test host over its own TERVANE_HOME. `environment` adds variables of the host's
 * process; `launchArguments` are the program's own (a folder to open, say). The configuration
 * folder holds a finished setup unless `freshConfig` asks for an empty one, as on a first run.
 * `home` names a TERVANE_HOME to use and keep, for a start on what an earlier host left there (after a crash(), say). stop()
 * ends the host and removes a folder it made; the host also ends when the suite's process goes
 * away, since its standard input closes then.
 */
export async function startTestHost(environment = {}, launchArguments = [], { freshConfig = false, home: givenHome } = {}) {
  const home = givenHome ?? (await mkdtemp(join(tmpdir(), "tervane-e2e-")));
  if (!freshConfig && !existsSync(join(home, "config", "settings.json"))) {
    await mkdir(join(home, "config"), { recursive: true });
    await writeFile(join(home, "config", "settings.json"), SET_UP_SETTINGS);
  }
  const child = spawn(testHostExecutable(), launchArguments, {
    // The host's setup step would otherwise purge this machine's own Trash.
    env: { ...process.env, TERVANE_DISABLE_TRASH_AUTOPURGE: "1", ...environment, TERVANE_HOME: home },
    stdio: ["pipe", "pipe", "pipe"],
  });
  // Ending the input of a host that has already gone must not fail the suite.
  child.stdin.on("error", () => undefined);
  const output = { text: "" };
  child.stderr.on("data", (chunk) => (output.text += chunk));

  const stop = async () => {
    child.stdin.end();
    if (!(await waitForExit(child, STOP_TIMEOUT_MS))) {
      child.kill("SIGKILL");
      await waitForExit(child, STOP_TIMEOUT_MS);
    }
    if (!givenHome) await rm(home, { recursive: true, force: true });
  };
  // Ends the host as a crash would, leaving its folder for the next start.
  const crash = async () => {
    child.kill("SIGKILL");
    await waitForExit(child, STOP_TIMEOUT_MS);
  };

  try {
    const address = await readAddress(child, output);
    return { ...address, pid: child.pid, home, output, stop, crash };
  } catch (error) {
    await stop();
    throw error;
  }
}
