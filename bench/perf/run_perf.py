#!/usr/bin/env python3
"""The client's and the server's performance against their anchors, in one run, as one table.

Rows (pick them with --rows; all by default, some minutes in all):
  startup   quippet.exe start to its visible main window and to the window answering a
            message (the show laid out and painted), against the bare window (bare_window.exe:
            one RichEdit20A pane and a status bar) and against the controls anchor
            (controls_anchor.exe: the client's 27 controls of its main window, created
            plainly); rounds of starts, the ratio taken round by round, the median of each set
            of rounds and of the sets
  idle      CPU of the client connected, logged in and idle, with wineserver's CPU beside it,
            against the bare window and against the one-second-tick floor (poll_floor.exe
            tick: one window whose timer ticks once a second and does nothing) over the same
            time; and each program's wake-ups a second
  latency   from the server's send of a line to the line in ChatPane: lines at random moments
            after a quiet spell, the median, the 90th percentile and the worst
  rates     CPU of the client and of wineserver while lines come at 1, 10 and 100 a second
  incoming  a feeder that logs the client in and keeps a full 8182-byte block waiting
            at every receive: blocks taken per second and the receive cycle at the start and
            at the end of the feed, and the client's working set at both ends; and the
            same feed to the bare pane (poll_floor.exe with a pane of ChatPane's size and
            font at the client's bound, each block shown with the least pane work)
  users     the users list of a server with a thousand users, arriving again and again:
            the time from its send until UsersPane shows it, and the longest the main window
            waited to answer meanwhile
  longline  a server that sends 10 MB without a line end: the rate the client reads it,
            its CPU and working set, and the longest the main window waited to answer
  chatlog   Ctrl+J on a generated QUIPPETLOG.TXT: time until the pane holds it and the
            peak working set
  answering the longest a message to the main window waits for its answer while the
            client sends ten lines, and while it tries a refused connect, against the
            idle bare window watched as long; and the same for the upgrade utility's
            window during its tries against a refused port and during a slow download
  server    quippet-server memory per idle logged-in connection against ncat --broker,
            and throughput at 1000 clients through bench/server/run_bench.py

CPU and memory are read from /proc of the Linux processes that run the Windows programs
(GetProcessTimes undercounts under Wine), and so are the wake-ups (context switches of all
their threads). All the Wine rows share one warm Wine session: the script runs itself
inside scripts/with-wine.sh. --client measures another quippet.exe (an older build, for a
before and after) beside the same anchors. Run by hand, never by the tests.

Usage: bench/perf/run_perf.py [--rows startup,idle,latency,...] [--client PATH]
       [--rounds 20] [--sets 3] [--idle-seconds 60] [--lines 30] [--rate-seconds 30]
       [--feed-seconds 60] [--pane-limit N] [--refreshes 20] [--long-line-mb 10]
       [--long-line-seconds 60] [--log-mb 10]
       [--connections 1000] [--server-clients 1000] [--server-repeat 1] [--no-build]
Needs the win32 preset's build tools, Wine, Xvfb, ncat, cmake and ninja.
"""

import argparse
import os
import random
import shutil
import socket
import statistics
import subprocess
import sys
import threading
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
ROWS = ("startup", "idle", "latency", "rates", "incoming", "users", "longline", "chatlog",
        "answering", "server")
# The programs the probe starts, from the folder it runs in.
BENCH_PROGRAMS = ("perf_probe.exe", "bare_window.exe", "controls_anchor.exe", "poll_floor.exe",
                  "quippet.exe")
IN_SESSION = "QUIPPET_PERF_SESSION"
POLL_INTERVAL_S = 0.1
# A receive takes one full block at most each poll delay: the rate of a client that keeps up.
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
# Line to pane: the median and the worst, the quiet gap included.
LATENCY_TARGET_MS = (15, 40)
# Idle, connected and logged in: CPU-seconds a minute and wake-ups a second.
IDLE_TARGET = (0.05, 2)
# At 100 lines a second: no more CPU than the poll cost (CPU-seconds a minute).
RATE_TARGET = (100, 2.8)
# Start-up: to answering against the bare window, to visible against the controls anchor.
STARTUP_TARGET = (1.4, 1.1)
# The lines of the latency row come this long after each other, at random.
LATENCY_GAPS_S = (0.2, 0.6)
LINE_RATES = (1, 10, 100)
# A server with this many users sends one full block of its list and a count of the rest.
USERS = 1000
USERS_GAP_S = 0.5


