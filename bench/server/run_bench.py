#!/usr/bin/env python3
"""Chat server benchmark: quippet-server against `ncat --broker` under the same load.

For each client count, both relays are started on a free loopback port and the
load program chat_load (built here, like the server, as an optimised build)
connects the clients, lets a few senders send lines and has every client
receive every line. The first table gives delivered lines per second, the p50
and p99 relay latency and the relay's peak memory (VmHWM), with quippet-server's
pacing off, and quippet-server's figures as ratios to ncat's; past 1000 clients
(more than ncat's select loop holds) quippet-server runs alone. The relays take
turns, and each figure is the median of --repeat runs, so that other work on
the machine weighs on both. Then quippet-server alone: the latency its default
pacing costs against pacing off; chat beside a flood of "/away" requests with
the largest away lines stored; and its resident memory per idle logged-in
connection beside ncat's per idle connection. The load sends far faster than
any user, so every run but the idle ones has quippet-server's flood limit off.

Usage: bench/server/run_bench.py [--clients 10,100,1000] [--idle 1000,10000]
                                 [--repeat 3] [--build-dir DIR] [--no-build]
Needs Linux, ncat (Debian package ncat), cmake and ninja."""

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

from bench_common import REPO, build, free_port


# Senders and lines per sender for each client count: about a million
# deliveries at 100 and 1000 clients, fewer at 10, each run well under a minute.
LOADS = {10: (2, 20000), 100: (4, 2500), 1000: (4, 250)}
WINDOW = 2
LOAD_TIMEOUT_S = 120
# Every login is announced to every user logged in before it, so the logins before a load
# take a time that grows with the square of the clients: 10 000 took 12 minutes here.
LOGIN_SECONDS_PER_SQUARED_CLIENT = 15e-6
# Every login is announced to everyone: 10 000 logins, each awaiting its welcome, take a while.
IDLE_TIMEOUT_S = 600
# ncat's select loop holds no more connections than this.
NCAT_MOST_CLIENTS = 1000
# Lines per sender with pacing on: a paced relay delivers a few writes a second.
PACED_LINES = 20
# The /away flood: chat among this many clients while that many away lines of
# the largest size are stored and that many more clients ask for the list.
FLOOD_CLIENTS = 100
FLOOD_ENTRIES = 20
FLOOD_ASKERS = 2


def raise_file_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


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


def rss_kib(pid):
    status = Path("/proc/%d/status" % pid).read_text()
    return int(re.search(r"VmRSS:\s+(\d+) kB", status).group(1))


def start_relay(relay, clients, bin_dir, log, pacing="0", extra=()):
    """Starts quippet-server (writes paced `pacing` seconds apart) or ncat --broker on a
    free port; returns the process, its port and chat_load's mode for it."""
    port = free_port()
    if relay == "quippet":
        command = [str(bin_dir / "quippet-server"), "--listen", "127.0.0.1:%d" % port,
                   "--max-clients", str(clients + 16), "--pacing", pacing, *extra]
        mode = "quippet"
    else:
        command = ["ncat", "--broker", "--listen", "127.0.0.1", str(port),
                   "--max-conns", str(clients + 16)]
        mode = "broker"
    server = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=log, preexec_fn=raise_file_limit)
    wait_listening(port, server)
    return server, port, mode


def stop_relay(server):
    server.terminate()
    server.wait(timeout=30)


