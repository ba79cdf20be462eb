#!/usr/bin/env bash
# The i386 build (talvok32) under qemu-i386: it opens its window, reaches
# the main menu, draws it, writes its settings and ends with status 0 when
# its window is closed.
set -u
source "$(dirname "$0")/lib.sh"
GAME_EMULATOR="qemu-i386 -L /"
start_game "$1" "$2"
wait_for_settings 60 || fail "talvok32 did not reach the main menu"
expect_menu_drawn
expect_clean_exit
echo "i386 start-up test passed"
