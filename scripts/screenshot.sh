#!/usr/bin/env bash
# Saves the whole screen of an X display as a PNG.
#
#   scripts/screenshot.sh OUT.png [DISPLAY]
#
# The display defaults to $DISPLAY, which a Wine session (scripts/with-wine.sh) sets for
# the commands it runs, e.g.: scripts/with-wine.sh bash -c 'wine app.exe & ...; scripts/screenshot.sh shot.png'
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 OUT.png [DISPLAY]" >&2
    exit 2
fi
display=${2:-${DISPLAY:-}}
if [[ -z $display ]]; then
    echo "screenshot: no display given and DISPLAY is not set" >&2
    exit 2
fi
DISPLAY=$display import -window root "$1"