def idle_memory(relay, clients, bin_dir, log):
    """The relay's resident memory per idle connection, in bytes: with `clients`
    connections (logged in, for quippet-server, with its default pacing) that
    have gone quiet, less the memory of the relay serving none."""
    server, port, mode = start_relay(relay, clients, bin_dir, log, pacing="0.2",
                                     extra=("--history", "0"))
    try:
        time.sleep(0.5)
        empty = rss_kib(server.pid)
        load = subprocess.Popen(
            [str(bin_dir / "chat_load"), "--port", str(port), "--clients", str(clients),
             "--mode", mode, "--idle", "1", "--timeout", str(IDLE_TIMEOUT_S)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            preexec_fn=raise_file_limit)
        ready = load.stdout.readline()
        idle = rss_kib(server.pid)
        load.stdin.close()
        load.wait(timeout=60)
    finally:
        stop_relay(server)
    if "settled=1" not in ready:
        sys.stderr.write("%s with %d idle clients never settled: %s\n" % (relay, clients, ready))
        return float("nan")
    return (idle - empty) * 1024 / clients


def load_of(clients):
    """Senders and lines per sender."""
    return LOADS.get(clients, (4, max(1, 1_000_000 // (4 * clients))))


def load_timeout(clients):
    """Seconds a load of `clients` may take, its logins included."""
    return LOAD_TIMEOUT_S + LOGIN_SECONDS_PER_SQUARED_CLIENT * clients * clients


def run_one(relay, clients, bin_dir, log, pacing="0", lines=None, extra_load=()):
    senders, default_lines = load_of(clients)
    timeout = load_timeout(clients)
    # The senders and the /away askers send far faster than any user: the flood limit
    # would refuse their load.
    server, port, mode = start_relay(relay, clients, bin_dir, log, pacing,
                                     extra=("--rate-limit", "0"))
    timed_out = False
    try:
        load = subprocess.run(
            [str(bin_dir / "chat_load"), "--port", str(port), "--clients", str(clients),
             "--senders", str(senders), "--lines", str(lines or default_lines),
             "--window", str(WINDOW), "--threads", str(min(8, os.cpu_count() or 1)),
             "--mode", mode, "--timeout", str(timeout), *extra_load],
            capture_output=True, text=True, preexec_fn=raise_file_limit,
            timeout=timeout + 60)
    except subprocess.TimeoutExpired as expired:
        # A load that ran out of time is a result too: a row that says so.
        load = subprocess.CompletedProcess(expired.cmd, returncode=None,
                                           stdout=expired.stdout or "",
                                           stderr=expired.stderr or "")
        timed_out = True
    finally:
        memory = peak_memory_kib(server.pid)
        stop_relay(server)
    stdout = load.stdout.decode() if isinstance(load.stdout, bytes) else load.stdout
    result = dict(item.split("=") for item in stdout.split() if "=" in item)
    if load.returncode != 0 or "lines_per_s" not in result:
        sys.stderr.write("%s, %d clients: %s\n" % (
            relay, clients, "timed out after %.0f s" % (timeout + 60) if timed_out
            else load.stderr))
        result = {key: "nan" for key in FIGURES}
    result["memory_kib"] = memory
    result["ok"] = load.returncode == 0
    result["timed_out"] = timed_out
    return result


FIGURES = ("lines_per_s", "p50_us", "p99_us", "away_lists_per_s")


def median(results):
    """The median of each figure over the runs; ok only when every run was."""
    merged = {key: statistics.median(float(r[key]) for r in results)
              for key in FIGURES + ("memory_kib",)}
    merged["ok"] = all(r["ok"] for r in results)
    merged["timed_out"] = any(r.get("timed_out") for r in results)
    return merged


def medians(repeat, run):
    return median([run() for _ in range(repeat)])


def yes(result):
    if result.get("timed_out"):
        return "NO: timed out"
    return "yes" if result["ok"] else "NO"


def print_comparison(rows, repeat):
    print("| clients | relay | delivered lines/s | p50 latency (us) | p99 latency (us) "
          "| peak memory (KiB) | all lines, in order |")
    print("|---:|---|---:|---:|---:|---:|---|")
    for clients, quippet, ncat in rows:
        pairs = (("quippet-server", quippet), ("ncat --broker", ncat))
        for name, r in pairs if ncat else pairs[:1]:
            print("| %d | %s | %.0f | %.1f | %.1f | %d | %s |" % (
                clients, name, r["lines_per_s"], r["p50_us"], r["p99_us"], r["memory_kib"],
                yes(r)))
        if ncat:
            print("| %d | ratio quippet/ncat | %.2f | %.2f | %.2f | %.2f | |" % (
                clients, quippet["lines_per_s"] / ncat["lines_per_s"],
                quippet["p50_us"] / ncat["p50_us"], quippet["p99_us"] / ncat["p99_us"],
                quippet["memory_kib"] / ncat["memory_kib"]))
    print("\nquippet-server with --pacing 0 --rate-limit 0; medians of %d runs; load per "
          "client count (senders x lines each, window %d): %s"
          % (repeat, WINDOW, ", ".join("%d: %d x %d" % (n, *load_of(n)) for n, _, _ in rows)))


def print_pacing(rows, repeat):
    print("\n| clients | pacing | delivered lines/s | p50 latency (us) | p99 latency (us) "
          "| all lines, in order |")
    print("|---:|---|---:|---:|---:|---|")
    for clients, paced, unpaced in rows:
        for name, r in (("0.2 s (default)", paced), ("off", unpaced)):
            print("| %d | %s | %.0f | %.1f | %.1f | %s |" % (
                clients, name, r["lines_per_s"], r["p50_us"], r["p99_us"], yes(r)))
        print("| %d | ratio paced/off | %.2f | %.1f | %.1f | |" % (
            clients, paced["lines_per_s"] / unpaced["lines_per_s"],
            paced["p50_us"] / unpaced["p50_us"], paced["p99_us"] / unpaced["p99_us"]))
    print("\nquippet-server alone; %d lines per sender, medians of %d runs" % (PACED_LINES, repeat))


def print_flood(calm, flood, repeat):
    print("\n| %d clients, pacing off | delivered lines/s | p50 latency (us) | p99 latency (us) "
          "| away lists/s | all lines, in order |" % FLOOD_CLIENTS)
    print("|---|---:|---:|---:|---:|---|")
    for name, r in (("chat alone", calm), ("chat beside the /away flood", flood)):
        print("| %s | %.0f | %.1f | %.1f | %.0f | %s |" % (
            name, r["lines_per_s"], r["p50_us"], r["p99_us"], r["away_lists_per_s"], yes(r)))
    print("| ratio flood/alone | %.2f | %.2f | %.2f | | |" % (
        flood["lines_per_s"] / calm["lines_per_s"], flood["p50_us"] / calm["p50_us"],
        flood["p99_us"] / calm["p99_us"]))
    print("\n%d away lines of the largest size stored, %d clients asking for the list "
          "without pause; medians of %d runs" % (FLOOD_ENTRIES, FLOOD_ASKERS, repeat))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clients", default="10,100,1000")
    parser.add_argument("--idle", default="1000,10000",
                        help="idle client counts for the memory per connection (none: \"\")")
    parser.add_argument("--build-dir", default=str(REPO / "build" / "bench"))
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    build_dir = Path(args.build_dir)
    if not args.no_build:
        build(build_dir, "quippet-server", "chat_load")
    bin_dir = build_dir / "bin"
    counts = [int(n) for n in args.clients.split(",")]
    repeat = args.repeat

    comparison, pacing = [], []
    with tempfile.TemporaryFile() as log:
        for clients in counts:
            # The relays take turns, so that other work on the machine weighs on both.
            runs = {"quippet": [], "ncat": []}
            for _ in range(repeat):
                for relay, results in runs.items():
                    if relay == "quippet" or clients <= NCAT_MOST_CLIENTS:
                        results.append(run_one(relay, clients, bin_dir, log))
            comparison.append((clients, median(runs["quippet"]),
                               median(runs["ncat"]) if runs["ncat"] else None))
        for clients in (n for n in counts if n <= NCAT_MOST_CLIENTS):
            pacing.append((clients,
                           medians(repeat, lambda: run_one("quippet", clients, bin_dir, log,
                                                           "0.2", PACED_LINES)),
                           medians(repeat, lambda: run_one("quippet", clients, bin_dir, log,
                                                           "0", PACED_LINES))))
        flood_load = ("--away-entries", str(FLOOD_ENTRIES), "--flooders", str(FLOOD_ASKERS))
        calm = medians(repeat, lambda: run_one("quippet", FLOOD_CLIENTS, bin_dir, log))
        flood = medians(repeat, lambda: run_one("quippet", FLOOD_CLIENTS, bin_dir, log,
                                                extra_load=flood_load))
        idle = [(relay, n, statistics.median(idle_memory(relay, n, bin_dir, log)
                                             for _ in range(repeat)))
                for n in (int(n) for n in args.idle.split(",") if n)
                for relay in ("quippet", "ncat") if relay == "quippet" or n <= NCAT_MOST_CLIENTS]

    print_comparison(comparison, repeat)
    print_pacing(pacing, repeat)
    print_flood(calm, flood, repeat)
    print("\n| idle connections | relay | memory per connection (bytes) |")
    print("|---:|---|---:|")
    for relay, n, per_connection in idle:
        print("| %d | %s | %.0f |" % (n, "quippet-server" if relay == "quippet"
                                      else "ncat --broker", per_connection))
    print("\nresident memory with the connections open and quiet (logged in, for "
          "quippet-server) less that of the relay serving none, divided; medians of %d runs"
          % repeat)
    results = [r for _, q, n in comparison for r in (q, n) if r]
    results += [r for _, p, u in pacing for r in (p, u)] + [calm, flood]
    return 0 if all(r["ok"] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
