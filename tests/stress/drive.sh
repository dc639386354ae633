# Drives the real program as a pupil would: on an X server of its own with a
# window manager, through the keyboard and the window manager's close. Meant
# to be sourced; every wait is bounded, and whatever was started is stopped
# on exit.

stress_pids=()
stress_folders=()

stress_cleanup() {
    local pid
    for pid in "${stress_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${stress_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    local folder
    for folder in "${stress_folders[@]}"; do
        chmod -R u+rwx "$folder" 2>/dev/null || true
        rm -rf "$folder"
    done
}
trap stress_cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Makes a fresh folder that anyone may enter, so that an unprivileged program
# can work in it, and puts its path in the named variable.
new_folder() {
    local made
    made="$(mktemp -d)"
    chmod 755 "$made"
    stress_folders+=("$made")
    printf -v "$1" '%s' "$made"
}

# The outside tools read and print window names in the locale's character
# set, and the program's names are Cyrillic: the tools get a UTF-8 locale
# whatever the caller's, while the program keeps the caller's.
xdotool() { LC_ALL=C.UTF-8 command xdotool "$@"; }
xprop() { LC_ALL=C.UTF-8 command xprop "$@"; }
wmctrl() { LC_ALL=C.UTF-8 command wmctrl "$@"; }

# Xvfb on a free display, and a window manager to give windows their frames
# and close buttons. What runs on it gets a runtime folder of its own and no
# session bus to reach.
start_x() {
    local folder
    new_folder folder
    # Without -noreset the server resets each time its last client leaves,
    # and a client that comes during the reset is turned away.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/xvfb.log" &
    stress_pids+=($!)
    local deadline=$((SECONDS + 30))
    until [[ -s "$folder/display" ]]; do
        ((SECONDS < deadline)) || fail "Xvfb did not start: $(cat "$folder/xvfb.log")"
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$folder/display")"
    # The program must use this server, whatever platform the tests around
    # it are told to use.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    local runtime
    new_folder runtime
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus"
    openbox --sm-disable >"$folder/openbox.log" 2>&1 &
    stress_pids+=($!)
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS < deadline)) || fail "the window manager did not start: $(cat "$folder/openbox.log")"
        sleep 0.1
    done
}

# Puts the built program into `folder` with its sound-and-journal module beside it, where
# the program looks for the module (and so for its music) first.
copy_program() {
    local program="$1" folder="$2"
    cp "$program" "$folder/tsifrokrut"
    cp "$(dirname "$program")/libtsifrokrut-sound-journal.so" "$folder/"
}

# Starts the program (with any wrapper words before it) in `folder`; its
# process id is left in program_pid.
start_program() {
    local folder="$1"
    shift
    (cd "$folder" && exec "$@" ./tsifrokrut) >"$folder/program.log" 2>&1 &
    program_pid=$!
    stress_pids+=("$program_pid")
}

active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }

# Waits until the window with the focus has exactly this title.
await_title() {
    local title="$1" seconds="$2"
    local deadline=$((SECONDS + seconds))
    until [[ "$(active_title)" == "$title" ]]; do
        ((SECONDS < deadline)) || fail "no window \"$title\" within $seconds s (active: \"$(active_title)\")"
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for \"$title\""
        sleep 0.2
    done
}

# Waits for the program to end; its exit status is left in program_status.
await_exit() {
    local seconds="$1"
    local deadline=$((SECONDS + seconds))
    while kill -0 "$program_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program still runs after $seconds s"
        sleep 0.2
    done
    program_status=0
    wait "$program_pid" || program_status=$?
}

# Whether a window of the program with exactly this title is on the screen.
window_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$id")" == "$1" ]] && return 0
    done
    return 1
}

key() { xdotool key --delay 50 "$@"; }

# How long a key pressed on a box is given to take effect before it is
# pressed again; the Valgrind run needs longer.
key_patience=5

# Presses the keys on the box with the focus, which has this title, until
# another window has the focus or the program has ended. A key pressed before
# the box takes the keyboard is lost, so it is pressed again, but only after
# a pause long enough for a slow program to have acted on the one before.
close_box() {
    local title="$1" seconds="$2"
    shift 2
    local deadline=$((SECONDS + seconds)) pressed=""
    while [[ "$(active_title)" == "$title" ]] && kill -0 "$program_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the box \"$title\" is still up after $seconds s of pressing $*"
        [[ -z "$pressed" ]] || echo "  $* pressed again on \"$title\""
        key "$@"
        pressed=$SECONDS
        while [[ "$(active_title)" == "$title" ]] && ((SECONDS < pressed + key_patience)); do
            sleep 0.2
        done
    done
}

# The boxes at the end of a drill take keys only once the keyboard has been
# quiet for 0.7 s since they came up: a pupil reads one first, then presses.
close_read_box() {
    sleep 1
    close_box "$@"
}

# The first item of each list (addition, level 1, one minute), picked with
# the arrow keys, then Start with the space bar.
start_drill() {
    await_title "Цифрокрут!" "$1"
    key Down
    await_title "Сложение" "$1"
    key Tab Down Tab Down Tab space
}

# The multimedia stack is loaded when the first drill starts.
await_drill_running() {
    local seconds="$1"
    local deadline=$((SECONDS + seconds))
    until grep -q libgstreamer "/proc/$program_pid/maps" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "no drill began within $seconds s"
        sleep 0.2
    done
}

# Whether the program holds the file open (through whatever links lead to it).
holds_open() {
    local wanted fd
    wanted="$(readlink -f "$1")"
    for fd in "/proc/$program_pid/fd/"*; do
        [[ "$(readlink "$fd" 2>/dev/null)" == "$wanted" ]] && return 0
    done
    return 1
}

# Typed answers, each ended with Enter.
give_answers() {
    local count="$1" text="$2" i
    for ((i = 0; i < count; i++)); do
        xdotool type --delay 20 "$text"
        key Return
    done
}

# What the window manager's close button does: it asks the window to close.
close_window() { wmctrl -F -c "$1"; }

file_digest() { sha256sum "$1" | cut -d' ' -f1; }

# The results file read back from Windows-1251.
results_text() { iconv -f WINDOWS-1251 -t UTF-8 "$1/Результаты.txt"; }

# Two lines that an earlier run left in the results file.
earlier_results() {
    printf '01.09.2025, 8:30:00. Сложение-1, 1 мин., примеров: 12, решено правильно: 11.\r\n01.09.2025, 8:35:10. Деление-3, 2 мин., примеров: 20, решено правильно: 19.\r\n' |
        iconv -f UTF-8 -t WINDOWS-1251 >"$1/Результаты.txt"
}
