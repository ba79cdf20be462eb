#!/usr/bin/env bash
# The i386 build (talvok32) under qemu-i386: it opens its window, reaches
# the main menu, draws it, writes its settings and ends with status 0 when
# its window is closed.
set -u
source "$(dirname "$0")/lib.sh"
GAME_EMULATOR="qemu-i386 -L /"
start_game "$1" "$2"
wait_for_settings 120 || fail "talvok32 did not reach the main menu"
[ "$(wc -l < "$WORKDIR/cfg/cfg.txt")" -eq 15 ] || fail "cfg/cfg.txt does not hold fifteen lines"
sleep 2
shot=$WORKDIR/menu.png
screenshot "$shot"
not_blank "$shot" || fail "the menu frame is blank"
close_game
status=$?
[ $status -eq 0 ] || fail "exit status $status after closing the window"
echo "i386 start-up test passed"
