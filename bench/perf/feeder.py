"""A chat server stand-in on the loopback for one client: it accepts the client, waits for
its login and then either stays silent or keeps a full 8182-byte block waiting at every
poll, counting how much of it the client has read."""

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


class Feeder(LoopbackServer):
    def __init__(self, send_blocks):
        self.send_blocks = send_blocks
        self.logged_in = threading.Event()
        self.sent = 0
        self.lock = threading.Lock()
        super().__init__()

    def serve(self, connection):
        """Notes the client's login and reads whatever it sends after."""
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, SEND_BUFFER)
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

    def _send(self):
        self.connection.settimeout(SAMPLE_INTERVAL_S)
        number = 0
        while not self.stop.is_set():
            block = memoryview(chat_block(number))
            number += 1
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

    def read_by_client(self):
        """Bytes the client has taken from its socket: those sent less those still queued
        at either end."""
        client_port = self.connection.getpeername()[1]
        with self.lock:
            sent = self.sent
        feeder_queue, _ = linux_processes.tcp_queues(self.port, client_port)
        _, client_queue = linux_processes.tcp_queues(client_port, self.port)
        return sent - feeder_queue - client_queue

    def feed(self, seconds):
        """Feeds the logged-in client for `seconds`; samples of (seconds, bytes read) every
        half second."""
        if not self.logged_in.wait(ACCEPT_TIMEOUT_S):
            raise RuntimeError("the client did not log in")
        sender = threading.Thread(target=self._send, daemon=True)
        begin = time.monotonic()
        sender.start()
        samples = []
        while time.monotonic() - begin < seconds:
            time.sleep(SAMPLE_INTERVAL_S)
            samples.append((time.monotonic() - begin, self.read_by_client()))
        self.stop.set()
        sender.join()
        return samples
