#!/usr/bin/env bash
# The real program starts in a fresh copy of the data tree, opens its
# window, reaches the main menu and draws it, writes its settings when the
# in-game menu is toggled, and ends with status 0 when its window is closed.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"

geometry=$(xdotool getwindowgeometry "$WINDOW")
echo "$geometry" | grep -q 'Geometry: 950x650' || fail "window is not 950x650: $geometry"
echo "$geometry" | grep -q 'Position: 50,50' || fail "window is not at (50, 50): $geometry"

# Escape toggles the in-game menu once the main menu is reached, and each
# toggle writes the settings.
wait_for_settings 60 || fail "cfg/cfg.txt was not written after Escape at the main menu"
[ -d "$WORKDIR/cfg" ] || fail "cfg/ was not created"
grep -qx 'width: 950' "$WORKDIR/cfg/cfg.txt" || fail "width not saved"
expect_menu_drawn
expect_clean_exit
# The sound system closes its device and context on the way out.
grep -q 'device not closed' "$GAME_LOG" && fail "the audio device was left open at exit"
echo "startup test passed"
