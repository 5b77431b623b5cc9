#!/usr/bin/env bash
# Makes the signed programs the upgrade tests serve, with keys made afresh on
# every run; nothing private leaves the build tree.
#
#   make_signed_fixtures.sh OUT_DIR NEW_CLIENT.exe FOREIGN.exe OLDER.exe SAME_VERSION.exe \
#                           UNVERSIONED.exe
#
# OUT_DIR receives:
#   maker.pin, maker-key.pin   SHA-256 of the maker's certificate / public key
#   maker-signed.exe           NEW_CLIENT signed by the maker
#   maker-signed-older.exe, maker-signed-same-version.exe, maker-signed-unversioned.exe
#                              OLDER, SAME_VERSION and UNVERSIONED signed by the maker
#   unsigned.exe               NEW_CLIENT without a signature
#   other-signed.exe           NEW_CLIENT signed by someone else
#   other-with-maker-cert.exe  signed by someone else, the maker's certificate in its bag
#   other-nesting-maker.exe    signed by someone else, the maker's signature nested in it
#   flipped-byte.exe           maker-signed.exe with one byte of its code changed
#   spliced.exe                FOREIGN carrying the maker's signature, its image digest
#                              patched to FOREIGN's
#   spliced-digest.exe         the same with the signed messageDigest patched to match too
set -euo pipefail

out=$1
new_client=$2
foreign=$3
older=$4
same_version=$5
unversioned=$6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$out/keys
rm -rf "$out"
mkdir -p "$work"

make_identity() {  # name, common name
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 \
        -subj "/CN=$2" -addext "extendedKeyUsage=codeSigning" \
        -keyout "$work/$1.key" -out "$work/$1.crt" 2>/dev/null
}

sign() {  # identity, input, output, extra osslsigncode options...
    local identity=$1 input=$2 output=$3
    shift 3
    osslsigncode sign -h sha256 -certs "$work/$identity.crt" -key "$work/$identity.key" \
        "$@" -in "$input" -out "$output" >/dev/null
}

make_identity maker "Quippet Maker (test)"
make_identity other "Someone Else (test)"

openssl x509 -in "$work/maker.crt" -outform DER | sha256sum | cut -d' ' -f1 >"$out/maker.pin"
openssl x509 -in "$work/maker.crt" -pubkey -noout | openssl pkey -pubin -outform DER |
    sha256sum | cut -d' ' -f1 >"$out/maker-key.pin"

sign maker "$new_client" "$out/maker-signed.exe"
sign maker "$older" "$out/maker-signed-older.exe"
sign maker "$same_version" "$out/maker-signed-same-version.exe"
sign maker "$unversioned" "$out/maker-signed-unversioned.exe"
cp "$new_client" "$out/unsigned.exe"
sign other "$new_client" "$out/other-signed.exe"
sign other "$new_client" "$out/other-with-maker-cert.exe" -ac "$work/maker.crt"
sign maker "$out/other-signed.exe" "$out/other-nesting-maker.exe" -nest

python3 "$here/forge_signatures.py" flip "$out/maker-signed.exe" "$out/flipped-byte.exe"

# The foreign program's own image digest comes from a signature of its own.
sign other "$foreign" "$work/foreign-signed.exe"
osslsigncode extract-signature -in "$out/maker-signed.exe" -out "$work/maker.sig" >/dev/null
osslsigncode extract-signature -in "$work/foreign-signed.exe" -out "$work/foreign.sig" >/dev/null
for variant in spliced spliced-digest; do
    python3 "$here/forge_signatures.py" "$variant" "$work/maker.sig" "$work/foreign.sig" \
        "$work/$variant.sig"
    osslsigncode attach-signature -sigin "$work/$variant.sig" -in "$foreign" \
        -out "$out/$variant.exe" >/dev/null 2>&1 ||
        python3 "$here/forge_signatures.py" attach "$foreign" "$work/$variant.sig" "$out/$variant.exe"
done

rm -rf "$work"
