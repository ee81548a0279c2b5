#!/usr/bin/env bash
# ffmpeg's one-graph GIF pipeline on the overload workload of bench_tick
# (--soak --full-change --detailed): x11grab of the whole screen at the
# recording's rate into palettegen (stats_mode=diff) + paletteuse
# (diff_mode=rectangle), while bench_tick's animator changes every pixel.
# Prints the frames the file keeps, its longest picture, ffmpeg's peak
# resident memory, the time from the end of the grab to the file and the
# PSNR against the screen over time (bench/psnr_over_time.py).
#
#   taskset -c 2,3 bench/overload_ffmpeg.sh BUILD_DIR [SECONDS] [INTERVAL_MS]
# Everything (X server, animator, ffmpeg) runs on the cores taskset gives,
# as bench_tick's soak does. TAMROW_DESKTOP_SIZE sets the screen (1920x1080).
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [SECONDS] [INTERVAL_MS]}
seconds=${2:-60}
interval=${3:-50}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/overload-ffmpeg.XXXXXX")
source "$here/../scripts/desktop.sh"
desktop_start >/dev/null
animator_pid=
cleanup() {
  [ -n "$animator_pid" ] && kill "$animator_pid" 2>/dev/null && wait "$animator_pid" 2>/dev/null
  desktop_stop
  rm -rf "$out"
}
trap cleanup EXIT
"$build/bench/bench_tick" --animate --full-change --detailed --shown "$out/shown" >/dev/null 2>&1 &
animator_pid=$!
sleep 2
size=${TAMROW_DESKTOP_SIZE:-1920x1080}
rate=$(python3 -c "print(1000/$interval)")
start=$(date +%s.%N)
grab_start_ms=$(python3 -c 'import time; print(time.monotonic() * 1000)')
/usr/bin/time -f '%M' -o "$out/rss" ffmpeg -loglevel error -nostdin -f x11grab -framerate "$rate" -video_size "$size" \
  -t "$seconds" -i "$DISPLAY" \
  -filter_complex '[0:v]split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=diff_mode=rectangle' \
  -y "$out/ffmpeg.gif"
end=$(date +%s.%N)
python3 - "$out/ffmpeg.gif" "$start" "$end" "$seconds" "$(cat "$out/rss")" <<'PY'
import os, sys
path, start, end, seconds, rss_kib = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
b = open(path, 'rb').read()
def table(flags): return 3 * (2 << (flags & 7)) if flags & 0x80 else 0
def skip(i):
    while b[i] != 0: i += 1 + b[i]
    return i + 1
i, delays = 13 + table(b[10]), []
while i < len(b) and b[i] != 0x3B:
    if b[i] == 0x21:
        if b[i + 1] == 0xF9: delays.append(b[i + 4] | b[i + 5] << 8)
        i = skip(i + 2)
    elif b[i] == 0x2C: i = skip(i + 10 + table(b[i + 9]) + 1)
    else: break
print(f"ffmpeg one graph: {len(delays)} frames kept, longest picture {max(delays) / 100:.2f} s, "
      f"plays {sum(delays) / 100:.2f} s, {os.path.getsize(path)} bytes, peak resident {rss_kib / 1024:.0f} MiB, "
      f"grab end to file {end - start - seconds:.1f} s")
PY
/usr/bin/python3 "$here/psnr_over_time.py" "$out/ffmpeg.gif" "$out/shown" "$grab_start_ms"
