#!/bin/bash
# Captures screen sequences from real programs on a private headless
# desktop (Xvfb + openbox, scripts/desktop.sh) with ffmpeg's x11grab, in the
# corpus's layout (SEQ/frames/NNNN.png, SEQ/delays.txt):
#
#   xterm-ls    a terminal listing files (ls -lR), a few lines a frame
#   xterm-build a terminal scrolling a compiler-like log, several lines a frame
#   xterm-drag  a terminal window dragged across a photo wallpaper
#
#   bench/capture_programs.sh OUT_DIR [FRAMES]
#
# The captures are real, so they differ a little from run to run: capture
# once, then compare encoders on the same files. Needs xterm, xdotool,
# ffmpeg and hsetroot (for the wallpaper): Debian's packages, installed here
# when missing (they are for benchmarks only).
set -euo pipefail
missing=()
for tool in xterm:xterm xdotool:xdotool ffmpeg:ffmpeg hsetroot:hsetroot; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
[ ${#missing[@]} -eq 0 ] || apt-get install -y "${missing[@]}" >/dev/null
out=$(realpath -m "$1"); frames=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
size=1280x720 fps=20
export TAMROW_DESKTOP_SIZE=$size
# shellcheck source=scripts/desktop.sh
source "$here/scripts/desktop.sh"
mkdir -p "$out"
work=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    desktop_stop || true
    rm -rf "$work"
}
trap finish EXIT
desktop_start

grab() { # SEQ: records FRAMES frames of the whole screen at FPS
    local dir=$out/$1
    rm -rf "$dir"; mkdir -p "$dir/frames"
    ffmpeg -nostdin -loglevel error -y -f x11grab -framerate $fps -video_size $size -i "$DISPLAY" \
        -frames:v "$frames" -start_number 0 "$dir/frames/%04d.png"
    for _ in $(seq "$frames"); do echo $((100 / fps)); done > "$dir/delays.txt"
}

start_xterm() { # NAME GEOMETRY COMMAND -> the window id in $wid
    xterm -name "$1" -geometry "$2" -fa 'DejaVu Sans Mono' -fs 10 -bg '#1c1c20' -fg '#d0d0d0' \
        -e bash -c "$3" >/dev/null 2>&1 &
    pids+=($!)
    wid=$(xdotool search --sync --classname "$1" | head -1)
}

end_last() { kill "${pids[-1]}" 2>/dev/null || true; wait "${pids[-1]}" 2>/dev/null || true; unset 'pids[-1]'; }

# Lines at a steady pace, so that a frame sees a few of them.
pace() { perl -e '$|=1; $d=shift; while (<STDIN>) { print; select(undef,undef,undef,$d) }' "$1"; }
export -f pace

# 1. ls -lR scrolling
start_xterm tamrow-ls 180x50+0+0 "ls -lR --color=always /usr/share/doc /usr/lib | pace 0.012; sleep 60"
sleep 1
grab xterm-ls
end_last

# 2. a compiler-like log: long lines, three colours, faster
start_xterm tamrow-build 180x50+0+0 "find /usr/include -name '*.h' | awk '{ n++; printf \"\\033[32m[%3d%%]\\033[0m Building CXX object %s.o -std=c++20 -O2 -Wall -Wextra -fPIC\\n\", n % 101, \$0; if (n % 7 == 0) printf \"\\033[33m%s:%d:%d: warning:\\033[0m unused parameter [-Wunused-parameter] in a function of this file\\n\", \$0, n, n % 80 }' | pace 0.006; sleep 60"
sleep 1
grab xterm-build
end_last

# 3. a window dragged over a photo wallpaper
/usr/bin/python3 - "$work/wall.png" <<'EOF'
import sys
import numpy as np
from PIL import Image
r = np.random.default_rng(7)
y, x = np.mgrid[0:720, 0:1280]
base = np.stack([120 + 80*np.sin(x/41.0), 100 + 70*np.cos(y/33.0), 90 + 60*np.sin((x+y)/57.0)], -1)
base += r.normal(0, 10, base.shape)
Image.fromarray(np.clip(base, 0, 255).astype(np.uint8)).save(sys.argv[1])
EOF
hsetroot -fill "$work/wall.png" >/dev/null
start_xterm tamrow-drag 70x20+60+60 "ls -l --color=always /usr/bin | head -60; sleep 60"
sleep 1
grab xterm-drag &
grabber=$!
for i in $(seq 0 $((frames * 2))); do
    xdotool windowmove "$wid" $((60 + 9 * i)) $((60 + 3 * i)) mousemove $((200 + 9 * i)) $((70 + 3 * i)) 2>/dev/null || true
    sleep 0.025
    kill -0 $grabber 2>/dev/null || break
done
wait $grabber
end_last
ls "$out"
