#!/usr/bin/env python3
"""The client's and the server's performance against their anchors, in one run, as one table.

Rows (pick them with --rows; all by default, a few minutes in all):
  startup   quippet.exe start to its visible main window against the bare window
            (bare_window.exe: one RichEdit20A pane and a status bar), and to the
            window answering a message (the show laid out and painted), pairs of starts,
            the ratio taken pair by pair, the median of each round and of the rounds
  idle      CPU of the client connected, logged in and idle against the bare window
            over the same time, each with wineserver's CPU beside it; and against the
            poll floor (poll_floor.exe: one window, the one-shot 100 ms timer re-armed at
            the end of each tick, one zero-timeout select a tick) connected alike
  incoming  a feeder that logs the client in and keeps a full 8182-byte block waiting
            at every poll: blocks taken per second and the poll cycle at the start and
            at the end of the feed, and the client's working set at both ends; and the
            same feed to the bare pane (poll_floor.exe with a pane of ChatPane's size and
            font at the client's bound, each block shown with the least pane work)
  chatlog   Ctrl+J on a generated QUIPPETLOG.TXT: time until the pane holds it and the
            peak working set
  answering the longest a message to the main window waits for its answer while the
            client sends ten lines, and while it tries a refused connect, against the
            idle bare window watched as long; and the same for the upgrade utility's
            window during its tries against a refused port and during a slow download
  server    quippet-server memory per idle logged-in connection against ncat --broker,
            and throughput at 1000 clients through bench/server/run_bench.py

CPU and memory are read from /proc of the Linux processes that run the Windows programs
(GetProcessTimes undercounts under Wine). All the Wine rows share one warm Wine session:
the script runs itself inside scripts/with-wine.sh. Run by hand, never by the tests.

Usage: bench/perf/run_perf.py [--rows startup,idle,incoming,chatlog,answering,server]
       [--pairs 20] [--rounds 3] [--idle-seconds 60] [--feed-seconds 60] [--pane-limit N]
       [--log-mb 10]
       [--connections 1000] [--server-clients 1000] [--server-repeat 1] [--no-build]
Needs the win32 preset's build tools, Wine, Xvfb, ncat, cmake and ninja.
"""

import argparse
import os
import socket
import statistics
import subprocess
import sys
import time
from pathlib import Path

# The helpers beside this script, without leaving compiled copies in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

import linux_processes  # noqa: E402
import server_rows  # noqa: E402
from feeder import BLOCK, Feeder  # noqa: E402
from slow_download import SlowDownload  # noqa: E402
from table import markdown, times  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
WIN32_BIN = REPO / "build" / "win32" / "bin"
ROWS = ("startup", "idle", "incoming", "chatlog", "answering", "server")
IN_SESSION = "QUIPPET_PERF_SESSION"
POLL_INTERVAL_S = 0.1
# The poll takes one full block each time it runs: the rate of a client that keeps up.
FULL_RATE = BLOCK / POLL_INTERVAL_S
# ChatPaneLimit when the client keeps its default; the bare pane's bound then.
DEFAULT_PANE_LIMIT = 50000
# Time for the client to settle after its login, before an idle minute is counted.
SETTLE_S = 2
# The start and end of a feed are averaged over this long.
FEED_WINDOW_S = 10
# What the chat log row aims at: under a second and under 300 MB.
CHATLOG_TARGET_S = 1.0
CHATLOG_TARGET_MB = 300
# The window answers every message within this long while work is under way.
ANSWERING_TARGET_MS = 50


class Probe:
    """One run of perf_probe.exe: its report lines in order, its go-ahead on standard input."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen(
            ["wine", str(WIN32_BIN / "perf_probe.exe"), *map(str, arguments)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def lines(self, word):
        """The fields of each report line that starts with `word`, as they come."""
        for line in self.process.stdout:
            fields = line.split()
            if fields and fields[0] == word:
                yield fields[1:]

    def expect(self, word):
        """The fields of the next report line that starts with `word`."""
        for fields in self.lines(word):
            return fields
        raise RuntimeError("perf_probe.exe ended before it reported '%s'" % word)

    def go_ahead(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()

    def finish(self):
        self.process.stdin.close()
        if self.process.wait(timeout=60) != 0:
            raise RuntimeError("perf_probe.exe failed")


def ready_program(probe, exe_name):
    """Waits for the probe's "ready" and finds the Linux process of `exe_name` it started."""
    folder = " ".join(probe.expect("ready"))
    return linux_processes.find_windows_program(folder + "\\" + exe_name)


