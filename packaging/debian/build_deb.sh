#!/usr/bin/env bash
# Makes the Debian package of the chat server from a built Linux quippet-server:
# the program and its manual page, its config file with the defaults in comments,
# commented examples of a ban file and a message of the day, the copyright and
# changelog, and a systemd unit that runs it as a dynamic user with a state
# directory for the history.
#
#   build_deb.sh PROGRAM VERSION OUT_DIR
#
# Leaves OUT_DIR/quippet-server_VERSION_ARCH.deb (ARCH as dpkg names this machine's)
# and prints its name. Needs dpkg-deb and dpkg-shlibdeps (dpkg-dev). The changelog's
# date is SOURCE_DATE_EPOCH's when it is set, so that a release can be made again.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "build_deb: $*" >&2
    exit 1
}

[[ $# -eq 3 ]] || fail "usage: build_deb.sh PROGRAM VERSION OUT_DIR"
program=$1 version=$2 out=$3
[[ -x $program ]] || fail "no program $program"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $version is not of the form 7.2.N"
architecture=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The layout dpkg-shlibdeps expects: the package's files under debian/<package>.
root=$work/debian/quippet-server
# Stripped, as Debian ships its programs.
install -D -s -m 755 "$program" "$root/usr/bin/quippet-server"
install -D -m 644 "$here/quippet-server.conf" "$root/etc/quippet-server.conf"
install -D -m 644 "$here/bans.example" "$root/etc/quippet-server/bans"
install -D -m 644 "$here/motd.example" "$root/etc/quippet-server/motd"
install -D -m 644 "$here/quippet-server.service" "$root/lib/systemd/system/quippet-server.service"
doc=$root/usr/share/doc/quippet-server
install -D -m 644 "$here/copyright" "$doc/copyright"
date=$(date -R -u ${SOURCE_DATE_EPOCH:+-d "@$SOURCE_DATE_EPOCH"})
sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date/" "$here/changelog.in" | gzip -9n >"$work/changelog.gz"
install -m 644 "$work/changelog.gz" "$doc/changelog.gz"
gzip -9n <"$here/quippet-server.8" >"$work/quippet-server.8.gz"
install -D -m 644 "$work/quippet-server.8.gz" "$root/usr/share/man/man8/quippet-server.8.gz"
install -d "$root/DEBIAN"
install -m 755 "$here/postinst" "$here/prerm" "$here/postrm" "$root/DEBIAN/"
printf '%s\n' /etc/quippet-server.conf /etc/quippet-server/bans /etc/quippet-server/motd \
    >"$root/DEBIAN/conffiles"

printf 'Source: quippet\n\nPackage: quippet-server\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O debian/quippet-server/usr/bin/quippet-server |
    sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || fail "dpkg-shlibdeps found no libraries the program needs"

cat >"$root/DEBIAN/control" <<CONTROL
Package: quippet-server
Version: $version
Architecture: $architecture
Maintainer: quippet <quippet@example.net>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends, init-system-helpers (>= 1.54~), openssl
Section: net
Priority: optional
Homepage: http://quippet.example.net
Description: chat server for the quippet chat client
 quippet-server hosts a small private chat room for the quippet client: it
 relays every chat line to every logged-in user and keeps the user list, a
 history for newcomers and the users' away messages, and carries private
 messages, in the clear and over TLS with a key made for the host. It limits
 floods, keeps connections that never log in from locking the room, and
 takes bans and a message of the day from files it reads again as they
 change.
CONTROL

mkdir -p "$out"
deb=$out/quippet-server_${version}_$architecture.deb
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
