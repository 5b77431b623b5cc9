"""The server's rows: quippet-server's memory per idle logged-in connection against
ncat --broker holding the same connections, and its throughput at many clients through
bench/server/run_bench.py (which also builds the optimised server used here)."""

import selectors
import socket
import subprocess
import sys
import time
from pathlib import Path

import linux_processes
from table import times

REPO = Path(__file__).resolve().parents[2]
RUN_BENCH = REPO / "bench" / "server" / "run_bench.py"
sys.path.insert(0, str(RUN_BENCH.parent))
from run_bench import free_port, raise_file_limit, wait_listening  # noqa: E402
SERVER = REPO / "build" / "bench" / "bin" / "quippet-server"
# The connections are idle once nothing has arrived on any of them for this long.
QUIET_S = 1.0
SETTLE_TIMEOUT_S = 120


def drain_until_quiet(connections):
    """Reads every connection until none has had anything for QUIET_S."""
    selector = selectors.DefaultSelector()
    for connection in connections:
        connection.setblocking(False)
        selector.register(connection, selectors.EVENT_READ)
    deadline = time.monotonic() + SETTLE_TIMEOUT_S
    quiet_since = time.monotonic()
    while time.monotonic() - quiet_since < QUIET_S and time.monotonic() < deadline:
        events = selector.select(timeout=QUIET_S / 4)
        for key, _ in events:
            try:
                key.fileobj.recv(65536)
            except BlockingIOError:
                pass
        if events:
            quiet_since = time.monotonic()
    selector.close()


def memory_per_connection(command, port, count):
    """KB of the relay's working set per idle connection that has logged in."""
    relay = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=raise_file_limit)
    connections = []
    try:
        wait_listening(port, relay)
        time.sleep(QUIET_S)
        before = linux_processes.memory_mb(relay.pid)["rss"]
        for number in range(count):
            connection = socket.create_connection(("127.0.0.1", port))
            connection.sendall(b"<u%d> /LOGIN" % number)
            connections.append(connection)
        drain_until_quiet(connections)
        after = linux_processes.memory_mb(relay.pid)["rss"]
    finally:
        for connection in connections:
            connection.close()
        relay.terminate()
        relay.wait(timeout=10)
    return (after - before) * 1024 / count


def measure_memory(count):
    raise_file_limit()
    if not SERVER.exists():
        raise RuntimeError("%s is not built (run without --no-build)" % SERVER)
    port = free_port()
    # The storm's connections come faster than their logins: the limit of connections
    # not logged in from one address would refuse some.
    quippet = memory_per_connection(
        [str(SERVER), "--listen", "127.0.0.1:%d" % port, "--max-clients", str(count + 16),
         "--max-per-address", str(count + 16)],
        port, count)
    port = free_port()
    ncat = memory_per_connection(
        ["ncat", "--broker", "--listen", "127.0.0.1", str(port), "--max-conns", str(count + 16)],
        port, count)
    return {"connections": count, "quippet_kb": quippet, "ncat_kb": ncat}


def measure_throughput(clients, repeat, no_build):
    """run_bench.py's figures for quippet-server and ncat --broker at `clients` clients."""
    command = [sys.executable, str(RUN_BENCH), "--clients", str(clients), "--repeat", str(repeat),
               "--idle", ""]
    if no_build:
        command.append("--no-build")
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    figures = {}
    for line in output.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) >= 5 and cells[0] == str(clients) and cells[1] in ("quippet-server",
                                                                       "ncat --broker"):
            figures[cells[1]] = {"lines_per_s": float(cells[2]), "p99_us": float(cells[4])}
    if len(figures) != 2:
        raise RuntimeError("run_bench.py printed no figures for %d clients:\n%s"
                           % (clients, output))
    return {"clients": clients, "quippet": figures["quippet-server"],
            "ncat": figures["ncat --broker"]}


def measure(connections, clients, repeat, no_build):
    # run_bench.py first: it builds the server the memory row uses.
    throughput = measure_throughput(clients, repeat, no_build)
    return {"throughput": throughput, "memory": measure_memory(connections)}


def table_rows(result):
    memory, throughput = result["memory"], result["throughput"]
    quippet, ncat = throughput["quippet"], throughput["ncat"]
    return [
        ("server memory per idle logged-in connection (%d connections)"
         % memory["connections"],
         "quippet-server %.2f KB" % memory["quippet_kb"],
         "ncat --broker %.2f KB" % memory["ncat_kb"],
         times(memory["quippet_kb"], memory["ncat_kb"], 1)),
        ("server throughput at %d clients" % throughput["clients"],
         "%.0f lines/s, p99 %.0f us" % (quippet["lines_per_s"], quippet["p99_us"]),
         "ncat --broker %.0f lines/s, p99 %.0f us" % (ncat["lines_per_s"], ncat["p99_us"]),
         "%s lines/s, p99 %s" % (times(quippet["lines_per_s"], ncat["lines_per_s"]),
                                times(quippet["p99_us"], ncat["p99_us"]))),
    ]
