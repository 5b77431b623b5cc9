#!/usr/bin/env bash
# Checks the Debian package of the chat server, made from this build's program by
# packaging/debian/build_deb.sh: its files, their owners and modes, its control
# fields and maintainer scripts, the config file (every option is there with its
# default, and the file with every default taken in starts the server), and the
# systemd unit (its settings, and systemd-analyze verify where there is one).
#
#   check_deb.sh PROGRAM VERSION
set -uo pipefail

program=$1
version=$2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # description, command...: runs the command, reports it, counts a failure
    local what=$1
    shift
    if "$@" >"$scratch/out" 2>&1; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        sed 's/^/    /' "$scratch/out"
        failures=$((failures + 1))
    fi
}

# The test packages the sanitizer build's large program: a quick compression.
export DPKG_DEB_COMPRESSOR_TYPE=gzip DPKG_DEB_COMPRESSOR_LEVEL=1
deb=$(bash "$repo/packaging/debian/build_deb.sh" "$program" "$version" "$scratch/out-dir") || {
    echo "FAILED: build_deb.sh made no package"
    exit 1
}
architecture=$(dpkg --print-architecture)
check "the package is named quippet-server_${version}_$architecture.deb" \
    test "$deb" = "$scratch/out-dir/quippet-server_${version}_$architecture.deb"

files() {  # the package's files, one "mode owner path" a line
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }'
}
check "it holds the program, the config file and the unit, owned by root" diff - <(files) <<FILES
-rw-r--r-- root/root ./etc/quippet-server.conf
-rw-r--r-- root/root ./lib/systemd/system/quippet-server.service
-rwxr-xr-x root/root ./usr/bin/quippet-server
FILES
field() { dpkg-deb -f "$deb" "$1"; }
check "its control names the package, the version and the architecture" diff - \
    <(field Package; field Version; field Architecture) <<<"quippet-server
$version
$architecture"
check "it depends on the C library" grep -q 'libc6 (>= ' <(field Depends)

dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -e "$deb" "$scratch/control"
check "the config file is kept as the operator's" diff - "$scratch/control/conffiles" \
    <<<"/etc/quippet-server.conf"
for script in postinst prerm postrm; do
    check "$script is a shell script that parses" sh -n "$scratch/control/$script"
done
check "the packaged program is this release" diff - \
    <("$scratch/root/usr/bin/quippet-server" --version) <<<"quippet-server $version"

unit=$scratch/root/lib/systemd/system/quippet-server.service
conf=$scratch/root/etc/quippet-server.conf
for setting in "ExecStart=/usr/bin/quippet-server --config /etc/quippet-server.conf" \
    'ExecReload=/bin/kill -HUP $MAINPID' DynamicUser=yes StateDirectory=quippet-server \
    NoNewPrivileges=yes ProtectSystem=strict PrivateTmp=yes; do
    check "the unit sets $setting" grep -qxF "$setting" "$unit"
done
check "the history is kept in the unit's state directory" \
    grep -qx 'history-file = /var/lib/quippet-server/[^/]*' "$conf"
if command -v systemd-analyze >/dev/null; then
    # As installed, but with the program where it was unpacked.
    sed "s|/usr/bin/quippet-server|$scratch/root/usr/bin/quippet-server|" "$unit" \
        >"$scratch/quippet-server.service"
    check "systemd-analyze verify finds nothing to say of the unit" bash -c \
        "out=\$(systemd-analyze verify --man=no '$scratch/quippet-server.service' 2>&1) && [[ -z \$out ]] || { echo \"\$out\"; false; }"
else
    echo "skipped: systemd-analyze verify (no systemd-analyze here)"
fi

# Every option but --config, --version, --check and --help is in the config file.
options=$("$program" --help | sed -n 's/^  --\([a-z-]*\) .*/\1/p' | grep -vxE 'config|version|check')
for option in $options; do
    check "the config file names $option" grep -qE "^(# )?$option = " "$conf"
done
# Every setting taken in, the address and the files moved to where a test may be.
sed 's/^# \([a-z-]* = \)/\1/' "$conf" >"$scratch/defaults.conf"
echo "id Eve" >"$scratch/bans"
echo "Welcome." >"$scratch/motd"
server_starts() {
    "$program" --config "$scratch/defaults.conf" --listen 127.0.0.1:0 \
        --history-file "$scratch/history" --ban-file "$scratch/bans" \
        --motd-file "$scratch/motd" 2>"$scratch/log" &
    local pid=$! tries
    for tries in $(seq 100); do
        grep -q 'listening on' "$scratch/log" && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null
    wait "$pid"
    cat "$scratch/log"
    grep -q 'listening on' "$scratch/log"
}
check "the server starts with every setting of the config file taken in" server_starts

[[ $failures == 0 ]]
