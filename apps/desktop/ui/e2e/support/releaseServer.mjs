// A loopback HTTPS release feed for the update tests: a certificate authority made for the test
// (openssl), a certificate for 127.0.0.1 that it signs, and a server that answers fixed routes.
// The test host is pointed at it through its test variables.

import { execFileSync } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer } from "node:https";
import { tmpdir } from "node:os";
import { join } from "node:path";

function openssl(...args) {
  execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
}

/** Starts the server; `routes` maps a path to the JSON value or text it answers with status 200. */
export async function startReleaseServer(routes) {
  const folder = await mkdtemp(join(tmpdir(), "tervane-release-"));
  const at = (name) => join(folder, name);
  const ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"];
  openssl("req", "-x509", ...ec, "-keyout", at("ca.key"), "-out", at("ca.pem"), "-days", "2", "-subj", "/CN=Tervane test CA");
  openssl("req", "-new", ...ec, "-keyout", at("server.key"), "-out", at("server.csr"), "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1");
  openssl(
    "x509",
    "-req",
    "-in",
    at("server.csr"),
    "-CA",
    at("ca.pem"),
    "-CAkey",
    at("ca.key"),
    "-CAcreateserial",
    "-days",
    "2",
    "-copy_extensions",
    "copy",
    "-out",
    at("server.pem"),
  );
  const server = createServer({ key: await readFile(at("server.key")), cert: await readFile(at("server.pem")) }, (request, response) => {
    const answer = routes[request.url ?? ""];
    if (answer === undefined) {
      response.writeHead(404).end();
      return;
    }
    const body = typeof answer === "string" ? answer : JSON.stringify(answer);
    response.writeHead(200, { "content-type": "application/json" }).end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const host = `127.0.0.1:${server.address().port}`;
  return {
    host,
    environment: { TERVANE_TEST_RELEASE_API: `https://${host}`, TERVANE_TEST_RELEASE_HOST: host, TERVANE_TEST_CA_FILE: at("ca.pem") },
    stop: async () => {
      await new Promise((resolve) => server.close(resolve));
      await rm(folder, { recursive: true, force: true });
    },
  };
}