def measure_startup(pairs, rounds):
    rounds_out = []
    for _ in range(rounds):
        probe = Probe("startup", pairs)
        starts = [tuple(map(float, fields)) for fields in probe.lines("start")]
        probe.finish()
        rounds_out.append({
            "ratio": statistics.median(s[0] / s[1] for s in starts),
            "quippet_ms": statistics.median(s[0] for s in starts),
            "bare_ms": statistics.median(s[1] for s in starts),
            "answering_ratio": statistics.median(s[2] / s[3] for s in starts),
            "quippet_answering_ms": statistics.median(s[2] for s in starts),
            "bare_answering_ms": statistics.median(s[3] for s in starts),
        })
    return rounds_out


def cpu_over(pid, seconds):
    """CPU-seconds a minute of process `pid` and of wineserver over `seconds`."""
    server = linux_processes.wineserver()
    begin = time.monotonic()
    start = (linux_processes.cpu_seconds(pid), linux_processes.cpu_seconds(server))
    time.sleep(seconds)
    end = (linux_processes.cpu_seconds(pid), linux_processes.cpu_seconds(server))
    per_minute = 60 / (time.monotonic() - begin)
    return tuple((e - s) * per_minute for s, e in zip(start, end))


def idle_cpu(probe, exe_name, seconds):
    """CPU of the program the probe made ready, and wineserver's, while it idles."""
    pid = ready_program(probe, exe_name)
    time.sleep(SETTLE_S)
    figures = cpu_over(pid, seconds)
    probe.go_ahead()
    probe.finish()
    return figures


def measure_idle(seconds):
    with Feeder(send_blocks=False) as feeder:
        client = idle_cpu(Probe("client", feeder.port), "quippet.exe", seconds)
    with Feeder(send_blocks=False) as feeder:
        floor = idle_cpu(Probe("floor", feeder.port), "poll_floor.exe", seconds)
    return {"client": client, "bare": idle_cpu(Probe("bare"), "bare_window.exe", seconds),
            "floor": floor}


def rate_between(samples, begin, end):
    """Bytes a second the client read between seconds `begin` and `end` of the feed."""
    inside = [s for s in samples if begin <= s[0] <= end]
    if len(inside) < 2:
        return float("nan")
    (t0, read0), (t1, read1) = inside[0], inside[-1]
    return (read1 - read0) / (t1 - t0)


def feed(seconds, exe_name, *probe_arguments):
    """Feeds the program the probe starts with `probe_arguments` and the feeder's port:
    its rate of reading at the start and at the end of the feed, its working set at both."""
    with Feeder(send_blocks=True) as feeder:
        probe = Probe(probe_arguments[0], feeder.port, *probe_arguments[1:])
        pid = ready_program(probe, exe_name)
        memory_start = linux_processes.memory_mb(pid)
        samples = feeder.feed(seconds)
        memory_end = linux_processes.memory_mb(pid)
        probe.go_ahead()
        probe.finish()
    window = min(FEED_WINDOW_S, seconds / 3)
    # The first seconds fill the socket buffers, which says nothing about the program.
    start = rate_between(samples, window / 2, window * 1.5)
    end = rate_between(samples, seconds - window, seconds)
    return {"start": start, "end": end, "memory_start": memory_start, "memory_end": memory_end}


def measure_incoming(seconds, pane_limit):
    results = feed(seconds, "quippet.exe", "client", pane_limit)
    results["floor"] = feed(seconds, "poll_floor.exe", "floor", pane_limit or DEFAULT_PANE_LIMIT)
    return results


def measure_chatlog(megabytes):
    probe = Probe("chatlog", int(megabytes * 1_000_000))
    pid = ready_program(probe, "quippet.exe")
    before = linux_processes.memory_mb(pid)
    probe.go_ahead()
    milliseconds, length = probe.expect("done")
    after = linux_processes.memory_mb(pid)
    probe.go_ahead()
    probe.finish()
    return {"seconds": float(milliseconds) / 1000, "length": int(length),
            "before": before, "after": after}


