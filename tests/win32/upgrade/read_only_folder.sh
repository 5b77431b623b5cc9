#!/usr/bin/env bash
# Runs the read-only folder test: the utility, a client and the settings on a
# file system mounted read-only, which refuses writes to root as well.
#
#   read_only_folder.sh BIN_DIR COMMAND [ARGS...]
#
# COMMAND (the Wine session running the test program) sees the folder, as a
# Linux path, in QUIPPET_READ_ONLY_FOLDER and the server port its settings
# name in QUIPPET_READ_ONLY_PORT. Without the right to mount, the test is run
# without them and skips itself.
set -euo pipefail

bin=$1
shift
folder=$(mktemp -d /tmp/quippet-read-only.XXXXXX)
mounted=0
cleanup() {
    if [[ $mounted -eq 1 ]]; then
        umount "$folder" || umount -l "$folder"
    fi
    rmdir "$folder"
}
trap cleanup EXIT

if mount -t tmpfs -o size=16m tmpfs "$folder" 2>/dev/null; then
    mounted=1
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cp "$bin/upgrade_qp.exe" "$folder/upgrade_qp.exe"
    cp "$bin/stand_in_client_1.exe" "$folder/quippet.exe"
    printf 'UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort = %s\r\nSignerPin = %s\r\n' \
        "$port" "$(cat "$bin/upgrade_fixtures/maker.pin")" >"$folder/upgrade_qp.cfg"
    mount -o remount,ro "$folder"
    export QUIPPET_READ_ONLY_FOLDER=$folder QUIPPET_READ_ONLY_PORT=$port
else
    echo "read_only_folder.sh: cannot mount a file system here; the test skips" >&2
fi
"$@"
