#!/usr/bin/env python3
"""TLS bench: quippet-server's TLS listener beside its plain one, under the same load.

For each transport, a fresh server (pacing and flood limit off, no history) with a
self-signed EC certificate that openssl makes for the run:
- idle: --idle clients log in one after another and stay quiet; the server's resident
  memory per connection (less that of the server serving none);
- chat: --clients clients log in, --senders of them send --lines lines each, and every
  client reads every line; delivered lines a second, from the first send to the last
  line read.
Both transports are driven by this same program, so the TLS row reads against the
plain one beside it (the ratio TLS/plain); medians of --repeat runs.

Usage: bench/server/tls_bench.py [--idle 1000] [--clients 1000] [--senders 4]
                                 [--lines 50] [--repeat 3] [--build-dir DIR] [--no-build]
Needs Linux, openssl, cmake and ninja."""

import argparse
import re
import resource
import selectors
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from bench_common import add_build_arguments, built_server, free_port

WELCOME = b"just Logged In!"


def rss_kib(pid):
    status = Path("/proc/%d/status" % pid).read_text()
    return int(re.search(r"VmRSS:\s+(\d+) kB", status).group(1))


class Server:
    def __init__(self, binary, folder, clients):
        self.plain, self.tls = free_port(), free_port()
        self.process = subprocess.Popen(
            [str(binary), "--listen", "127.0.0.1:%d" % self.plain,
             "--tls-listen", "127.0.0.1:%d" % self.tls,
             "--tls-cert", str(folder / "cert.pem"), "--tls-key", str(folder / "key.pem"),
             "--pacing", "0", "--rate-limit", "0", "--history", "0",
             "--max-clients", str(clients + 64), "--max-per-address", str(clients + 64)],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", self.tls)) == 0:
                    return
            time.sleep(0.05)
        raise RuntimeError("the server never listened")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def connect(server, tls, context):
    raw = socket.create_connection(("127.0.0.1", server.tls if tls else server.plain))
    raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return context.wrap_socket(raw) if tls else raw


def read_until(client, text):
    got = b""
    while text not in got:
        chunk = client.recv(65536)
        if not chunk:
            raise RuntimeError("the server closed")
        got += chunk


def log_in(server, tls, context, count):
    clients = []
    for i in range(count):
        client = connect(server, tls, context)
        client.sendall(b"<C%04d> /LOGIN" % i)
        read_until(client, b"<C%04d> " % i + WELCOME)
        clients.append(client)
    return clients


def idle_bytes(binary, folder, tls, count, context):
    server = Server(binary, folder, count)
    try:
        time.sleep(0.3)
        empty = rss_kib(server.process.pid)
        clients = log_in(server, tls, context, count)
        time.sleep(1)
        busy = rss_kib(server.process.pid)
        for client in clients:
            client.close()
    finally:
        server.stop()
    return (busy - empty) * 1024 / count


def lines_a_second(binary, folder, tls, count, senders, lines, context):
    server = Server(binary, folder, count)
    try:
        clients = log_in(server, tls, context, count)
        time.sleep(0.5)
        for client in clients:  # what the logins left
            client.setblocking(False)
            try:
                while client.recv(1 << 20):
                    pass
            except (BlockingIOError, ssl.SSLWantReadError):
                pass
        expected = senders * lines
        left = {client: expected for client in clients}
        selector = selectors.DefaultSelector()
        for client in clients:
            selector.register(client, selectors.EVENT_READ)
        start = time.monotonic()
        for number in range(lines):
            for sender in range(senders):
                clients[sender].setblocking(True)
                clients[sender].sendall(b"<C%04d> #B %d\r\n" % (sender, number))
                clients[sender].setblocking(False)
        while left:
            for key, _ in selector.select(timeout=30):
                client = key.fileobj
                try:
                    while True:
                        chunk = client.recv(1 << 20)
                        if not chunk:
                            raise RuntimeError("the server closed")
                        left[client] -= chunk.count(b"#B ")
                        if client in left and left[client] <= 0:
                            del left[client]
                            selector.unregister(client)
                            break
                        if isinstance(client, ssl.SSLSocket) and client.pending():
                            continue
                        break
                except (BlockingIOError, ssl.SSLWantReadError):
                    pass
        elapsed = time.monotonic() - start
        for client in clients:
            client.close()
    finally:
        server.stop()
    return count * senders * lines / elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--idle", type=int, default=1000)
    parser.add_argument("--clients", type=int, default=1000)
    parser.add_argument("--senders", type=int, default=4)
    parser.add_argument("--lines", type=int, default=50)
    parser.add_argument("--repeat", type=int, default=3)
    add_build_arguments(parser)
    args = parser.parse_args()
    binary = built_server(args)
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(scratch)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:P-256", "-nodes", "-days", "2", "-subj", "/CN=bench",
                        "-keyout", str(folder / "key.pem"), "-out", str(folder / "cert.pem")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        rows = {}
        for tls in (False, True):
            rows[tls] = (
                statistics.median(idle_bytes(binary, folder, tls, args.idle, context)
                                  for _ in range(args.repeat)),
                statistics.median(lines_a_second(binary, folder, tls, args.clients,
                                                 args.senders, args.lines, context)
                                  for _ in range(args.repeat)))
    print("| transport | memory per idle connection at %d (bytes) | delivered lines/s at %d "
          "clients |" % (args.idle, args.clients))
    print("|---|---:|---:|")
    for tls, name in ((False, "plain"), (True, "TLS 1.3")):
        print("| %s | %.0f | %.0f |" % (name, *rows[tls]))
    print("| ratio TLS/plain | %.2f | %.2f |" % (rows[True][0] / rows[False][0],
                                               rows[True][1] / rows[False][1]))
    print("\n%d senders x %d lines, every client reading every line; medians of %d runs"
          % (args.senders, args.lines, args.repeat))
    return 0


if __name__ == "__main__":
    sys.exit(main())
