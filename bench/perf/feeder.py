"""A chat server stand-in on the loopback for one client: it accepts the client and waits
for its login; then it stays silent, sends what it is given when it is given it, sends lines
at a steady rate, or keeps the client's socket full (full 8182-byte blocks of chat, or any
text), counting how much of it the client has read."""

import socket
import threading
import time

import linux_processes
from loopback_server import ACCEPT_TIMEOUT_S, LoopbackServer

BLOCK = 8182
LOGIN = b"/LOGIN"
SAMPLE_INTERVAL_S = 0.5
# Small, so that the feeder's own queue says little and the client's reads set the pace.
SEND_BUFFER = 8192


def chat_block(number):
    """A block of whole chat lines of 64 bytes, 8182 bytes long, with no server phrase in it."""
    line_size = 64
    lines = [("<Feeder> block %06d line %03d " % (number, n)).ljust(line_size - 2, "x") + "\r\n"
             for n in range(BLOCK // line_size)]
    last = BLOCK - line_size * len(lines)
    lines.append(("<Feeder> block %06d ends " % number).ljust(last - 2, "x") + "\r\n")
    return "".join(lines).encode()


def chat_blocks():
    number = 0
    while True:
        yield chat_block(number)
        number += 1


class Feeder(LoopbackServer):
    def __init__(self):
        self.logged_in = threading.Event()
        self.sent = 0
        self.lock = threading.Lock()
        super().__init__()

    def serve(self, connection):
        """Notes the client's login and reads whatever it sends after."""
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, SEND_BUFFER)
        # Each send leaves at once, as a server's write does.
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.connection = connection
        received = b""
        while not self.stop.is_set():
            try:
                data = connection.recv(4096)
            except OSError:
                return
            if not data:
                return
            received += data
            if LOGIN in received:
                self.logged_in.set()
                received = b""

    def wait_for_login(self):
        if not self.logged_in.wait(ACCEPT_TIMEOUT_S):
            raise RuntimeError("the client did not log in")

    def send(self, data):
        """Sends `data` at once, in one write."""
        self.wait_for_login()
        self.connection.sendall(data)
        with self.lock:
            self.sent += len(data)

    def send_at_rate(self, lines_per_second, seconds):
        """Short chat lines, each its own write, `lines_per_second` evenly apart."""
        self.wait_for_login()
        gap = 1 / lines_per_second
        begin = time.monotonic()
        for number in range(int(lines_per_second * seconds)):
            time.sleep(max(0, begin + number * gap - time.monotonic()))
            self.send(b"<Feeder> line %d of a steady chat" % number)

    def _keep_full(self, blocks):
        self.connection.settimeout(SAMPLE_INTERVAL_S)
        for block in blocks:
            block = memoryview(block)
            while block and not self.stop.is_set():
                try:
                    sent = self.connection.send(block)
                except socket.timeout:
                    continue
                except OSError:
                    return
                block = block[sent:]
                with self.lock:
                    self.sent += sent
            if self.stop.is_set():
                return

    def read_by_client(self):
        """Bytes the client has taken from its socket: those sent less those still queued
        at either end."""
        client_port = self.connection.getpeername()[1]
        with self.lock:
            sent = self.sent
        feeder_queue, _ = linux_processes.tcp_queues(self.port, client_port)
        _, client_queue = linux_processes.tcp_queues(client_port, self.port)
        return sent - feeder_queue - client_queue

    def feed(self, seconds, blocks=None):
        """Keeps the logged-in client's socket full for `seconds` (with chat blocks unless
        `blocks` gives the text), or until the text is all read; samples of (seconds, bytes
        read) every half second."""
        self.wait_for_login()
        sender = threading.Thread(target=self._keep_full, daemon=True,
                                  args=(blocks if blocks is not None else chat_blocks(),))
        begin = time.monotonic()
        sender.start()
        samples = []
        while time.monotonic() - begin < seconds:
            time.sleep(SAMPLE_INTERVAL_S)
            samples.append((time.monotonic() - begin, self.read_by_client()))
            if not sender.is_alive() and samples[-1][1] >= self.sent:
                break
        self.stop.set()
        sender.join()
        return samples
