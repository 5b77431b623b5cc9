#!/usr/bin/env python3
"""Log bench: the bytes quippet-server logs a minute under a flood and an idle storm.

Two loads against the server as shipped (its defaults), each for --seconds:
- the flood: one logged-in user sending lines too long to relay as fast as the
  socket takes them, logging in again whenever the server closes it;
- the idle storm: 16 connections from 16 addresses that never log in, each
  sending such lines as fast as it can and connecting again when closed.
Prints each load's log bytes scaled to a minute, beside the target of 100 KB a
minute (the ratio is the bytes over the target), and the log lines' count.

Usage: bench/server/log_flood.py [--seconds 60] [--build-dir DIR] [--no-build]
Needs Linux, cmake and ninja."""

import argparse
import socket
import subprocess
import sys
import tempfile
import threading
import time

from bench_common import add_build_arguments, built_server, free_port

TARGET_BYTES_A_MINUTE = 100 * 1024
STORM_CONNECTIONS = 16
TOO_LONG = b"x" * 8183  # one byte more than the longest line: one refused read each


def hammer(port, source, deadline, login=None):
    """Connects from `source`, logs in when given an ID, and sends too-long lines
    until the deadline, connecting again whenever the server closes."""
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2,
                                          source_address=(source, 0)) as s:
                if login:
                    s.sendall(b"<%s> /LOGIN" % login.encode())
                    time.sleep(0.05)
                line = b"<%s> " % login.encode() + TOO_LONG if login else TOO_LONG
                while time.monotonic() < deadline:
                    s.sendall(line)
        except OSError:
            time.sleep(0.001)


def run_load(server_bin, seconds, senders):
    port = free_port()
    with tempfile.TemporaryFile() as log:
        server = subprocess.Popen([str(server_bin), "--listen", "127.0.0.1:%d" % port],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=log)
        time.sleep(0.5)
        start = log.tell()
        deadline = time.monotonic() + seconds
        threads = [threading.Thread(target=hammer, args=(port, source, deadline, login))
                   for source, login in senders]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        server.terminate()
        server.wait(timeout=30)
        log.seek(start)
        text = log.read()
    return len(text) * 60 / seconds, text.count(b"\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=60)
    add_build_arguments(parser)
    args = parser.parse_args()
    server_bin = built_server(args)
    loads = [
        ("flood (one user)", [("127.0.0.1", "Flooder")]),
        ("idle storm (%d addresses)" % STORM_CONNECTIONS,
         [("127.0.4.%d" % (i + 1), None) for i in range(STORM_CONNECTIONS)]),
    ]
    print("| load | log bytes a minute | log lines | ratio to the 100 KB target |")
    print("|---|---:|---:|---:|")
    worst = 0
    for name, senders in loads:
        bytes_a_minute, lines = run_load(server_bin, args.seconds, senders)
        worst = max(worst, bytes_a_minute)
        print("| %s | %.0f | %d | %.3f |" % (name, bytes_a_minute, lines,
                                            bytes_a_minute / TARGET_BYTES_A_MINUTE))
    print("\n%g s of each load, the server's defaults, bytes scaled to a minute" % args.seconds)
    return 0 if worst < TARGET_BYTES_A_MINUTE else 1


if __name__ == "__main__":
    sys.exit(main())
