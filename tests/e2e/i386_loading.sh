#!/usr/bin/env bash
# The loading test on the i386 build under qemu-i386, where the load takes
# many seconds: the splash shows while it runs, and a close request during
# it ends the game with status 0.
GAME_EMULATOR="qemu-i386 -L /" exec "$(dirname "$0")/test_loading.sh" "$@"
