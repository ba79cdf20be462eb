#!/usr/bin/env bash
# Saving the edited free-play level through the editor's file dialog: the
# path typed into the "Level File" dialog is written with the level's ships
# and no temporary file stays behind.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative
source "$(dirname "$0")/editor_lib.sh"

open_editor
jump_to_player
ships_in() { /usr/bin/python3 -c '
import sys
n, inside = 0, False
for line in open(sys.argv[1], errors="replace"):
    s = line.strip()
    if s == "Ships:":
        inside = True
    elif s.endswith(":") and "\t" not in s:
        inside = False
    elif inside and s:
        n += 1
print(n)' "$1"; }

# The level goes to the typed file through a temporary file that does not
# stay behind.
save_level "$WORKDIR/Levels/Edited.txt"
ships=$(ships_in "$WORKDIR/Levels/Edited.txt")
[ "$ships" -gt 0 ] || fail "the saved level holds no ships"
ls "$WORKDIR"/Levels/*.tmp 2>/dev/null && fail "a save left its temporary file"
game_alive || fail "the game ended while editing"

keep_editor_shots
expect_clean_exit
echo "editor save test passed"
