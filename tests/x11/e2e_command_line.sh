#!/usr/bin/env bash
# The command line driving the real program: refusals with nothing running,
# bad options, then on a program started here a recording started, refused a
# second time, stopped and saved by --save into a GIF that giflib decodes;
# a save to a folder that does not exist refused with the reason and the
# recording kept; a rectangle recorded at its size; a command refused while
# a message box of the program is open; then --start starting the program
# itself. $1 is the program, TAMROW_GIF_PIXELS the giflib decoder
# (tests/windows/gif_pixels.cpp); DISPLAY is a private desktop with a window
# manager.
set -euo pipefail
source "$(dirname "$0")/../support/e2e_program.sh"
# gif_size FILE: "W H FRAMES" as giflib decodes it.
gif_size() {
  "$gif_pixels" "$1" 0 0 | awk '/^size/ {w=$2; h=$3} /^frames/ {f=$2} END {print w, h, f}'
}
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

# Nothing runs: only a start may start the program.
expect 1 "Tamrow 未在运行" --stop
expect 1 "Tamrow 未在运行" --save "$work/out/none.gif"
expect 1 "Tamrow 未在运行" --preview
[ ! -e "$work/out/none.gif" ] || fail "a save with nothing running wrote a file"

# Bad options: the usage on stderr, exit code 2, nothing sent.
expect 2 "未知选项 '--frobnicate'" --frobnicate
[[ "$err" == *"--start [full|X,Y,W,H]"* ]] || fail "an unknown option printed no usage"
expect 2 "区域 '0,0,0,10'" --start 0,0,0,10
expect 2 "--save 需要文件名" --save
expect 2 "一次只能给一个命令" --stop --preview

"$work/bin/tamrow" >"$work/program.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_until "the main window" has_main_window

expect 1 "超出屏幕" --start "$((screen_w - 5)),0,10,10"
expect 1 "没有正在进行的录制" --stop
expect 1 "无录制画面,未保存" --save "$work/out/empty.gif"
[ ! -e "$work/out/empty.gif" ] || fail "a save of nothing wrote a file"

# While a message box of the program waits for the user, a command is
# refused at once rather than left waiting behind it.
xdotool key alt+a
wait_until "the About box" has_window '^关于$'
expect 1 "请先关闭 Tamrow 打开的窗口" --start
xdotool windowactivate --sync "$(window '^关于$')" key Return
wait_until "the About box to close" has_no_window '^关于$'

expect 0 "" --start full
# The pointer moves, so that more than the first frame is taken.
for x in 100 300 500 700; do
  xdotool mousemove "$x" 200
  sleep 0.3
done
expect 1 "正在录制中" --start full
expect 0 "" --stop
expect 1 "没有正在进行的录制" --stop
expect 1 "上次录制信息未保存" --start

# A folder that does not exist: the reason, and the recording still saveable.
expect 1 "保存失败: $work/out/missing/F.gif" --save "$work/out/missing/F.gif"
# A relative name is taken from the command line's own folder.
cd "$work/out"
expect 0 "" --save F.gif
cd - >/dev/null
read -r w h frames < <(gif_size "$work/out/F.gif")
[ "$w $h" = "$screen_w $screen_h" ] || fail "the full-screen GIF is $w x $h, not $screen_w x $screen_h"
[ "$frames" -ge 1 ] || fail "the full-screen GIF has no frame"

# The preview is answered while it plays; meanwhile its window refuses a save.
expect 0 "" --preview
wait_until "the preview window" has_window '^预览动画$'
expect 1 "请先关闭 Tamrow 打开的窗口" --save "$work/out/during.gif"
# Closed as by its close box (the window manager's Alt+F4).
xdotool windowactivate --sync "$(window '^预览动画$')" key alt+F4
wait_until "the preview to close" has_no_window '^预览动画$'

# A rectangle, by toggling: the saved GIF has its size; the saved recording
# is no longer in the way of the next start. The first frame comes with the
# first tick: a stop before it leaves nothing to save, and the cycle is
# tried again, stopping later each time.
saved=
for try in $(seq 1 10); do
  expect 0 "" --toggle 10,20,300,200
  xdotool mousemove 50 50
  sleep "$((try * 6 / 10)).$((try * 6 % 10))"
  expect 0 "" --toggle
  run --save "$work/out/R.gif"
  if [ "$code" = 0 ]; then saved=1; break; fi
  [[ "$err" == *"无录制画面"* ]] || fail "--save of the rectangle exited $code ($err)"
done
[ -n "$saved" ] || fail "no recording of the rectangle took a frame"
read -r w h frames < <(gif_size "$work/out/R.gif")
[ "$w $h" = "300 200" ] || fail "the rectangle's GIF is $w x $h"
[ "$frames" -ge 1 ] || fail "the rectangle's GIF has no frame"

# Ended by SIGTERM the program closes cleanly, with code 0.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with code $status"

# With no program running, a start starts one and tells its process id.
expect 0 "" --start full
launched=$(grep -o '进程号 [0-9]*' <<<"$out" | grep -o '[0-9]*$' || true)
[ -n "$launched" ] || fail "--start without a program printed '$out'"
pids+=("$launched")
kill -0 "$launched" 2>/dev/null || fail "the started program is not running"
expect 1 "正在录制中" --start
expect 0 "" --stop
echo PASS
