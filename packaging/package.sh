#!/usr/bin/env bash
# Turns a folder of built Win32 programs into a release: signs the programs, writes
# the maker's upgrade host and signing-key pins into the shipped upgrade_qp.cfg, and
# leaves in one output folder the installer, the portable zip, the upgrade body the
# maker's web server serves as "/quippet.txt", with --linux-server the chat server's
# Debian package (packaging/debian/build_deb.sh; not signed), and SHA256SUMS of them.
#
#   package.sh --programs DIR --version 7.2.N --out DIR
#              --pkcs12 FILE [--password-file FILE] --upgrade-host HOST
#              [--upgrade-port PORT] [--maker-site URL] --ip-tracer URL
#              [--next-key FILE] [--timestamp-url URL]
#   package.sh --programs DIR --version 7.2.N --out DIR --unsigned [--upgrade-host HOST]
#              [--maker-site URL] [--ip-tracer URL]
#   (either with [--linux-server PROGRAM]: a built Linux quippet-server)
#   package.sh --check --version 7.2.N --out DIR [the options above but --programs]
#
# --check only checks the options and what they name (the output folder, the key and its
# password, the next key), without programs: scripts/release.sh runs it before it
# builds any. Every program's version record must give the release's version, and the
# client must have been built with the maker's site (by default http:// and the upgrade
# host) and the IP tracer as its built-in addresses (scripts/release.sh passes them to
# the build); programs built for another version or other addresses are refused.
#
# The PKCS#12 file's password comes from --password-file or the environment variable
# QUIPPET_SIGNING_PASSWORD, never from the command line. --next-key names the maker's
# next certificate or public key (PEM), pinned as well so that a renewed certificate
# does not strand installed copies. --unsigned makes unsigned artefacts for local use,
# named so, whose upgrade utility installs nothing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_tree=$(cd "$here/.." && pwd)

fail() {
    echo "package: $*" >&2
    exit 1
}

programs= version= out= pkcs12= password_file= host= port= next_key= timestamp_url=
maker_site= ip_tracer=
unsigned=0 linux_server= check_only=0
while [[ $# -gt 0 ]]; do
    if [[ $1 == --unsigned || $1 == --check ]]; then
        [[ $1 == --unsigned ]] && unsigned=1 || check_only=1
        shift
        continue
    fi
    [[ $# -ge 2 ]] || fail "$1 needs a value"
    case $1 in
    --programs) programs=$2 ;;
    --version) version=$2 ;;
    --out) out=$2 ;;
    --pkcs12) pkcs12=$2 ;;
    --password-file) password_file=$2 ;;
    --upgrade-host) host=$2 ;;
    --upgrade-port) port=$2 ;;
    --next-key) next_key=$2 ;;
    --timestamp-url) timestamp_url=$2 ;;
    --maker-site) maker_site=$2 ;;
    --ip-tracer) ip_tracer=$2 ;;
    --linux-server) linux_server=$2 ;;
    *) fail "unknown option $1" ;;
    esac
    shift 2
done

# --- The options and what they name ---------------------------------------------------
[[ -n $version && -n $out && ( -n $programs || $check_only == 1 ) ]] ||
    fail "--programs, --version and --out are needed"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $version is not of the form 7.2.N"
[[ -z $port || $port =~ ^[0-9]+$ ]] || fail "upgrade port $port is not a number"
if [[ -d $out && -n $(ls -A "$out") ]]; then
    fail "$out is not empty: a release goes into a folder of its own"
fi
[[ -z $linux_server || -x $linux_server ]] || fail "no Linux server program $linux_server"

if [[ $unsigned == 1 ]]; then
    [[ -z $pkcs12 ]] || fail "--unsigned and --pkcs12 exclude each other"
    name=quippet-$version-unsigned
else
    [[ -n $pkcs12 ]] || fail "no signing key: give the maker's PKCS#12 file with --pkcs12" \
        "(and its password through --password-file or QUIPPET_SIGNING_PASSWORD)," \
        "or --unsigned for a local build that cannot be upgraded"
    [[ -f $pkcs12 ]] || fail "no PKCS#12 file $pkcs12"
    [[ -n $password_file || -n ${QUIPPET_SIGNING_PASSWORD+set} ]] ||
        fail "no password for $pkcs12: give --password-file or set QUIPPET_SIGNING_PASSWORD"
    [[ -z $password_file || -f $password_file ]] || fail "no password file $password_file"
    [[ -n $host ]] || fail "no upgrade host: a signed release names the maker's web server" \
        "with --upgrade-host"
    [[ -n $ip_tracer ]] || fail "no IP tracer: a signed release names the IP-tracer page" \
        "its client links to with --ip-tracer"
    name=quippet-$version
