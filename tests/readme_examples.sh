#!/usr/bin/env bash
# Runs every command of the README that needs no hardware, as written, in a
# copy of the checkout (what a fresh clone holds) with the built programs:
# the indented command lines that start with build/bin/. The receiver
# emulator stands in for the receiver of `log` (on a pseudo-terminal, and
# behind a loopback TCP bridge for --tcp); a log run ends with Ctrl-C after a
# few seconds. Commands for clusters, benchmarks and the Windows build are
# not among them.
# Usage: readme_examples.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -INT "$pid" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The tracked files as they are now: a fresh clone of this state.
if git -C "$source_dir" rev-parse --git-dir > /dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$work") || exit 1
else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$work" -xf - || exit 1
fi
ln -s "$build_dir" "$work/build"
export ASHTECH_TIME_SCALE=0.02  # the emulator's seconds, and the program's, go fast

# The README's commands, continuation lines joined.
mapfile -t commands < <(awk '
    /^    [^ ]/ || (joining && /^      /) {
        line = $0; sub(/^ +/, "", line)
        text = joining ? text " " line : line
        joining = sub(/ *\\$/, "", text)
        if (!joining) print text
        next
    }
    { joining = 0 }' "$source_dir/README.md" |
    sed -e 's/^bash tools\/setup.sh && //' | grep '^build/bin/')

# start_emulator MODEL: a receiver on a pseudo-terminal; sets pts.
start_emulator() {
    local log="$work/emulator.$RANDOM.log"
    "$build_dir/bin/receiver-emulator" --model "$1" --speed 115200 > "$log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        pts=$(grep -o '/dev/pts/[0-9]*' "$log" | head -1)
        [[ -n $pts ]] && return 0
        sleep 0.01
    done
    echo "the receiver emulator did not start: $(cat "$log")"
    return 1
}

# start_bridge PTS: a loopback TCP port that relays to the terminal; sets port.
start_bridge() {
    local port_file="$work/bridge.$RANDOM"
    python3 - "$1" > "$port_file" << 'PYTHON' &
import os, select, socket, sys, termios, tty
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(1)
print(listener.getsockname()[1], flush=True)
connection, _ = listener.accept()
line = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(line)
mode = termios.tcgetattr(line)
mode[4] = mode[5] = termios.B115200
termios.tcsetattr(line, termios.TCSANOW, mode)
while True:
    ready, _, _ = select.select([connection, line], [], [], 30)
    if not ready:
        break
    if connection in ready:
        data = connection.recv(4096)
        if not data:
            break
        os.write(line, data)
    if line in ready:
        data = os.read(line, 4096)
        if not data:
            break
        connection.sendall(data)
PYTHON
    pids+=($!)
    for _ in $(seq 200); do
        port=$(head -1 "$port_file")
        [[ -n $port ]] && return 0
        sleep 0.01
    done
    echo "the TCP bridge did not start"
    return 1
}

# A free port on the loopback interface.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# The caster's users, as the README describes the file.
printf 'muc1:secret\n' > "$work/users.txt"
failures=0
for command in "${commands[@]}"; do
    run=$command
    stop=()
    # A source that pushes to a caster elsewhere needs that caster.
    if [[ $command == *"ntrips://"* && $command != *"@127.0.0.1:"* ]]; then
        echo "skipped (needs a caster on the network): $command"
        continue
    fi
    # A replay at the pace of its epochs would take the recording's length:
    # the pacing has tests of its own on a replaced clock.
    run=${run/ --realtime / }
    # Servers listen on the loopback interface, on a free port.
    while [[ $run =~ (ntrip|tcp)://:([0-9]+) ]]; do
        run=${run/"${BASH_REMATCH[0]}"/"${BASH_REMATCH[1]}://127.0.0.1:$(free_port)"}
    done
    if [[ $command == "build/bin/ashtech log "* || $command == "build/bin/ashtech serve --serial"* ]]; then
        model=$(grep -o -- '--model [a-z0-9]*' <<< "$command" | cut -d' ' -f2)
        start_emulator "$model" || { failures=$((failures + 1)); continue; }
        if [[ $command == *"--tcp "* ]] && ! command -v python3 > /dev/null; then
            echo "skipped (no python3 for the TCP bridge): $command"
            continue
        fi
        if [[ $command == *"--tcp "* ]]; then
            start_bridge "$pts" || { failures=$((failures + 1)); continue; }
            run=$(sed -E "s#--tcp [^ ]+#--tcp 127.0.0.1:$port#" <<< "$run")
        else
            run=$(sed -E "s#--serial /dev/[^: ]+#--serial $pts#" <<< "$run")
        fi
        stop=(timeout --preserve-status -s INT 6)
    fi
    output=$(cd "$work" && "${stop[@]}" bash -c "$run" 2>&1 > "$work/last.out")
    status=$?
    # A log run must have had records from the emulator.
    if ((status == 0)) && ((${#stop[@]})) && ! [[ -s $work/last.out ]]; then
        output="no record from the receiver emulator; $output"
        status=1
    fi
    if ((status != 0)); then
        echo "FAIL (status $status): $command"
        [[ $run != "$command" ]] && echo "  run as: $run"
        echo "$output" | head -5 | sed 's/^/  /'
        failures=$((failures + 1))
    else
        echo "ok: $command"
    fi
done
echo "${#commands[@]} commands of the README, $failures failed"
((${#commands[@]} > 0 && failures == 0))
