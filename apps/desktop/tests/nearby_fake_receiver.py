#!/usr/bin/env python3
"""A device posing as a receiver for the nearby tests: it answers a sender on loopback without
knowing the code the real receiver shows, and prints what the sender sent as one JSON line.

Usage: nearby_fake_receiver.py SPEC.json, where SPEC holds:
  certDir    a folder for this device's key and certificate
  portFile   where the listening port is written once the socket is bound
  mode       guess        commits to a code of its own and opens that commitment
             no-reveal    accepts without opening the commitment
             no-commitment  sends an empty commitment
Its commitment goes out before the proof arrives, so even a code found from the proof later
cannot open it.
"""

import json
import os
import socket
import ssl
import struct
import sys

from nearby_peer import certificate, sha256_hex


def read_exact(tls, count):
    data = b""
    while len(data) < count:
        chunk = tls.recv(count - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def main():
    with open(sys.argv[1]) as f:
        spec = json.load(f)
    key, cert = certificate(spec["certDir"])
    with open(cert) as f:
        fp_server = sha256_hex(ssl.PEM_cert_to_DER_cert(f.read()))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.verify_mode = ssl.CERT_NONE
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(30)
    with open(spec["portFile"] + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(spec["portFile"] + ".tmp", spec["portFile"])
    seen = []
    try:
        raw, _ = listener.accept()
        raw.settimeout(30)
        tls = context.wrap_socket(raw, server_side=True)

        def send(value):
            payload = json.dumps(value, separators=(",", ":")).encode()
            tls.sendall(struct.pack(">IB", len(payload), 1) + payload)

        def receive():
            length, kind = struct.unpack(">IB", read_exact(tls, 5))
            payload = read_exact(tls, length)
            value = json.loads(payload) if kind == 1 else {"data": len(payload)}
            seen.append(value)
            return value

        own_code, reveal, nonce = "000000", "ab" * 32, "fake-nonce"
        # Not knowing the code, it commits to one of its own.
        commitment = "" if spec["mode"] == "no-commitment" else sha256_hex(
            "|".join(["tervane-commit-1", reveal, own_code, "", fp_server, nonce]).encode())
        send({"type": "serverHello", "protocol": 1,
              "identity": {"deviceId": "fake-device", "name": "Fake", "platform": "linux"},
              "nonce": nonce, "commitment": commitment})
        receive()  # clientHello
        receive()  # clientProof
        decision = {"type": "offerDecision", "accept": True}
        if spec["mode"] != "no-reveal":
            decision["reveal"] = reveal
        send(decision)
        while True:
            receive()
    except (EOFError, OSError, ssl.SSLError, ValueError):
        pass
    print(json.dumps({"seen": seen}))


if __name__ == "__main__":
    main()
