"""A loopback HTTPS server for the update tests.

Usage: release_server.py CERT KEY ROUTES PORT_FILE LOG_FILE

Each GET is answered from ROUTES (JSON, read again for every request, so a test can change it):
{"/path": {"status": 200, "text": "...", "hex": "...", "repeat": [byte, count],
           "headers": [["Name", "value"]], "location": "..."}}
An unknown path answers 404. The request line and its headers are appended to LOG_FILE as one
JSON line, so a test can tell whether a request was made and what it carried.
"""

import http.server
import json
import os
import ssl
import sys

cert, key, routes_file, port_file, log_file = sys.argv[1:6]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log_file, "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": self.path, "headers": dict(self.headers.items())}) + "\n")
        with open(routes_file, encoding="utf-8") as f:
            route = json.load(f).get(self.path, {"status": 404, "text": "missing"})
        body = b""
        if "text" in route:
            body = route["text"].encode("utf-8")
        elif "hex" in route:
            body = bytes.fromhex(route["hex"])
        elif "repeat" in route:
            byte, count = route["repeat"]
            body = byte.encode("latin-1") * count
        self.send_response(route.get("status", 200))
        if "location" in route:
            self.send_header("Location", route["location"])
        names = set()
        for name, value in route.get("headers", []):
            names.add(name.lower())
            self.send_header(name, value)
        if "content-length" not in names:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))

os.rename(port_file + ".tmp", port_file)
server.serve_forever()
