#!/usr/bin/env bash
# Makes the releases the release tests install and check, from the programs of this
# build, with signing identities made afresh on every run: releases N and N+1 by the
# maker, N+1 signed by someone else, and an unsigned build of N.
#
#   make_test_releases.sh OUT_DIR PROGRAMS_DIR RELEASE_CLIENT NEXT_PROGRAMS_DIR VERSION_N
#                         VERSION_N+1 IP_TRACER
#
# Release N ships RELEASE_CLIENT, a client built with the maker's site (http://127.0.0.1,
# the upgrade host) and IP_TRACER as its built-in addresses, beside the other programs
# of PROGRAMS_DIR; release N+1 ships the programs of NEXT_PROGRAMS_DIR, this build's
# with the version records of N+1 (its client built for the same addresses); the
# unsigned one ships PROGRAMS_DIR as it is.
#
# OUT_DIR receives keys/ (maker.p12 with maker.pass, maker.crt, next.crt, other.crt,
# other.p12 with other.pass, and maker-key.pin, next-key.pin: the SHA-256 of the
# maker's and the next public key), programs/ and programs-next/ (what the maker's
# releases N and N+1 ship), the release folders N/, N1/, other/ and unsigned/ with their
# packaging logs N.log, N1.log, other.log and unsigned.log, and unpacked/, release N's
# zip unpacked.
set -euo pipefail

out=$1
programs=$2
release_client=$3
next_programs=$4
version=$5
next_version=$6
ip_tracer=$7
package=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/packaging/package.sh
keys=$out/keys
rm -rf "$out"
mkdir -p "$keys" "$out/programs" "$out/programs-next"
cp "$programs"/{upgrade_qp.exe,upgrade_qp.cfg,quippet-server.exe} "$out/programs/"
cp "$release_client" "$out/programs/quippet.exe"
cp "$next_programs"/{quippet.exe,upgrade_qp.exe,quippet-server.exe} "$programs/upgrade_qp.cfg" \
    "$out/programs-next/"

make_identity() {  # name, common name: a certificate, and a PKCS#12 file with its password
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 \
        -subj "/CN=$2" -addext "extendedKeyUsage=codeSigning" \
        -keyout "$keys/$1.key" -out "$keys/$1.crt" 2>/dev/null
    openssl rand -hex 16 >"$keys/$1.pass"
    openssl pkcs12 -export -in "$keys/$1.crt" -inkey "$keys/$1.key" -out "$keys/$1.p12" \
        -passout "file:$keys/$1.pass"
    rm "$keys/$1.key"
}
make_identity maker "Quippet Maker (test)"
make_identity next "Quippet Maker, next certificate (test)"
make_identity other "Someone Else (test)"
openssl x509 -in "$keys/next.crt" -pubkey -noout >"$keys/next.pub"
for identity in maker next; do
    openssl x509 -in "$keys/$identity.crt" -pubkey -noout | openssl pkey -pubin -outform DER |
        sha256sum | cut -d' ' -f1 >"$keys/$identity-key.pin"
done

release() {  # folder, programs, version, identity, extra package.sh options...
    local folder=$1 release_programs=$2 release_version=$3 identity=$4
    shift 4
    bash "$package" --programs "$release_programs" --version "$release_version" --out "$out/$folder" \
        --pkcs12 "$keys/$identity.p12" --upgrade-host 127.0.0.1 --ip-tracer "$ip_tracer" "$@" \
        >"$out/$folder.log" 2>&1
}
# Both ways of handing over the password, both forms of the next key, and the maker's
# site by default and named.
release N "$out/programs" "$version" maker --password-file "$keys/maker.pass" \
    --next-key "$keys/next.crt" &
QUIPPET_SIGNING_PASSWORD=$(cat "$keys/maker.pass") release N1 "$out/programs-next" \
    "$next_version" maker --next-key "$keys/next.pub" --maker-site http://127.0.0.1 &
QUIPPET_SIGNING_PASSWORD=$(cat "$keys/other.pass") release other "$out/programs-next" \
    "$next_version" other &
bash "$package" --programs "$programs" --version "$version" --out "$out/unsigned" --unsigned \
    >"$out/unsigned.log" 2>&1 &
failed=0
for job in $(jobs -p); do
    wait "$job" || failed=1
done
if [[ $failed == 1 ]]; then
    cat "$out"/*.log >&2
    exit 1
fi

mkdir "$out/unpacked"
(cd "$out/unpacked" && cmake -E tar xf "$out/N/quippet-$version-windows.zip")
