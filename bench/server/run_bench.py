#!/usr/bin/env python3
"""Chat server benchmark: quippet-server against `ncat --broker` under the same load.

For each client count, both relays are started on a free loopback port and the
load program chat_load (built here, like the server, as an optimised build)
connects the clients, lets a few senders send lines and has every client
receive every line. The table gives delivered lines per second, the p50 and
p99 relay latency and the relay's peak memory (VmHWM), and quippet-server's
figures as ratios to ncat's. The two relays take turns, and each figure is the
median of --repeat runs, so that other work on the machine weighs on both.

Usage: bench/server/run_bench.py [--clients 10,100,1000] [--repeat 3] [--build-dir DIR] [--no-build]
Needs Linux, ncat (Debian package ncat), cmake and ninja.
"""

import argparse
import os
import re
import resource
import statistics
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]

# Senders and lines per sender for each client count: about a million
# deliveries at 100 and 1000 clients, fewer at 10, each run well under a minute.
LOADS = {10: (2, 20000), 100: (4, 2500), 1000: (4, 250)}
WINDOW = 2
LOAD_TIMEOUT_S = 120


def raise_file_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def build(build_dir):
    subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DQUIPPET_SANITIZE=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", str(build_dir), "quippet-server", "chat_load"],
                   check=True, stdout=subprocess.DEVNULL)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, process):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError("the relay ended at start")
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.05)
    raise RuntimeError("the relay never listened on port %d" % port)


def peak_memory_kib(pid):
    status = Path("/proc/%d/status" % pid).read_text()
    return int(re.search(r"VmHWM:\s+(\d+) kB", status).group(1))


def load_of(clients):
    """Senders and lines per sender."""
    return LOADS.get(clients, (4, max(1, 1_000_000 // (4 * clients))))


def run_one(relay, clients, bin_dir, log):
    senders, lines = load_of(clients)
    port = free_port()
    if relay == "quippet":
        command = [str(bin_dir / "quippet-server"), "--listen", "127.0.0.1:%d" % port,
                   "--max-clients", str(clients + 16)]
        mode = "quippet"
    else:
        command = ["ncat", "--broker", "--listen", "127.0.0.1", str(port),
                   "--max-conns", str(clients + 16)]
        mode = "broker"
    server = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=log, preexec_fn=raise_file_limit)
    try:
        wait_listening(port, server)
        load = subprocess.run(
            [str(bin_dir / "chat_load"), "--port", str(port), "--clients", str(clients),
             "--senders", str(senders), "--lines", str(lines), "--window", str(WINDOW),
             "--threads", str(min(8, os.cpu_count() or 1)), "--mode", mode,
             "--timeout", str(LOAD_TIMEOUT_S)],
            capture_output=True, text=True, preexec_fn=raise_file_limit,
            timeout=LOAD_TIMEOUT_S + 60)
        memory = peak_memory_kib(server.pid)
    finally:
        server.terminate()
        server.wait(timeout=10)
    result = dict(item.split("=") for item in load.stdout.split())
    if load.returncode != 0 or "lines_per_s" not in result:
        sys.stderr.write("%s, %d clients: %s" % (relay, clients, load.stderr))
        result = {key: "nan" for key in ("lines_per_s", "p50_us", "p99_us")}
    result["memory_kib"] = memory
    result["ok"] = load.returncode == 0
    return result


def median(results):
    """The median of each figure over the runs; ok only when every run was."""
    merged = {key: statistics.median(float(r[key]) for r in results)
              for key in ("lines_per_s", "p50_us", "p99_us", "memory_kib")}
    merged["ok"] = all(r["ok"] for r in results)
    return merged


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clients", default="10,100,1000")
    parser.add_argument("--build-dir", default=str(REPO / "build" / "bench"))
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    build_dir = Path(args.build_dir)
    if not args.no_build:
        build(build_dir)
    bin_dir = build_dir / "bin"

    rows = []
    with tempfile.TemporaryFile() as log:
        for clients in (int(n) for n in args.clients.split(",")):
            runs = {"quippet": [], "ncat": []}
            for _ in range(args.repeat):
                for relay, results in runs.items():
                    results.append(run_one(relay, clients, bin_dir, log))
            rows.append((clients, median(runs["quippet"]), median(runs["ncat"])))

    header = ("| clients | relay | delivered lines/s | p50 latency (us) | p99 latency (us) "
              "| peak memory (KiB) | all lines, in order |")
    print(header)
    print("|---:|---|---:|---:|---:|---:|---|")
    for clients, quippet, ncat in rows:
        for name, r in (("quippet-server", quippet), ("ncat --broker", ncat)):
            print("| %d | %s | %.0f | %.1f | %.1f | %d | %s |" % (
                clients, name, r["lines_per_s"], r["p50_us"], r["p99_us"], r["memory_kib"],
                "yes" if r["ok"] else "NO"))
        print("| %d | ratio quippet/ncat | %.2f | %.2f | %.2f | %.2f | |" % (
            clients, quippet["lines_per_s"] / ncat["lines_per_s"],
            quippet["p50_us"] / ncat["p50_us"], quippet["p99_us"] / ncat["p99_us"],
            quippet["memory_kib"] / ncat["memory_kib"]))
    print("\nmedians of %d runs; load per client count (senders x lines each, window %d): %s"
          % (args.repeat, WINDOW,
             ", ".join("%d: %d x %d" % (n, *load_of(n)) for n, _, _ in rows)))
    return 0 if all(q["ok"] and n["ok"] for _, q, n in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
