#!/usr/bin/env bash
# Runs one command inside a private Wine session and cleans the session up afterwards.
#
#   scripts/with-wine.sh [--use-display] COMMAND [ARGS...]
#
# The session has its own Wine prefix (a copy of a template prefix cached under
# build/wine/), its own X display (a fresh Xvfb, 1024x768x24, on a free display number)
# and a warm wineserver. Wine runs in a virtual desktop, so every process of the session
# shares one desktop with a taskbar and tray, and message boxes need no window manager.
# The command sees WINEPREFIX, DISPLAY, WINEDEBUG and WINEDLLOVERRIDES set for the
# session. Sessions are independent: several can run side by side.
#
# --use-display: use $DISPLAY (when set) instead of starting an Xvfb.
#
# On exit, also on failure, Ctrl+C or TERM, it ends the wineserver of its own prefix,
# its own Xvfb (by PID) and removes the prefix. The exit code is the command's.
set -Eeuo pipefail
# Name the step that failed while the session is being set up.
trap 'echo "with-wine: failed (exit $?): $BASH_COMMAND" >&2' ERR

use_display=0
if [[ ${1:-} == --use-display ]]; then
    use_display=1
    shift
fi
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--use-display] COMMAND [ARGS...]" >&2
    exit 2
fi

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_root=${QUIPPET_WINE_ROOT:-$repo/build/wine}
# Bump when the template's set-up below changes, so old templates are not reused.
template_revision=1

export WINEDEBUG=-all
# No Mono or Gecko install prompts, no menu entries or file associations on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINESERVER WINELOADER

mkdir -p "$wine_root"

# A session whose owner died (kill -9, a lost machine) leaves its folder behind:
# end its wineserver and Xvfb and remove it. Sessions whose owner lives are left alone.
sweep_stale_sessions() {
    local dir owner xvfb
    for dir in "$wine_root"/session.*; do
        [[ -d $dir ]] || continue
        owner=$(cat "$dir/owner.pid" 2>/dev/null || true)
        if [[ -n $owner ]] && kill -0 "$owner" 2>/dev/null; then
            continue
        fi
        if [[ -d $dir/prefix ]]; then
            WINEPREFIX=$dir/prefix wineserver -k >/dev/null 2>&1 || true
        fi
        xvfb=$(cat "$dir/xvfb.pid" 2>/dev/null || true)
        if [[ -n $xvfb ]] && grep -qs Xvfb "/proc/$xvfb/cmdline"; then
            kill "$xvfb" 2>/dev/null || true
        fi
        rm -rf "$dir"
    done
}

# Builds the template prefix once per Wine version: a booted prefix with a virtual
# desktop, no crash dialog and no links into the host's home folder.
make_template() {
    local template=$1 work="$1.tmp.$$"
    rm -rf "$work"
    (
        export WINEPREFIX=$work
        unset DISPLAY
        wineboot -i </dev/null >/dev/null 2>&1
        local key
        for key in \
            'HKCU\Software\Wine\Explorer /v Desktop /d Default' \
            'HKCU\Software\Wine\Explorer\Desktops /v Default /d 1024x768' \
            'HKCU\Software\Wine\WineDbg /v ShowCrashDialog /t REG_DWORD /d 0'; do
            # shellcheck disable=SC2086
            wine reg add $key /f </dev/null >/dev/null 2>&1
        done
        wineserver -w
        grep -q '"Default"="1024x768"' "$work/user.reg"
        # The shell folders point into the host's home folder; keep them inside the prefix.
        local link
        for link in "$work"/drive_c/users/*/*; do
            if [[ -L $link ]]; then
                rm "$link"
                mkdir "$link"
            fi
        done
    )
    mv "$work" "$template"
}

wine_version=$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' '_')
template="$wine_root/template-$wine_version-r$template_revision"
# Under the lock, so that no sweep sees a new session before it has its owner.
{
    flock 9
    sweep_stale_sessions
    if [[ ! -d $template ]]; then
        # Templates of other Wine versions or set-ups, or half-made ones, are not used again.
        rm -rf "$wine_root"/template-*
        make_template "$template"
    fi
    session=$(mktemp -d "$wine_root/session.XXXXXX")
    echo $$ >"$session/owner.pid"
} 9>"$wine_root/lock"
prefix=$session/prefix
xvfb_pid=
child=
server_started=0

cleanup() {
    set +e
    trap - EXIT INT TERM HUP
    if [[ -n $child ]] && kill -0 "$child" 2>/dev/null; then
        kill -TERM "$child" 2>/dev/null
    fi
    if [[ $server_started == 1 ]]; then
        WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    fi
    # Let the command finish its own clean-up once its Wine programs are gone.
    local _
    for _ in $(seq 50); do
        if [[ -z $child ]] || ! kill -0 "$child" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    # Processes of the ended server may still be closing files for a moment.
    for _ in 1 2 3 4 5; do
        rm -rf "$session" 2>/dev/null && break
        sleep 0.2
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

cp -a "$template" "$prefix"

if [[ $use_display == 0 || -z ${DISPLAY:-} ]]; then
    # Xvfb writes its display number to the pipe once it accepts clients.
    mkfifo "$session/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>"$session/display" </dev/null >"$session/xvfb.log" 2>&1 &
    xvfb_pid=$!
    echo "$xvfb_pid" >"$session/xvfb.pid"
    display_number=
    if ! read -r -t 20 display_number <"$session/display" || [[ -z $display_number ]]; then
        echo "with-wine: Xvfb did not start:" >&2
        cat "$session/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$display_number"
fi

export WINEPREFIX=$prefix
# A persistent server keeps program starts fast. The first process starts services.exe,
# the first one that needs the desktop starts its explorer.exe; both inherit that
# process's standard handles. Start them from throw-away warm-ups so they hold no pipe
# of the command's (a reader of its output would wait for them forever).
wineserver -p </dev/null >/dev/null 2>&1
server_started=1
wine wineboot </dev/null >/dev/null 2>&1
wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1

trap - ERR
"$@" <&0 &
child=$!
rc=0
wait "$child" || rc=$?
child=
exit "$rc"
