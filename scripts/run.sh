#!/usr/bin/env bash
# Builds the client, the upgrade utility and the chat server, starts the server on
# 127.0.0.1:54537 and opens quippet.exe under Wine on your display ($DISPLAY), inside a
# 1024x768 Wine desktop window; without a display, on a private Xvfb display that you can
# capture with scripts/screenshot.sh. The server stops when the client ends.
#
#   scripts/run.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
address=127.0.0.1
port=54537
server=build/native/bin/quippet-server
client=build/win32/bin/quippet.exe

# Configures preset $1 and builds those of the targets $2... that it has.
build_targets() {
    local preset=$1 target targets=()
    shift
    cmake --preset "$preset" >/dev/null
    for target in "$@"; do
        if cmake --build --preset "$preset" --target help | grep -q "^$target:"; then
            targets+=("$target")
        fi
    done
    if [[ ${#targets[@]} -gt 0 ]]; then
        cmake --build --preset "$preset" --target "${targets[@]}"
    fi
}

if [[ ${1:-} != --in-session ]]; then
    bash scripts/install-deps.sh
    build_targets win32 quippet upgrade_qp
    build_targets native quippet-server
    if [[ ! -f $client ]]; then
        echo "run: $client was not built" >&2
        exit 1
    fi
    had_display=${DISPLAY:+yes}
    exec scripts/with-wine.sh --use-display "$0" --in-session "${had_display:-no}"
fi

# Inside the Wine session.
had_display=$2
server_pid=
server_log=
stop_server() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -f "$server_log"
}
trap stop_server EXIT

# Runs the given check until it succeeds, as long as the server runs.
wait_for_server() {
    local _
    for _ in $(seq 100); do
        "$@" && return 0
        if ! kill -0 "$server_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    echo "run: the server on $address:$port did not start (is the port in use?)" >&2
    exit 1
}

if [[ -x $server ]]; then
    server_log=$(mktemp)
    "$server" --listen "$address:$port" </dev/null 2> >(tee "$server_log" >&2) &
    server_pid=$!
    wait_for_server grep -q "listening on" "$server_log"
    echo "run: quippet-server listens on $address:$port"
else
    # Until the server is built, a plain listener accepts the client's connection.
    ncat -lk --recv-only "$address" "$port" </dev/null >/dev/null &
    server_pid=$!
    wait_for_server ncat -z "$address" "$port"
    echo "run: $server is missing; a plain listener on $address:$port stands in (no replies)"
fi

if [[ $had_display == no ]]; then
    echo "run: DISPLAY is not set: the client runs on a private Xvfb display $DISPLAY."
    echo "run: look at it with: scripts/screenshot.sh shot.png $DISPLAY"
fi
echo "run: starting $client; the server stops when the client ends"
wine "$client"
