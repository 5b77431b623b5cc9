"""The Linux side of the Windows programs of this Wine session: which process runs a
program, its CPU time and memory, the queues of its sockets (from /proc)."""

import os
import time
from pathlib import Path

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
FIND_TIMEOUT_S = 10


def _prefix_of(pid):
    try:
        environ = Path("/proc/%s/environ" % pid).read_bytes().split(b"\0")
    except OSError:
        return None
    for item in environ:
        if item.startswith(b"WINEPREFIX="):
            return item[len(b"WINEPREFIX="):].decode(errors="replace")
    return None


def _processes():
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            yield entry.name


def _ours(pid):
    return _prefix_of(pid) == os.environ.get("WINEPREFIX")


def find_windows_program(windows_path):
    """The Linux process of this session that runs the program `windows_path`: Wine names
    it by the program's Windows path."""
    wanted = windows_path.lower()
    deadline = time.monotonic() + FIND_TIMEOUT_S
    while time.monotonic() < deadline:
        for pid in _processes():
            try:
                command = Path("/proc/%s/cmdline" % pid).read_bytes()
            except OSError:
                continue
            name = command.split(b"\0")[0].decode(errors="replace").strip().lower()
            if name == wanted and _ours(pid):
                return int(pid)
        time.sleep(0.1)
    raise RuntimeError("no Linux process runs %s" % windows_path)


def wineserver():
    """The Linux process of this session's wineserver."""
    for pid in _processes():
        try:
            exe = os.path.basename(os.readlink("/proc/%s/exe" % pid))
        except OSError:
            continue
        if exe.startswith("wineserver") and _ours(pid):
            return int(pid)
    raise RuntimeError("this session has no wineserver")


def cpu_seconds(pid):
    """User and system time of all the process's threads."""
    stat = Path("/proc/%d/stat" % pid).read_text()
    # The fields after the command name, which is in parentheses and may hold blanks.
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def wake_ups(pid):
    """How often any thread of the process has been switched to since it started: each
    wake-up from a wait is one."""
    count = 0
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            lines = (task / "status").read_text().splitlines()
        except OSError:
            continue  # a thread that has ended since
        for line in lines:
            key, _, rest = line.partition(":")
            if key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"):
                count += int(rest)
    return count


def memory_mb(pid):
    """The working set now (VmRSS) and at its peak (VmHWM), in MB."""
    values = {}
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        key, _, rest = line.partition(":")
        if key in ("VmRSS", "VmHWM"):
            values[key[2:].lower()] = int(rest.split()[0]) / 1024
    return values


def tcp_queues(local_port, remote_port):
    """The send and receive queues, in bytes, of the IPv4 loopback socket from
    `local_port` to `remote_port`."""
    for line in Path("/proc/net/tcp").read_text().splitlines()[1:]:
        fields = line.split()
        local, remote, queues = fields[1], fields[2], fields[4]
        if int(local.split(":")[1], 16) == local_port and \
                int(remote.split(":")[1], 16) == remote_port:
            send, receive = queues.split(":")
            return int(send, 16), int(receive, 16)
    raise RuntimeError("no socket from port %d to %d" % (local_port, remote_port))
