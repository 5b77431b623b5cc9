"""The maker's web server on a slow link, for the upgrade utility's answering row: it
answers "GET /quippet.txt" with a reply of about a megabyte that arrives in pieces over
about twelve seconds, a program that nobody signed, so the check refuses it at the end."""

import os

from loopback_server import LoopbackServer

BODY_BYTES = 1_000_000
PIECES = 40
PIECE_GAP_S = 0.3


class SlowDownload(LoopbackServer):
    def serve(self, connection):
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
