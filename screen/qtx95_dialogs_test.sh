#!/bin/sh
# QTX95's dialogs on screen, each opened as a user opens it (menu commands, buttons, the right
# button in the drive view) and shot: the splash and the main window, About and the contacts,
# the virus library, the scheduler (a task added), the hex display of the master and the system
# boot sector and of a file, the file and folder choosers, the styles and their delete question,
# the diskette choice; F1 opens the help.
set -eu
. "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
own_screen "$@"

# Two diskette drives, a hard disk with a partition for the boot sectors, the host (where the
# programs lie) and a tree with a test virus.
mkdir -p "$ULBREK_ROOT/a" "$ULBREK_ROOT/b" "$ULBREK_ROOT/c" "$ULBREK_ROOT/disks" "$ULBREK_ROOT/registry" \
  "$work/tree/DOCS" "$work/tree/BAD"
image=$ULBREK_ROOT/disks/hd0.img
truncate -s $((4 * 255 * 63 * 512)) "$image"
echo 'start=63, size=16000, type=6' | sfdisk "$image" >/dev/null
mkfs.fat --offset=63 "$image" 8000 >/dev/null 2>&1
printf '[A]\nPath=a\nType=removable\n\n[B]\nPath=b\nType=removable\n\n[C]\nPath=c\nType=fixed\nBios=0x80\nImage=hd0.img\nCylinders=4\nHeads=255\nSectors=63\n\n[D]\nPath=/\nType=fixed\n\n[E]\nPath=%s\nType=fixed\n' \
  "$work/tree" >"$ULBREK_ROOT/drives.ini"
echo "Read me first." >"$work/tree/DOCS/README.TXT"
printf '%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >"$work/tree/BAD/V.COM"
cp "$work/tree/BAD/V.COM" "$work/tree/BAD/W.COM"

main="Ulbrek QTX for Windows 95"
ULBREK_UI=fltk "$ULBREK_BIN/QTX95" >"$work/qtx.log" 2>&1 & pid=$!
# The splash, then the main window once the splash is gone.
shot QTX95 qtx95_splash
gone QTX95
wait_focus "$main"
shot "$main" qtx95_main
frame=$(model QtxntClass "$main")
command() { ctl command "$frame" "$1" >/dev/null; }

command 32787
opened "About Ulbrek QTX" qtx95_about
xdotool key alt+u
opened "Ulbrek contacts" qtx95_contacts
escape "Ulbrek contacts"
escape "About Ulbrek QTX"

command 32781
opened "Virus Library" qtx95_virus_library
look "Virus Library" "$work/look.png"
ctl select "$(item "$(model '#32770' 'Virus Library')" 1062)" 2 >/dev/null
changed "Virus Library" "$work/look.png" || fail "choosing a virus showed nothing"
shot "Virus Library" qtx95_virus_library_entry
escape "Virus Library"

# The scheduler: a daily task added; the day box of a weekly one.
command 32783
opened "Scheduled scan" qtx95_scheduler
sched=$(model '#32770' 'Scheduled scan')
look "Scheduled scan" "$work/look.png"
ctl select "$(item "$sched" 1030)" 2 >/dev/null
ctl click "$(item "$sched" 1031)" >/dev/null
changed "Scheduled scan" "$work/look.png" || fail "no task added"
shot "Scheduled scan" qtx95_scheduler_task
ctl select "$(item "$sched" 1030)" 3 >/dev/null
changed "Scheduled scan" "$work/look.png" || fail "no day box for a weekly task"
shot "Scheduled scan" qtx95_scheduler_weekly
escape "Scheduled scan"

command 32770
opened "Display Master Boot Sector" qtx95_hex_master
ctl click "$(item "$(model '#32770' 'Display Master Boot Sector')" 2229)" >/dev/null
window "Display System Boot Sector C:" >/dev/null
shot "Display System Boot Sector C:" qtx95_hex_system
escape "Display System Boot Sector C:"

# A file through the file chooser, typed as a user would.
command 32771
opened Open qtx95_open_file
xdotool type --delay 30 'E:\DOCS\README.TXT'
typed_in() { [ "$(ctl text "$1")" = "$2" ]; }
field=$(item "$(model '#32770' Open)" 1152)
poll typed_in "$field" 'E:\DOCS\README.TXT' || fail "the name field has \"$(ctl text "$field")\""
xdotool key Return
window 'E:\DOCS\README.TXT' >/dev/null
shot 'E:\DOCS\README.TXT' qtx95_hex_file
escape 'E:\DOCS\README.TXT'

command 32776
opened "Scan directory or file" qtx95_scan_directory
xdotool key alt+d
opened "Find directory" qtx95_find_directory
escape "Find directory"
escape "Scan directory or file"

# A style added, then its delete question.
command 32777
opened "Edit styles" qtx95_styles
styles=$(model '#32770' 'Edit styles')
# New puts the keyboard into the name field.
look "Edit styles" "$work/look.png"
ctl click "$(item "$styles" 1142)" >/dev/null
name=$(item "$styles" 1029)
changed "Edit styles" "$work/look.png" || fail "New did not open the name field"
xdotool type --delay 30 weekly
poll typed_in "$name" weekly || fail "the style's name is \"$(ctl text "$name")\""
ctl click "$(item "$styles" 1143)" >/dev/null
ctl select "$(item "$styles" 1146)" 1 >/dev/null
changed "Edit styles" "$work/look.png" || fail "the style did not show"
shot "Edit styles" qtx95_styles_added
xdotool key alt+d
window QTX95 >/dev/null
shot QTX95 qtx95_delete_style
# A question of Yes and No has no Cancel: Esc does nothing, No answers.
xdotool key Escape
sleep 0.3
window QTX95 >/dev/null
xdotool key Tab Return
gone QTX95
escape "Edit styles"

command 32798
opened "Save scanning options as style" qtx95_save_style
escape "Save scanning options as style"

# The right button in the drive view: which diskette to scan.
click_at "$main" 200 180 3
opened "Scan diskette" qtx95_diskette
escape "Scan diskette"

# F1 in the main window opens the help on screen.
wait_focus "$main"
xdotool key F1
window "Ulbrek QTX Help (QTX95.HLP)" >/dev/null
screen_shot qtx95_help
ctl close "$(model UlbrekHelpViewer "Ulbrek QTX Help (QTX95.HLP)")" >/dev/null
gone "Ulbrek QTX Help (QTX95.HLP)"

ctl command "$frame" 32778 >/dev/null
poll ended $pid || fail "QTX95 did not end"
echo "screenshots in $shots"