fi
maker_site=${maker_site:-${host:+http://$host${port:+:$port}}}
for address in "$maker_site" "$ip_tracer"; do
    [[ -z $address ]] || [[ $address =~ ^https?://[^[:space:][:cntrl:]\"]+$ && $address != */ ]] ||
        fail "$address is not http:// or https:// and a host, without blanks, quotes or a" \
            "trailing slash"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# SHA-256 of a PEM certificate's or public key's SubjectPublicKeyInfo, as the
# upgrade utility's SignerPin lines hold it.
key_pin() {
    local spki
    if grep -q 'BEGIN CERTIFICATE' "$1"; then
        spki=$(openssl x509 -in "$1" -pubkey -noout) || return 1
    else
        spki=$(cat "$1")
    fi
    openssl pkey -pubin -outform DER <<<"$spki" | sha256sum | cut -d' ' -f1
}

pins=()
publisher=quippet
if [[ $unsigned == 0 ]]; then
    if [[ -n $password_file ]]; then
        passin=file:$password_file
    else
        passin=env:QUIPPET_SIGNING_PASSWORD
    fi
    openssl pkcs12 -in "$pkcs12" -nokeys -clcerts -passin "$passin" -out "$work/maker.crt" \
        2>/dev/null || fail "cannot open $pkcs12: a wrong password, or not a PKCS#12 file"
    grep -q 'BEGIN CERTIFICATE' "$work/maker.crt" || fail "$pkcs12 holds no certificate"
    pins+=("$(key_pin "$work/maker.crt")")
    if [[ -n $next_key ]]; then
        next_pin=$(key_pin "$next_key" 2>/dev/null) ||
            fail "$next_key is neither a PEM certificate nor a PEM public key"
        pins+=("$next_pin")
    fi
    publisher=$(openssl x509 -in "$work/maker.crt" -noout -subject -nameopt multiline |
        sed -n 's/^ *commonName *= *//p')
    [[ -n $publisher ]] || fail "the certificate in $pkcs12 names no common name"
fi
if [[ $check_only == 1 ]]; then
    echo "package: the options and what they name are in order"
    exit 0
fi

# --- The programs ------------------------------------------------------------------------
shipped=(quippet.exe upgrade_qp.exe quippet-server.exe)
for program in "${shipped[@]}" upgrade_qp.cfg; do
    [[ -f $programs/$program ]] || fail "$programs has no $program"
done
# The upgrade utility installs a client only when its version record is not older than
# the installed one's.
for program in "${shipped[@]}"; do
    built=$(strings -el "$programs/$program" | grep -A1 -xF FileVersion | sed -n 2p)
    [[ $built == "$version" ]] ||
        fail "$programs/$program is version ${built:-unknown}, not $version: build the release's" \
            "programs from its tree"
done
# The built-in addresses are texts of their own in the client, each one of its strings.
client_texts=$(strings -n 8 "$programs/quippet.exe")
for address in "$maker_site" "$ip_tracer"; do
    [[ -z $address ]] || grep -qxF -- "$address" <<<"$client_texts" ||
        fail "$programs/quippet.exe was not built for $address: scripts/release.sh passes" \
            "--maker-site and --ip-tracer to the build"
done

stage=$work/stage
mkdir "$stage"
for program in "${shipped[@]}"; do
    cp "$programs/$program" "$stage/"
done
if [[ $unsigned == 0 ]]; then
    export QUIPPET_SIGNING_PKCS12=$pkcs12 QUIPPET_SIGNING_PASSWORD_FILE=$password_file
    export QUIPPET_SIGNING_DESCRIPTION="quippet $version" QUIPPET_TIMESTAMP_URL=$timestamp_url
    for program in "${shipped[@]}"; do
        bash "$here/sign_file.sh" "$stage/$program" || fail "cannot sign $program"
    done
fi

# The shipped settings with the maker's host, port and pins in place of the
# placeholders; the comments stay.
awk -v host="$host" -v port="$port" -v pins="${pins[*]}" '
    /^UpgradeServerHost *=/ && host != "" { print "UpgradeServerHost = " host; next }
    /^UpgradeServerPort *=/ && port != "" { print "UpgradeServerPort = " port; next }
    /^SignerPin *=/ && pins != "" {
        if (!pinned) { n = split(pins, each, " "); for (i = 1; i <= n; i++) print "SignerPin = " each[i] }
        pinned = 1
        next
    }
    { print }
' "$programs/upgrade_qp.cfg" >"$stage/upgrade_qp.cfg"

# The window titles the installer looks for, from the programs' own sources.
title_of() {  # file, constant
    sed -n "s/.*$2\[*\]* = \"\(.*\)\";.*/\1/p" "$source_tree/$1" | head -1
}
client_title=$(title_of window/include/window/controls.h kNormalTitle)
client_mi_title=$(title_of window/include/window/controls.h kMultiInstanceTitle)
utility_title=$(title_of win32/upgrade_qp/include/win32/upgrade_qp/upgrade_window_ids.h kTitle)
[[ -n $client_title && -n $client_mi_title && -n $utility_title ]] ||
    fail "cannot read the programs' window titles from their sources"

mkdir -p "$out"
out=$(cd "$out" && pwd)
sign_define=()
if [[ $unsigned == 0 ]]; then
    sign_define=("-DSIGN=bash \"$here/sign_file.sh\"")
fi
nsis() {  # script, the program it makes
    makensis -V2 -NOCD "-DVERSION=$version" "-DSTAGE=$stage" "-DOUTFILE=$2" \
        "-DPUBLISHER=$publisher" "-DICON=$source_tree/win32/quippet/app_icon.ico" \
        "-DCLIENT_TITLE=$client_title" "-DCLIENT_MI_TITLE=$client_mi_title" \
        "-DUTILITY_TITLE=$utility_title" "${sign_define[@]}" "$here/$1" >"$work/makensis.log" 2>&1 ||
        {
            cat "$work/makensis.log" >&2
            fail "makensis failed on $1"
        }
}
# The installer carries the uninstaller.
nsis uninstall.nsi "$stage/uninstall.exe"
nsis quippet.nsi "$out/$name-setup.exe"

(cd "$stage" && cmake -E tar cf "$out/$name-windows.zip" --format=zip "${shipped[@]}" upgrade_qp.cfg)
cp "$stage/quippet.exe" "$out/quippet.txt"
released=("$name-setup.exe" "$name-windows.zip" quippet.txt)
if [[ -n $linux_server ]]; then
    deb=$(bash "$here/debian/build_deb.sh" "$linux_server" "$version" "$out") ||
        fail "cannot make the Debian package of $linux_server"
    released+=("${deb##*/}")
fi
(cd "$out" && sha256sum "${released[@]}" >SHA256SUMS)
echo "package: $out: ${released[*]}, SHA256SUMS"
