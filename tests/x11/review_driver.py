# Called by e2e_review.sh: argv[1] is the work folder (the program runs from
# its bin/). Records through the control channel, trims in the review window
# with its keys, saves through the save dialog and decodes with giflib.
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_driver import DEADLINE_S, Failure, key, run, step, wait_for  # noqa: E402
from e2e_driver import (_X, _window_name, click_at, client_origin, main_frame, top_level_texts,  # noqa: E402
                        typed_texts, visible_windows, wait_status, window)

WORK = sys.argv[1]
PROGRAM = os.path.join(WORK, "bin", "tamrow")
GIF_PIXELS = os.environ["TAMROW_GIF_PIXELS"]
TITLE = "预览动画"


def tamrow(*args):
    done = subprocess.run((PROGRAM,) + args, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise Failure("tamrow %s exited %d: %s" % (" ".join(args), done.returncode, done.stderr))


def delays(path):
    """Each frame's delay in hundredths, as giflib decodes the file."""
    done = subprocess.run((GIF_PIXELS, path, "--delays"), capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure("giflib rejects %s: %s" % (path, done.stderr))
    return [int(line.split()[1]) for line in done.stdout.splitlines() if line.startswith("each ")]


def estimate_shown():
    return [t for t in top_level_texts(TITLE) if t and t.startswith("预计大小:")]


def main():
    step("start")
    main_win = window("^Tamrow$")
    wait_for("the program on the accessibility bus", main_frame)

    step("a recording of a moving pointer, through the control channel")
    tamrow("--start", "full")
    for i in range(1, 21):
        run("xdotool", "mousemove", str(60 + i * 40), str(100 + i * 20))
        run("sleep", "0.2")
    tamrow("--stop")
    whole = os.path.join(WORK, "out", "whole.gif")
    tamrow("--save", whole)
    recorded = delays(whole)
    if len(recorded) < 5:
        raise Failure("the recording has only %d frames" % len(recorded))

    step("F3 opens the review; its time line is read")
    run("xdotool", "windowactivate", "--sync", str(main_win))
    key("F3")
    review = window("^" + TITLE + "$", 2 * DEADLINE_S)
    wait_for("the estimated size", estimate_shown, 2 * DEADLINE_S)

    step("trimmed by keys: '[' at the third frame, ']' at the last but one")
    run("xdotool", "windowactivate", "--sync", str(review))
    key("Home", "Right", "Right", "bracketleft")
    key("End", "Left", "bracketright")
    # The keys reach the review before the click on 保存 below does.
    kept = recorded[2:-1]

    step("保存 through the save dialog")
    px, py = client_origin(review)
    others = set(visible_windows("."))
    click_at(px + 504, py + 440)  # 按钮_保存 at 476,428 (56 x 24)
    dialog = wait_for("the save dialog",
                      lambda: [w for w in visible_windows(".") if w not in others and w not in (main_win, review)])[0]
    wait_for("the save dialog to have the focus",
             lambda: run("xdotool", "getwindowfocus", "-f").strip() == str(dialog))
    stem = os.path.join(WORK, "out", "trimmed")
    run("xdotool", "type", "--delay", "30", stem)
    title = _window_name(_X.create_resource_object("window", dialog))
    wait_for("the typed name in the save dialog", lambda: stem in typed_texts(title))
    key("Return")
    wait_status("保存成功!", 4 * DEADLINE_S)
    saved = stem + ".gif"
    if not os.path.isfile(saved):
        raise Failure("no file " + saved)

    step("the file lasts the trimmed time")
    got = delays(saved)
    if sum(got) != sum(kept):
        raise Failure("the trimmed file lasts %d cs (%d frames), not %d cs of %r"
                      % (sum(got), len(got), sum(kept), recorded))
    print("   %d of %d frames, %d of %d cs" % (len(got), len(recorded), sum(got), sum(recorded)))

    step("the review closes; the recording itself is whole")
    click_at(px + 576, py + 440)  # 按钮1 at 544,428 (64 x 24)
    wait_for("the review closed", lambda: review not in visible_windows("^" + TITLE + "$"))
    again = os.path.join(WORK, "out", "again.gif")
    tamrow("--save", again)
    with open(whole, "rb") as a, open(again, "rb") as b:
        if a.read() != b.read():
            raise Failure("the recording changed: a plain save after the review differs")

    step("closing the window ends the program")
    run("xdotool", "windowactivate", "--sync", str(main_win))
    key("alt+F4")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        sys.exit(1)
