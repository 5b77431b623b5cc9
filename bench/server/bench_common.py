"""What the server's bench programs share: the optimised build and a free port."""

import socket
import subprocess
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]


def build(build_dir, *targets):
    """Builds the targets as an optimised build without sanitizers in build_dir."""
    subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DQUIPPET_SANITIZE=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", str(build_dir), *targets], check=True,
                   stdout=subprocess.DEVNULL)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def add_build_arguments(parser):
    parser.add_argument("--build-dir", default=str(REPO / "build" / "bench"))
    parser.add_argument("--no-build", action="store_true")


def built_server(args):
    """The optimised quippet-server in the arguments' build folder, built first unless --no-build."""
    build_dir = Path(args.build_dir)
    if not args.no_build:
        build(build_dir, "quippet-server")
    return build_dir / "bin" / "quippet-server"
