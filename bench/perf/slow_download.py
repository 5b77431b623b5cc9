"""The maker's web server on a slow link, for the upgrade utility's answering row: it
answers "GET /quippet.txt" with a reply of about a megabyte that arrives in pieces over
about twelve seconds, a program that nobody signed, so the check refuses it at the end."""

import os
import socket
import threading
import time

BODY_BYTES = 1_000_000
PIECES = 40
PIECE_GAP_S = 0.3
ACCEPT_TIMEOUT_S = 60


class SlowDownload:
    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.stop = threading.Event()
        self.server = threading.Thread(target=self._serve, daemon=True)
        self.server.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop.set()
        self.listener.close()

    def _serve(self):
        self.listener.settimeout(ACCEPT_TIMEOUT_S)
        try:
            connection, _ = self.listener.accept()
        except OSError:
            return
        with connection:
            request = b""
            while b"\r\n\r\n" not in request:
                data = connection.recv(4096)
                if not data:
                    return
                request += data
            body = b"MZ" + os.urandom(BODY_BYTES - 2)
            connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body))
            size = len(body) // PIECES + 1
            for start in range(0, len(body), size):
                if self.stop.wait(PIECE_GAP_S):
                    return
                connection.sendall(body[start:start + size])