class Probe:
    """One run of perf_probe.exe: its report lines in order, its go-ahead on standard input."""

    folder = WIN32_BIN

    def __init__(self, *arguments):
        self.process = subprocess.Popen(
            ["wine", str(Probe.folder / "perf_probe.exe"), *map(str, arguments)],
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
        self.say("")

    def say(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def ask(self, line, word):
        """Says `line` and waits for the answer that starts with `word`."""
        self.say(line)
        return self.expect(word)

    def finish(self):
        self.process.stdin.close()
        if self.process.wait(timeout=60) != 0:
            raise RuntimeError("perf_probe.exe failed")


def ready_program(probe, exe_name):
    """Waits for the probe's "ready" and finds the Linux process of `exe_name` it started."""
    folder = " ".join(probe.expect("ready"))
    return linux_processes.find_windows_program(folder + "\\" + exe_name)


STARTED = ("quippet", "bare", "anchor")


def measure_startup(rounds, sets):
    sets_out = []
    for _ in range(sets):
        probe = Probe("startup", rounds)
        starts = [list(map(float, fields)) for fields in probe.lines("start")]
        probe.finish()
        figures = {}
        for index, name in enumerate(STARTED):
            figures[name + "_ms"] = statistics.median(s[index] for s in starts)
            figures[name + "_answering_ms"] = statistics.median(s[3 + index] for s in starts)
        for anchor in ("bare", "anchor"):
            a = STARTED.index(anchor)
            figures[anchor + "_ratio"] = statistics.median(s[0] / s[a] for s in starts)
            figures[anchor + "_answering_ratio"] = statistics.median(s[3] / s[3 + a]
                                                                     for s in starts)
        sets_out.append(figures)
    return sets_out


def cpu_over(pid, seconds, session=None):
    """CPU-seconds a minute of process `pid` and of wineserver over `seconds`, and the
    process's thread switches a second; with the client's `session`, also the messages its
    loop took a second (each a wake-up at most)."""
    server = linux_processes.wineserver()
    taken = (lambda: session.messages_taken()) if session else (lambda: 0)  # noqa: E731
    begin = time.monotonic()
    start = (linux_processes.cpu_seconds(pid), linux_processes.cpu_seconds(server),
             linux_processes.wake_ups(pid), taken())
    time.sleep(seconds)
    end = (linux_processes.cpu_seconds(pid), linux_processes.cpu_seconds(server),
           linux_processes.wake_ups(pid), taken())
    elapsed = time.monotonic() - begin
    return {"cpu": (end[0] - start[0]) * 60 / elapsed,
            "server": (end[1] - start[1]) * 60 / elapsed,
            "switches": (end[2] - start[2]) / elapsed,
            "wake_ups": (end[3] - start[3]) / elapsed if end[3] else float("nan")}


def idle_cpu(probe, exe_name, seconds):
    """CPU of the anchor the probe made ready, and wineserver's, while it idles."""
    pid = ready_program(probe, exe_name)
    time.sleep(SETTLE_S)
    figures = cpu_over(pid, seconds)
    probe.go_ahead()
    probe.finish()
    return figures


class Session:
    """The client logged in to a feeder, and the probe that watches it."""

    def __init__(self):
        self.feeder = Feeder()
        self.probe = Probe("session", self.feeder.port)
        self.pid = ready_program(self.probe, "quippet.exe")
        self.feeder.wait_for_login()
        time.sleep(SETTLE_S)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.probe.finish()
        self.feeder.__exit__()

    def shown_after(self, pane, marker, send):
        """Seconds from `send()` until `pane` shows `marker`."""
        self.probe.ask("expect %s %s" % (pane, marker), "watching")
        begin = time.monotonic()
        send()
        self.probe.expect("seen")
        return time.monotonic() - begin

    def watch(self):
        self.probe.say("watch")

    def longest_unanswered_ms(self):
        (longest,) = self.probe.ask("answering", "answering")
        return float(longest)

    def messages_taken(self):
        (count,) = self.probe.ask("taken", "taken")
        return int(count)


def measure_idle(seconds):
    with Session() as session:
        client = cpu_over(session.pid, seconds, session)
    return {"client": client, "bare": idle_cpu(Probe("bare"), "bare_window.exe", seconds),
            "tick": idle_cpu(Probe("tick"), "poll_floor.exe", seconds)}


def measure_latency(lines):
    with Session() as session:
        ms = []
        for number in range(lines):
            time.sleep(random.uniform(*LATENCY_GAPS_S))
            line = "<Feeder> line %d, one of a quiet chat" % number
            ms.append(1000 * session.shown_after("ChatPane", line,
                                                 lambda: session.feeder.send(line.encode())))
    ms.sort()
    return {"median": statistics.median(ms), "p90": ms[int(0.9 * (len(ms) - 1))],
            "worst": ms[-1], "lines": lines}


def measure_rates(seconds):
    results = {}
    for rate in LINE_RATES:
        with Session() as session:
            sender = threading.Thread(target=session.feeder.send_at_rate,
                                      args=(rate, seconds + 1))
            sender.start()
            results[rate] = cpu_over(session.pid, seconds, session)
            sender.join()
    return results


def users_list(number):
    """The users list a server with USERS users sends: what fits of it in one block and a
    count of the rest; each list's first user is another, and every other list one line
    shorter, so that each changes the pane."""
    header = "*Users on Server*\r\n"
    lines = []
    size = len(header)
    for user in range(USERS):
        line = "<User%04d> 10.0.%d.%d [12/21/2011 3:04:05 PM]\r\n" % (
            (number + user) % USERS, user // 250, user % 250)
        if size + len(line) > BLOCK - 32 - (number % 2) * 48:
            break
        lines.append(line)
        size += len(line)
    return header + "".join(lines) + "+ %d more users\r\n" % (USERS - len(lines)), lines[0]


def measure_users(refreshes):
    with Session() as session:
        session.watch()
        ms = []
        for number in range(refreshes):
            time.sleep(USERS_GAP_S)
            text, first = users_list(number)
            ms.append(1000 * session.shown_after("UsersPane", first.strip(),
                                                 lambda: session.feeder.send(text.encode())))
        longest = session.longest_unanswered_ms()
    return {"median": statistics.median(ms), "worst": max(ms), "longest": longest,
            "refreshes": refreshes}


def long_line(megabytes):
    """`megabytes` MB of text without a line end, in pieces of 64 KB."""
    piece = b"x" * 65536
    for _ in range(int(megabytes * 1_000_000) // len(piece)):
        yield piece


def measure_long_line(megabytes, seconds):
    with Session() as session:
        server = linux_processes.wineserver()
        session.watch()
        start = (linux_processes.cpu_seconds(session.pid), linux_processes.cpu_seconds(server))
        samples = session.feeder.feed(seconds, long_line(megabytes))
        end = (linux_processes.cpu_seconds(session.pid), linux_processes.cpu_seconds(server))
        memory = linux_processes.memory_mb(session.pid)
        longest = session.longest_unanswered_ms()
    elapsed = samples[-1][0]
    return {"rate": samples[-1][1] / elapsed, "read": samples[-1][1],
            "cpu": (end[0] - start[0]) / elapsed, "server": (end[1] - start[1]) / elapsed,
            "memory": memory, "longest": longest, "seconds": elapsed}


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
    with Feeder() as feeder:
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
    with Feeder() as feeder:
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


def longest_wait_row(when, longest_ms):
    return ("longest wait for the main window's answer " + when, "%.0f ms" % longest_ms,
            "target %d ms" % ANSWERING_TARGET_MS, times(longest_ms, ANSWERING_TARGET_MS))


def per_minute(cpu, server):
    return "%.3f CPU-s (wineserver %.3f)" % (cpu, server)


def table(results, args):
    """The rows measured, as | what | measured | anchor | ratio |."""
    rows = []
    if "startup" in results:
        sets = results["startup"]
        median = lambda key: statistics.median(r[key] for r in sets)  # noqa: E731
        for what, key in (("visible main window", ""), ("main window answering", "answering_")):
            for anchor, name in (("bare", "bare window"), ("anchor", "controls anchor")):
                ratio = anchor + "_" + key + "ratio"
                rows.append((
                    "client start to %s, against the %s (median of %d sets of %d rounds)"
                    % (what, name, args.sets, args.rounds),
                    "%.0f ms" % median("quippet_" + key + "ms"),
                    "%s %.0f ms" % (name, median(anchor + "_" + key + "ms")),
                    "%.2f x (sets %s)" % (median(ratio),
                                          ", ".join("%.2f" % r[ratio] for r in sets))))
        rows.append(("start-up targets", "to answering at most %.1f x the bare window, to "
                     "visible at most %.1f x the controls anchor" % STARTUP_TARGET, "", ""))
    if "idle" in results:
        idle = results["idle"]
        client = idle["client"]
        for anchor, name in (("bare", "bare window"), ("tick", "one-second-tick floor")):
            floor = idle[anchor]
            rows.append((
                "CPU connected, logged in and idle (%d s; per minute), against the %s"
                % (args.idle_seconds, name),
                per_minute(client["cpu"], client["server"]),
                "%s %s" % (name, per_minute(floor["cpu"], floor["server"])),
                "%s (wineserver %s)" % (times(client["cpu"], floor["cpu"]),
                                        times(client["server"], floor["server"]))))
        rows.append((
            "wake-ups a second while idle: messages the client's loop took (thread switches)",
            "%.2f (%.1f)" % (client["wake_ups"], client["switches"]),
            "thread switches: bare window %.1f, one-second-tick floor %.1f" % (
                idle["bare"]["switches"], idle["tick"]["switches"]),
            "target at most %.2f CPU-s a minute and %d wake-ups a second" % IDLE_TARGET))
    if "latency" in results:
        latency = results["latency"]
        rows.append((
            "from the server's send to the line in ChatPane (%d lines at random moments)"
            % latency["lines"],
            "median %.1f ms, 90th percentile %.1f ms, worst %.1f ms" % (
                latency["median"], latency["p90"], latency["worst"]),
            "target median %d ms, worst %d ms" % LATENCY_TARGET_MS,
            "%s median, %s worst" % (times(latency["median"], LATENCY_TARGET_MS[0]),
                                     times(latency["worst"], LATENCY_TARGET_MS[1]))))
    if "rates" in results:
        for rate, figures in results["rates"].items():
            rows.append((
                "CPU at %d lines a second (%d s; per minute)" % (rate, args.rate_seconds),
                per_minute(figures["cpu"], figures["server"]) +
                ", %.1f messages taken a second" % figures["wake_ups"],
                "the poll's %.1f CPU-s at %d lines a second" % (RATE_TARGET[1], RATE_TARGET[0])
                if rate == RATE_TARGET[0] else "",
                times(figures["cpu"], RATE_TARGET[1]) if rate == RATE_TARGET[0] else ""))
    if "incoming" in results:
        feed = results["incoming"]
        for when in ("start", "end"):
            rate = feed[when]
            rows.append((
                "incoming full blocks, %s of a %d s feed" % (when, args.feed_seconds),
                "%.2f blocks/s, %.1f KB/s; receive cycle %.0f ms, %.0f ms beyond the poll delay"
                % (rate / BLOCK, rate / 1000, poll_cycle_ms(rate),
                   poll_cycle_ms(rate) - 1000 * POLL_INTERVAL_S),
                "a block every poll delay: %.0f blocks/s" % (1 / POLL_INTERVAL_S),
                times(rate, FULL_RATE)))
        rows.append((
            "working set while fed (start, end of the feed)",
            "%.0f MB, %.0f MB (peak %.0f MB)" % (feed["memory_start"]["rss"],
                                                 feed["memory_end"]["rss"],
                                                 feed["memory_end"]["hwm"]),
            "start of the feed",
            "%s at the end; receive cycle end/start %s" % (
                times(feed["memory_end"]["rss"], feed["memory_start"]["rss"]),
                times(feed["start"], feed["end"]))))
        for when in ("start", "end"):
            rate, floor = feed[when], feed["floor"][when]
            rows.append((
                "incoming full blocks against the bare pane, %s of the feed (ChatPane's size "
                "and font, bound %d: the insert with drawing off, the drop, one redraw)"
                % (when, args.pane_limit or DEFAULT_PANE_LIMIT),
                "%.2f blocks/s; receive cycle %.0f ms" % (rate / BLOCK, poll_cycle_ms(rate)),
                "bare pane %.2f blocks/s; poll cycle %.0f ms" % (floor / BLOCK,
                                                                  poll_cycle_ms(floor)),
                times(rate, floor)))
    if "users" in results:
        users = results["users"]
        rows.append((
            "users list of a %d-user server, from its send to UsersPane (%d refreshes)"
            % (USERS, users["refreshes"]),
            "median %.1f ms, worst %.1f ms" % (users["median"], users["worst"]),
            "target %d ms" % ANSWERING_TARGET_MS, times(users["worst"], ANSWERING_TARGET_MS)))
        rows.append(longest_wait_row("during those refreshes", users["longest"]))
    if "longline" in results:
        line = results["longline"]
        rows.append((
            "%g MB without a line end (%.0f s of it)" % (args.long_line_mb, line["seconds"]),
            "%.1f KB/s read (%.1f MB in all), CPU %.0f %% (wineserver %.0f %%), working set "
            "%.0f MB (peak %.0f MB)" % (line["rate"] / 1000, line["read"] / 1e6,
                                        100 * line["cpu"], 100 * line["server"],
                                        line["memory"]["rss"], line["memory"]["hwm"]),
            "a block every poll delay: %.1f KB/s" % (FULL_RATE / 1000),
            times(line["rate"], FULL_RATE)))
        rows.append(longest_wait_row("meanwhile", line["longest"]))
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


def bench_folder(client):
    """The folder the probe runs in: the build's own, or a copy of its programs beside
    another quippet.exe."""
    if not client:
        return WIN32_BIN
    folder = Path(os.environ.get("WINEPREFIX", "/tmp")) / "bench-programs"
    folder.mkdir(exist_ok=True)
    for name in BENCH_PROGRAMS:
        shutil.copy(WIN32_BIN / name, folder / name)
    shutil.copy(client, folder / "quippet.exe")
    return folder


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rows", default=",".join(ROWS), help="rows to measure, in order")
    parser.add_argument("--client", help="the quippet.exe to measure (the build's by default)")
    parser.add_argument("--rounds", type=int, default=20, help="starts of each program a set")
    parser.add_argument("--sets", type=int, default=3, help="sets of start-up rounds")
    parser.add_argument("--idle-seconds", type=int, default=60,
                        help="idle time of the client and of each anchor")
    parser.add_argument("--lines", type=int, default=30, help="lines timed to the pane")
    parser.add_argument("--rate-seconds", type=int, default=30,
                        help="how long lines come at each rate")
    parser.add_argument("--feed-seconds", type=int, default=60, help="length of the feed")
    parser.add_argument("--pane-limit", type=int, default=0,
                        help="ChatPaneLimit of the fed client (0: the client's default)")
    parser.add_argument("--refreshes", type=int, default=20, help="users lists sent")
    parser.add_argument("--long-line-mb", type=float, default=10,
                        help="the text without a line end")
    parser.add_argument("--long-line-seconds", type=int, default=60,
                        help="the longest it is fed")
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
    if wine_rows:
        Probe.folder = bench_folder(args.client)

    measures = {
        "startup": lambda: measure_startup(args.rounds, args.sets),
        "idle": lambda: measure_idle(args.idle_seconds),
        "latency": lambda: measure_latency(args.lines),
        "rates": lambda: measure_rates(args.rate_seconds),
        "incoming": lambda: measure_incoming(args.feed_seconds, args.pane_limit),
        "users": lambda: measure_users(args.refreshes),
        "longline": lambda: measure_long_line(args.long_line_mb, args.long_line_seconds),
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
