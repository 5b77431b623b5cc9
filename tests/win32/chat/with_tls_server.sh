#!/usr/bin/env bash
# Runs a command beside the Linux build of quippet-server serving TLS (the Windows build
# has no TLS): on 127.0.0.1, a plain and a TLS listener at free ports, with an EC key and
# a self-signed certificate made for the run. The command sees the server's ports and
# its key's pin as QUIPPET_PLAIN_PORT, QUIPPET_TLS_PORT and QUIPPET_TLS_PIN; the server
# ends with it, and its log is shown when the command fails. Exits 77 (skipped) when
# there is no such server.
#
#   with_tls_server.sh SERVER COMMAND [ARGS...]
set -uo pipefail

server=$1
shift
if [[ ! -x $server ]]; then
    echo "with_tls_server: no Linux quippet-server at $server (build the native preset first)"
    exit 77
fi

work=$(mktemp -d)
pid=
cleanup() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if ! openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj /CN=quippet-test -keyout "$work/server.key" -out "$work/server.crt" 2>"$work/openssl.log"; then
    cat "$work/openssl.log"
    exit 1
fi
"$server" --listen 127.0.0.1:0 --tls-cert "$work/server.crt" --tls-key "$work/server.key" \
    --tls-listen 127.0.0.1:0 >"$work/server.log" 2>&1 &
pid=$!

for _ in $(seq 100); do
    grep -q 'listening for TLS on' "$work/server.log" && break
    sleep 0.1
done
plain=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
tls=$(sed -n 's/.*listening for TLS on 127\.0\.0\.1:\([0-9]*\), .*/\1/p' "$work/server.log")
pin=$(sed -n "s/.*the key's pin \(sha256\/\/[A-Za-z0-9+\/=]*\).*/\1/p" "$work/server.log")
if [[ -z $plain || -z $tls || -z $pin ]]; then
    echo "with_tls_server: the server did not start listening:"
    cat "$work/server.log"
    exit 1
fi

QUIPPET_PLAIN_PORT=$plain QUIPPET_TLS_PORT=$tls QUIPPET_TLS_PIN=$pin "$@"
status=$?
if [[ $status -ne 0 ]]; then
    echo "with_tls_server: the server's log:"
    cat "$work/server.log"
fi
exit $status
