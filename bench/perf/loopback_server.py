"""A server on the loopback for the one program a benchmark row drives: it listens on a
port of the system's choice and, on a thread of its own, accepts that program and serves
it (`serve`, which each row's server defines) until its `with` block ends."""

import socket
import threading

ACCEPT_TIMEOUT_S = 30


class LoopbackServer:
    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.connection = None
        self.stop = threading.Event()
        threading.Thread(target=self._accept, daemon=True).start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop.set()
        if self.connection:
            self.connection.close()
        self.listener.close()

    def _accept(self):
        self.listener.settimeout(ACCEPT_TIMEOUT_S)
        try:
            connection, _ = self.listener.accept()
        except OSError:
            return
        self.serve(connection)

    def serve(self, connection):
        raise NotImplementedError