def refused_port():
    """A loopback port on which nothing listens."""
    with socket.create_server(("127.0.0.1", 0)) as listener:
        return listener.getsockname()[1]


def measure_answering():
    with Feeder(send_blocks=False) as feeder:
        probe = Probe("answering", feeder.port, refused_port())
        send_ms, connect_ms, seconds = map(float, probe.expect("answering"))
        probe.finish()
    with SlowDownload() as slow:
        probe = Probe("upgrade-answering", refused_port(), slow.port)
        tries_ms, download_ms, utility_seconds = map(float, probe.expect("answering"))
        probe.finish()
    probe = Probe("bare-answering", max(1, round(seconds), round(utility_seconds)))
    (bare_ms,) = map(float, probe.expect("answering"))
    probe.finish()
    return {"send": send_ms, "connect": connect_ms, "tries": tries_ms, "download": download_ms,
            "bare": bare_ms}


def poll_cycle_ms(rate):
    return 1000 * BLOCK / rate if rate > 0 else float("inf")


def table(results, args):
    """The rows measured, as | what | measured | anchor | ratio |."""
    rows = []
    if "startup" in results:
        rounds = results["startup"]
        for what, key in (("visible main window", ""), ("main window answering", "answering_")):
            rows.append((
                "client start to %s (median of %d rounds of %d pairs)"
                % (what, args.rounds, args.pairs),
                "%.0f ms" % statistics.median(r["quippet_%sms" % key] for r in rounds),
                "bare window %.0f ms" % statistics.median(r["bare_%sms" % key] for r in rounds),
                "%.2f x (rounds %s)" % (statistics.median(r[key + "ratio"] for r in rounds),
                                        ", ".join("%.2f" % r[key + "ratio"] for r in rounds))))
    if "idle" in results:
        (client, client_server), (bare, bare_server) = (
            results["idle"]["client"], results["idle"]["bare"])
        rows.append((
            "CPU connected, logged in and idle (%d s; per minute)" % args.idle_seconds,
            "%.2f CPU-s (wineserver %.2f)" % (client, client_server),
            "bare window %.2f CPU-s (wineserver %.2f)" % (bare, bare_server),
            "%s (wineserver %s)" % (times(client, bare, 1), times(client_server, bare_server, 1))))
        floor, floor_server = results["idle"]["floor"]
        rows.append((
            "CPU idle against the poll floor (one window, the one-shot 100 ms timer, one "
            "zero-timeout select a tick; connected alike)",
            "%.2f CPU-s (wineserver %.2f)" % (client, client_server),
            "poll floor %.2f CPU-s (wineserver %.2f)" % (floor, floor_server),
            "%s (wineserver %s)" % (times(client, floor), times(client_server, floor_server))))
    if "incoming" in results:
        feed = results["incoming"]
        for when in ("start", "end"):
            rate = feed[when]
            rows.append((
                "incoming full blocks, %s of a %d s feed" % (when, args.feed_seconds),
                "%.2f blocks/s, %.1f KB/s; poll cycle %.0f ms, %.0f ms beyond its interval" % (
                    rate / BLOCK, rate / 1000, poll_cycle_ms(rate),
                    poll_cycle_ms(rate) - 1000 * POLL_INTERVAL_S),
                "a block every poll: %.0f blocks/s" % (1 / POLL_INTERVAL_S),
                times(rate, FULL_RATE)))
        rows.append((
            "working set while fed (start, end of the feed)",
            "%.0f MB, %.0f MB (peak %.0f MB)" % (feed["memory_start"]["rss"],
                                                 feed["memory_end"]["rss"],
                                                 feed["memory_end"]["hwm"]),
            "start of the feed",
            "%s at the end; poll cycle end/start %s" % (
                times(feed["memory_end"]["rss"], feed["memory_start"]["rss"]),
                times(feed["start"], feed["end"]))))
        for when in ("start", "end"):
            rate, floor = feed[when], feed["floor"][when]
            rows.append((
                "incoming full blocks against the bare pane, %s of the feed (ChatPane's size "
                "and font, bound %d: the insert with drawing off, the drop, one redraw)"
                % (when, args.pane_limit or DEFAULT_PANE_LIMIT),
                "%.2f blocks/s; poll cycle %.0f ms" % (rate / BLOCK, poll_cycle_ms(rate)),
                "bare pane %.2f blocks/s; poll cycle %.0f ms" % (floor / BLOCK,
                                                                  poll_cycle_ms(floor)),
                times(rate, floor)))
    if "chatlog" in results:
        log = results["chatlog"]
        rows.append((
            "Ctrl+J on a %g MB QUIPPETLOG.TXT (pane length %d)" % (args.log_mb, log["length"]),
            "%.2f s, peak %.0f MB (before %.0f MB)" % (log["seconds"], log["after"]["hwm"],
                                                       log["before"]["hwm"]),
            "target %.0f s, %d MB" % (CHATLOG_TARGET_S, CHATLOG_TARGET_MB),
            "%s time, %s memory" % (times(log["seconds"], CHATLOG_TARGET_S, 1),
                                    times(log["after"]["hwm"], CHATLOG_TARGET_MB, 1))))
    if "answering" in results:
        answering = results["answering"]
        for what, key in (("the main window's answer during ten sends", "send"),
                          ("the main window's answer during a refused connect", "connect"),
                          ("the upgrade utility's answer during its eleven tries against a "
                           "port where nothing listens", "tries"),
                          ("the upgrade utility's answer during a slow download (1 MB in "
                           "12 s)", "download")):
            rows.append((
                "longest wait for %s" % what,
                "%.0f ms (target %d ms)" % (answering[key], ANSWERING_TARGET_MS),
                "idle bare window %.0f ms" % answering["bare"],
                times(answering[key], answering["bare"], 1)))
    if "server" in results:
        rows.extend(server_rows.table_rows(results["server"]))
    return markdown(rows)


