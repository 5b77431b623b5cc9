#!/usr/bin/env bash
# Authenticode-signs one Windows program in place with the maker's PKCS#12 file,
# SHA-256. The key and its password come from the environment, never from the
# command line, so no process listing or log shows them:
#
#   QUIPPET_SIGNING_PKCS12=maker.p12 QUIPPET_SIGNING_PASSWORD_FILE=pass.txt sign_file.sh FILE
#
#   QUIPPET_SIGNING_PKCS12         the maker's certificate and key
#   QUIPPET_SIGNING_PASSWORD_FILE  a file holding its password, or
#   QUIPPET_SIGNING_PASSWORD       the password itself
#   QUIPPET_SIGNING_DESCRIPTION    the description the signature carries (optional)
#   QUIPPET_TIMESTAMP_URL          a time-stamping server (optional), so the signature
#                                  stays valid after the certificate expires
set -euo pipefail

file=$1
: "${QUIPPET_SIGNING_PKCS12:?names no PKCS#12 file}"

options=(-h sha256 -pkcs12 "$QUIPPET_SIGNING_PKCS12")
if [[ -n ${QUIPPET_SIGNING_DESCRIPTION:-} ]]; then
    options+=(-n "$QUIPPET_SIGNING_DESCRIPTION")
fi
if [[ -n ${QUIPPET_TIMESTAMP_URL:-} ]]; then
    options+=(-ts "$QUIPPET_TIMESTAMP_URL")
fi

signed="$file.signed"
rm -f "$signed"
# printf is a shell builtin: the password reaches osslsigncode through a pipe only.
if [[ -n ${QUIPPET_SIGNING_PASSWORD_FILE:-} ]]; then
    osslsigncode sign "${options[@]}" -readpass "$QUIPPET_SIGNING_PASSWORD_FILE" \
        -in "$file" -out "$signed" >/dev/null
else
    osslsigncode sign "${options[@]}" -readpass <(printf '%s' "${QUIPPET_SIGNING_PASSWORD?}") \
        -in "$file" -out "$signed" >/dev/null
fi
mv "$signed" "$file"
