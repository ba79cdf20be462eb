#!/usr/bin/env bash
# The i386 build (talvok32) under qemu-i386: it opens its window, reaches
# the main menu, draws it, writes its settings and ends with status 0 when
# its window is closed.
set -u
GAME_EMULATOR="qemu-i386 -L /"	# before lib.sh, which scales its deadlines by it
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_settings 60 || fail "talvok32 did not reach the main menu"
expect_menu_drawn
expect_clean_exit
echo "i386 start-up test passed"
