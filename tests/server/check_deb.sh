#!/usr/bin/env bash
# Checks the Debian package of the chat server, made from this build's program by
# packaging/debian/build_deb.sh: lintian finds no error and no warning; its files,
# their owners and modes, its control fields and maintainer scripts; the manual
# page as man renders it; the config file (every option is there with its default,
# the file with every default and the example files taken in starts the server, and
# so does the file as packaged, saying clearly when it cannot keep the history);
# and the systemd unit (its settings, and systemd-analyze verify where there is one).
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
check "lintian finds no error and no warning" lintian --fail-on error,warning "$deb"
check "it holds the program, its page, the config file, the examples, the copyright, the changelog and the unit, owned by root" diff - <(files) <<FILES
-rw-r--r-- root/root ./etc/quippet-server/bans
-rw-r--r-- root/root ./etc/quippet-server/motd
-rw-r--r-- root/root ./etc/quippet-server.conf
-rw-r--r-- root/root ./lib/systemd/system/quippet-server.service
-rwxr-xr-x root/root ./usr/bin/quippet-server
-rw-r--r-- root/root ./usr/share/doc/quippet-server/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/quippet-server/copyright
-rw-r--r-- root/root ./usr/share/man/man8/quippet-server.8.gz
FILES
field() { dpkg-deb -f "$deb" "$1"; }
check "its control names the package, the version and the architecture" diff - \
    <(field Package; field Version; field Architecture) <<<"quippet-server
$version
$architecture"
check "it depends on the C library" grep -q 'libc6 (>= ' <(field Depends)
check "it depends on the helpers its maintainer scripts call" grep -q 'init-system-helpers' \
    <(field Depends)

dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -e "$deb" "$scratch/control"
check "the config file and the examples are kept as the operator's" diff - \
    "$scratch/control/conffiles" <<CONFFILES
/etc/quippet-server.conf
/etc/quippet-server/bans
/etc/quippet-server/motd
CONFFILES
for script in postinst prerm postrm; do
    check "$script is a shell script that parses" sh -n "$scratch/control/$script"
done
check "the packaged program is this release" diff - \
    <("$scratch/root/usr/bin/quippet-server" --version) <<<"quippet-server $version"
check "the maintainer scripts reach systemd through Debian's helpers" bash -c \
    "! grep -n 'systemctl' '$scratch/control/'{postinst,prerm,postrm} | grep -v daemon-reload"
page=$scratch/root/usr/share/man/man8/quippet-server.8.gz
man_renders() {
    local out
    out=$(MANWIDTH=80 man -l "$page" 2>&1 >"$scratch/page") || return 1
    [[ -z $out ]] || { echo "$out"; return 1; }
    grep -q 'QUIPPET-SERVER(8)' "$scratch/page" &&
        for section in NAME SYNOPSIS OPTIONS 'CONFIGURATION FILE' SIGNALS FILES; do
            grep -qx "$section" "$scratch/page" || { echo "no $section"; return 1; }
        done
}
check "man renders the manual page, with its options, config file, signals and files" man_renders
check "the changelog names this release" bash -c \
    "zcat '$scratch/root/usr/share/doc/quippet-server/changelog.gz' | head -1 | grep -qF 'quippet-server ($version)'"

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

# Every option but --config, --version, --check, --print-key-pin and --help is in the
# config file.
options=$("$program" --help | sed -n 's/^  --\([a-z-]*\)\( .*\)\?$/\1/p' |
    grep -vxE 'config|version|check|print-key-pin|help')
for option in $options; do
    check "the config file names $option" grep -qE "^(# )?$option = " "$conf"
done
check "the config file names the example files in comments" bash -c \
    "grep -qx '# ban-file = /etc/quippet-server/bans' '$conf' &&
     grep -qx '# motd-file = /etc/quippet-server/motd' '$conf'"
# Every setting taken in, the address and the files moved to where a test may be.
sed 's/^# \([a-z-]* = \)/\1/' "$conf" >"$scratch/defaults.conf"
runs() {  # arguments...: starts the server, stops it once it listens; its log in $scratch/log
    "$program" "$@" 2>"$scratch/log" &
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
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=test \
    -keyout "$scratch/tls-key.pem" -out "$scratch/tls-cert.pem" 2>/dev/null
tls=(--tls-cert "$scratch/tls-cert.pem" --tls-key "$scratch/tls-key.pem")
check "the server starts with every setting of the config file and the examples taken in" \
    runs --config "$scratch/defaults.conf" --listen 127.0.0.1:0 --tls-listen 127.0.0.1:0 \
    "${tls[@]}" --history-file "$scratch/history" \
    --ban-file "$scratch/root/etc/quippet-server/bans" \
    --motd-file "$scratch/root/etc/quippet-server/motd"
check "the config file serves TLS with the key in the state directory" bash -c \
    "grep -qx 'tls-cert = /var/lib/quippet-server/tls-cert.pem' '$conf' &&
     grep -qx 'tls-key = /var/lib/quippet-server/tls-key.pem' '$conf'"
makes_the_key_once() {  # the unit's ExecStartPre, in a folder of the test's
    local line
    line=$(sed -n 's/^ExecStartPre=//p' "$unit" | sed "s|/var/lib/quippet-server|$scratch/state|; s|%H|test-host|")
    mkdir -p "$scratch/state"
    eval "$line" 2>/dev/null && "$program" --tls-cert "$scratch/state/tls-cert.pem" --print-key-pin >"$scratch/pin" &&
        eval "$line" && diff "$scratch/pin" <("$program" --tls-cert "$scratch/state/tls-cert.pem" --print-key-pin) &&
        [[ $(stat -c %a "$scratch/state/tls-key.pem") == 600 ]]
}
check "the unit makes the TLS key and certificate once, the key for the service alone" \
    makes_the_key_once
check "it depends on openssl, which makes them" grep -q 'openssl' <(field Depends)
check "the check mode finds the examples good" "$program" --check \
    --ban-file "$scratch/root/etc/quippet-server/bans" \
    --motd-file "$scratch/root/etc/quippet-server/motd"
started_by_hand() {  # as packaged, on free ports, where the service's folder may be missing
    if [[ ! -d /var/lib/quippet-server ]]; then
        ! runs --config "$conf" --listen 127.0.0.1:0 --tls-listen 127.0.0.1:0 &&
            grep -qF 'error: cannot start: cannot take the TLS certificate /var/lib/quippet-server/tls-cert.pem: No such file or directory' "$scratch/log" || return 1
    fi
    runs --config "$conf" --listen 127.0.0.1:0 --tls-listen 127.0.0.1:0 "${tls[@]}" || return 1
    [[ -d /var/lib/quippet-server ]] ||
        grep -qF 'error: the history is not kept: cannot create a file beside /var/lib/quippet-server/history: No such file or directory (make that folder, or name another file with history-file)' "$scratch/log"
}
check "the server started by hand with the packaged config runs and says why it keeps no history" \
    started_by_hand

[[ $failures == 0 ]]
