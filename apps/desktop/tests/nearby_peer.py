#!/usr/bin/env python3
"""A sending device for the nearby tests: speaks the transfer protocol over TLS to a receiver on
loopback, with the faults a test asks for, and prints what it saw as one JSON line.

Usage: nearby_peer.py SPEC.json, where SPEC holds:
  port, code      the receiver's transfer port and the pairing code it shows
  certDir         a folder for this peer's key and certificate (made once, kept for pins)
  deviceId        this peer's device id
  mode            normal | raw | legacy-proof | idle | hello-only | drop | early-complete | cut-header |
                  data-first | extra-byte | early-end | linger
  raw             (mode raw) hex bytes sent in place of clientHello
  entries         the offer's entries [{relativePath, isDir, size}]
  files           [{relativePath, content, digest: right|wrong|none}] in sending order
"""

import hashlib
import hmac
import json
import os
import socket
import ssl
import struct
import subprocess
import sys
import time
import uuid


def sha256_hex(data):
    return hashlib.sha256(data).hexdigest()


def certificate(cert_dir):
    key, cert = os.path.join(cert_dir, "key.pem"), os.path.join(cert_dir, "cert.pem")
    if not os.path.exists(cert):
        os.makedirs(cert_dir, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-384",
                        "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=peer"],
                       check=True, capture_output=True)
    return key, cert


def code_of(fingerprint):
    return "%06d" % (int(fingerprint[:8], 16) % 1000000)


class Peer:
    def __init__(self, spec):
        self.spec = spec
        self.seen = []
        key, cert = certificate(spec["certDir"])
        with open(cert) as f:
            self.fp_client = sha256_hex(ssl.PEM_cert_to_DER_cert(f.read()))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        context.load_cert_chain(cert, key)
        raw = socket.create_connection(("127.0.0.1", spec["port"]), timeout=15)
        self.tls = context.wrap_socket(raw, server_hostname="tervane.local")
        self.fp_server = sha256_hex(self.tls.getpeercert(binary_form=True))

    def frame(self, kind, payload):
        self.tls.sendall(struct.pack(">IB", len(payload), kind) + payload)

    def message(self, value):
        self.frame(1, json.dumps(value, separators=(",", ":")).encode())

    def read_exact(self, count):
        data = b""
        while len(data) < count:
            chunk = self.tls.recv(count - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def read_message(self):
        length, kind = struct.unpack(">IB", self.read_exact(5))
        value = json.loads(self.read_exact(length)) if kind == 1 else {"kind": kind}
        self.seen.append(value)
        return value

    def run(self):
        spec = self.spec
        hello = self.read_message()
        if spec["mode"] == "raw":
            self.tls.sendall(bytes.fromhex(spec["raw"]))
            return self.read_rest()
        if spec["mode"] == "idle":
            return self.read_rest()
        nonce = str(uuid.uuid4()) + "-" + str(int(time.time() * 1000))
        self.message({"type": "clientHello", "protocol": 1,
                      "identity": {"deviceId": spec["deviceId"], "name": "Peer", "platform": "linux"}, "nonce": nonce})
        if spec["mode"] == "hello-only":
            return self.read_rest()
        commitment = hello["commitment"]
        if spec["mode"] == "legacy-proof":
            proof = sha256_hex((spec["code"] + ":" + hello["nonce"]).encode())
        else:
            text = "|".join(["tervane-proof-1", self.fp_client, self.fp_server, hello["nonce"], nonce, commitment])
            proof = hmac.new(spec["code"].encode(), text.encode(), hashlib.sha256).hexdigest()
        entries = [dict(e, modifiedMs=e.get("modifiedMs")) for e in spec["entries"]]
        offer = {"entries": entries, "totalBytes": sum(e["size"] for e in entries), "itemCount": len(entries),
                 "senderCode": code_of(self.fp_client)}
        self.message({"type": "clientProof", "proof": proof, "offer": offer})
        decision = self.read_message()
        if decision.get("type") != "offerDecision" or not decision["accept"]:
            return self.read_rest()
        self.reveal_ok = sha256_hex("|".join(["tervane-commit-1", decision["reveal"], spec["code"], self.fp_client,
                                              self.fp_server, hello["nonce"]]).encode()) == commitment
        if spec["mode"] == "data-first":
            self.frame(2, b"x")
            return self.read_rest()
        for index, file in enumerate(spec["files"]):
            content = file["content"].encode()
            self.message({"type": "fileStart", "relativePath": file["relativePath"], "size": len(content),
                          "modifiedMs": 86400000})
            if spec["mode"] == "drop" and index == len(spec["files"]) - 1:
                self.frame(2, content[: len(content) // 2])
                time.sleep(0.3)
                self.tls.close()
                return self.result(False)
            if spec["mode"] == "extra-byte":
                content += b"!"
            if spec["mode"] == "early-end":
                content = content[:-1]
            if content:
                self.frame(2, content)
            digest = {"right": sha256_hex(content), "wrong": "0" * 64}.get(file.get("digest", "right"))
            self.message({"type": "fileEnd", "sha256": digest} if digest else {"type": "fileEnd"})
            if spec["mode"] == "cut-header" and index == 0:
                self.tls.sendall(b"\x00\x00")
                time.sleep(0.3)
                self.tls.close()
                return self.result(False)
            if spec["mode"] == "early-complete":
                break
        self.message({"type": "transferComplete"})
        return self.read_rest()

    def read_rest(self):
        try:
            while True:
                self.read_message()
        except (EOFError, OSError, ssl.SSLError, ValueError):
            return self.result(True)

    def result(self, closed):
        return {"seen": self.seen, "closed": closed, "revealOk": getattr(self, "reveal_ok", None),
                "serverFingerprint": self.fp_server}


def main():
    with open(sys.argv[1]) as f:
        spec = json.load(f)
    try:
        peer = Peer(spec)
    except (OSError, ssl.SSLError) as error:
        print(json.dumps({"seen": [], "closed": True, "error": str(error)}))
        return
    try:
        out = peer.run()
    except (EOFError, OSError, ssl.SSLError, ValueError):
        out = peer.result(True)
        # "linger" keeps the connection open after the receiver's close, as a slow sender does.
        if spec["mode"] == "linger":
            time.sleep(3)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