def build_win32(no_build):
    if not no_build:
        subprocess.run(["cmake", "--preset", "win32"], cwd=REPO, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "win32", "--target", "perf_probe"],
                       cwd=REPO, check=True, stdout=subprocess.DEVNULL)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rows", default=",".join(ROWS), help="rows to measure, in order")
    parser.add_argument("--pairs", type=int, default=20, help="starts of each program a round")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of start-up pairs")
    parser.add_argument("--idle-seconds", type=int, default=60,
                        help="idle time of the client and of the bare window")
    parser.add_argument("--feed-seconds", type=int, default=60, help="length of the feed")
    parser.add_argument("--pane-limit", type=int, default=0,
                        help="ChatPaneLimit of the fed client (0: the client's default)")
    parser.add_argument("--log-mb", type=float, default=10, help="size of the chat log shown")
    parser.add_argument("--connections", type=int, default=1000,
                        help="idle logged-in connections for the server's memory")
    parser.add_argument("--server-clients", type=int, default=1000,
                        help="clients for the server's throughput")
    parser.add_argument("--server-repeat", type=int, default=1,
                        help="runs of the throughput load whose median is taken")
    parser.add_argument("--no-build", action="store_true",
                        help="use the programs as built (win32 preset, build/bench)")
    args = parser.parse_args()
    args.rows = [row for row in args.rows.split(",") if row]
    unknown = set(args.rows) - set(ROWS)
    if unknown:
        parser.error("unknown rows: %s" % ", ".join(sorted(unknown)))
    return args


def main():
    args = parse_arguments()
    wine_rows = set(args.rows) - {"server"}
    if wine_rows and not os.environ.get(IN_SESSION):
        build_win32(args.no_build)
        os.environ[IN_SESSION] = "1"
        command = [str(REPO / "scripts" / "with-wine.sh"), sys.executable, __file__,
                   *sys.argv[1:]]
        sys.exit(subprocess.run(command, stdin=subprocess.DEVNULL).returncode)

    measures = {
        "startup": lambda: measure_startup(args.pairs, args.rounds),
        "idle": lambda: measure_idle(args.idle_seconds),
        "incoming": lambda: measure_incoming(args.feed_seconds, args.pane_limit),
        "chatlog": lambda: measure_chatlog(args.log_mb),
        "answering": measure_answering,
        "server": lambda: server_rows.measure(args.connections, args.server_clients,
                                              args.server_repeat, args.no_build),
    }
    results = {}
    for row in args.rows:
        began = time.monotonic()
        results[row] = measures[row]()
        print("%s: measured in %.0f s" % (row, time.monotonic() - began), file=sys.stderr)
    print(table(results, args))


if __name__ == "__main__":
    main()
