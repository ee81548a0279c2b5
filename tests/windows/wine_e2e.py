# Drives the real tamrow.exe under Wine as a user does, with xdotool, and
# checks what it shows through window geometry and screenshots (Wine puts
# nothing on the accessibility bus): the main window with its Chinese texts,
# the tray icon docked in the tray host, a full-screen recording started with
# F1 and stopped with F2, F4 saving it through the save dialog as a GIF that
# giflib decodes with the screen's pixels, a recording started, stopped and
# saved by the command line (tamrow.exe --start, --stop, --save), and the
# config.ini the settings window writes, read alike by the Win32 profile API
# and equal byte for byte to the Linux program's.
# argv: work folder (the program runs from its Tamrow/), screenshot path.
# Environment: TAMROW_WINE_RUN (scripts/wine-run.sh), TAMROW_WINDOWS_LIBS_DIR
# (the Windows Qt), TAMROW_PROFILE_DUMP and TAMROW_GIF_PIXELS (the Windows
# checkers), TAMROW_LINUX_PROGRAM.
# Under Wine a hot key reaches the program only while a Wine window has the
# focus: the keys go to the main window, or to a Wine helper window while
# the main window is hidden.
import math
import os
import re
import subprocess
import sys
import time

from PIL import Image, ImageDraw, ImageFont
from Xlib import X, display as xdisplay
from Xlib.error import XError

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_driver import DEADLINE_S, Failure, key, run, step, wait_for  # noqa: E402

WORK = sys.argv[1]
SHOT = sys.argv[2]
SAVED_STEM = os.path.join(WORK, "out", "clip")
# A patch of one colour that no other window on the desktop has, shown
# during the recording: the saved frames must show it where it is.
PATCH = (1500, 600, 240, 160)
PATCH_RGB = (0x12, 0xC4, 0x56)


_X = xdisplay.Display()


def windows_named(regex):
    out = run("xdotool", "search", "--onlyvisible", "--name", regex)
    return [int(w) for w in out.split()]


def program_windows(cls="^tamrow\\.exe$"):
    # Wine names each X window's class after the program; dialogs may have
    # no title. The Linux program's class is "tamrow".
    out = run("xdotool", "search", "--onlyvisible", "--class", cls)
    return [int(w) for w in out.split() if (geometry(int(w)) or {}).get("w", 0) > 100]


def geometry(win):
    info = run("xwininfo", "-id", str(win))
    values = {}
    for name, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("w", "Width"),
                        ("h", "Height")):
        m = re.search(label + r":\s+(-?\d+)", info)
        if not m:
            return None
        values[name] = int(m.group(1))
    values["viewable"] = "IsViewable" in info
    return values


def is_viewable(win):
    g = geometry(win)
    return bool(g and g["viewable"])


def focus(win):
    run("xdotool", "windowactivate", "--sync", str(win))
    wait_for("the focus on window %d" % win, lambda: run("xdotool", "getwindowfocus").strip() == str(win))


def screenshot():
    path = os.path.join(WORK, "screen.png")
    run("import", "-window", "root", path)
    with Image.open(path) as shot:
        return shot.convert("RGB")


def best_match(area, text, font_path, size):
    """The best normalised cross-correlation of `text` drawn in the font at
    `size` pixels with any place of the screenshot `area` (1 = the same)."""
    font = ImageFont.truetype(font_path, size)
    ref = Image.new("L", (area.width + 40, area.height + 40), 255)
    ImageDraw.Draw(ref).text((2, 2), text, font=font, fill=0)
    ref = ref.crop(Image.eval(ref, lambda v: 255 - v).getbbox())
    if ref.width > area.width or ref.height > area.height:
        return -1.0
    f = [255 - v for v in ref.getdata()]
    mean_f = sum(f) / len(f)
    f = [v - mean_f for v in f]
    norm_f = math.sqrt(sum(v * v for v in f))
    grey = area.convert("L")
    rows = [[255 - grey.getpixel((x, y)) for x in range(grey.width)] for y in range(grey.height)]
    best = -1.0
    for dy in range(grey.height - ref.height + 1):
        for dx in range(grey.width - ref.width + 1):
            w = [v for row in rows[dy:dy + ref.height] for v in row[dx:dx + ref.width]]
            mean_w = sum(w) / len(w)
            norm_w = math.sqrt(sum((v - mean_w) ** 2 for v in w))
            if norm_w:
                best = max(best, sum(a * (b - mean_w) for a, b in zip(f, w)) / (norm_f * norm_w))
    return best


def colour_patch_window():
    win = _X.screen().root.create_window(PATCH[0], PATCH[1], PATCH[2], PATCH[3], 0, _X.screen().root_depth,
                                         override_redirect=True,
                                         background_pixel=(PATCH_RGB[0] << 16) | (PATCH_RGB[1] << 8) | PATCH_RGB[2])
    win.map()
    _X.sync()
    return win


def close_to(pixel, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, expected))


def tray_icon():
    # Wine's explorer.exe holds the tray icons of the Wine programs: each is a
    # window of its own that it embeds in the tray host's panel. None is
    # there before Tamrow starts.
    tree = run("xwininfo", "-root", "-tree")
    panel = re.search(r'"panel": \("panel" "trayer"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', tree)
    if not panel:
        return None
    pw, ph, px, py = (int(v) for v in panel.groups())
    for m in re.finditer(r'^\s+(0x[0-9a-f]+) (?:"[^"]*"|\(has no name\)): \("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+)'
                         r'\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', tree, re.M):
        wid, res_name, res_class, w, h, x, y = m.groups()
        w, h, x, y = int(w), int(h), int(x), int(y)
        if res_class == "explorer.exe" and px <= x < px + pw and py <= y < py + ph and w > 1:
            return wid
    return None


def profile_entries(text):
    """(section, key, value) of an .ini text as the profile API takes it:
    blanks around keys and values dropped, one pair of quotes around a
    value removed."""
    entries = []
    section = None
    for line in text.replace("\r\n", "\n").split("\n"):
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
            entries.append((section, None, None))
        elif "=" in line and section is not None:
            k, v = line.split("=", 1)
            v = v.strip()
            if len(v) >= 2 and v[0] == v[-1] and v[0] in "\"'":
                v = v[1:-1]
            entries.append((section, k.strip(), v))
    return entries


def save_settings(main_win, config, cls="^tamrow\\.exe$"):
    """Opens the settings window with F5, saves with its 确定, closes the
    message and the window; gives the bytes of the config.ini written."""
    if os.path.exists(config):
        os.remove(config)
    focus(main_win)
    before = set(program_windows(cls))
    key("F5")
    settings = wait_for("the settings window", lambda: [w for w in program_windows(cls) if w not in before])[0]
    sg = wait_for("the settings window's geometry", lambda: geometry(settings))
    focus(settings)
    run("xdotool", "mousemove", str(sg["x"] + 260), str(sg["y"] + 156), "click", "1")  # 按钮_确定 at 232,144
    wait_for("config.ini written", lambda: os.path.isfile(config) and os.path.getsize(config) > 0)
    # "已保存选项!" in a message box of its own: its 确定 has the focus.
    box = wait_for("the saved message",
                   lambda: [w for w in program_windows(cls) if w not in before | {settings}])[0]
    focus(box)
    key("Return")
    wait_for("the saved message closed", lambda: not is_viewable(box))
    focus(settings)
    run("xdotool", "mousemove", str(sg["x"] + 260), str(sg["y"] + 180), "click", "1")  # 按钮_取消 (关闭)
    wait_for("the settings window closed", lambda: not is_viewable(settings))
    with open(config, "rb") as f:
        return f.read()


def command_line(arguments):
    """tamrow.exe ARGUMENTS, a command line for the running program."""
    program = os.path.join(WORK, "Tamrow", "tamrow.exe")
    # Its messages come in the ANSI code page: GBK (936) under a Chinese locale.
    env = dict(os.environ, TAMROW_WINE_LOCALE="zh_CN.UTF-8")
    done = subprocess.run([os.environ["TAMROW_WINE_RUN"], program] + arguments, check=False,
                          capture_output=True, env=env, timeout=240)
    return subprocess.CompletedProcess(done.args, done.returncode, done.stdout.decode("gbk", "replace"),
                                       done.stderr.decode("gbk", "replace"))


def start_linux_program():
    # From a folder of its own, where it keeps its config.ini as the Windows
    # program does beside itself.
    folder = os.path.join(WORK, "linux")
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, "tamrow")
    subprocess.run(["cp", os.environ["TAMROW_LINUX_PROGRAM"], program], check=True)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    log = open(os.path.join(WORK, "linux.log"), "wb")
    return subprocess.Popen([program], stdout=log, stderr=log, env=env)


def main():
    step("the main window")
    main_win = wait_for("the main window", lambda: (windows_named("^Tamrow$") or [None])[0], 2 * DEADLINE_S)
    g = wait_for("the main window's geometry", lambda: geometry(main_win))
    box = (g["x"], g["y"], g["x"] + g["w"], g["y"] + g["h"])

    # Painted once its status text shows: its part of the status bar gets ink.
    def painted():
        shot = screenshot()
        return shot if len(set(shot.crop(box).getdata())) > 8 else None

    shot = wait_for("the main window painted", painted)
    shot.crop(box).save(SHOT)

    step("its Chinese captions, matched against the same texts drawn with the shipped font")
    # Areas of the window, in its own pixels, around texts of the main
    # window: the group title, two radio buttons' captions and the ready
    # status. A wrong or missing glyph (a box, another face) matches far less.
    font = os.path.join(WORK, "Tamrow", "fonts", "wqy-microhei.ttc")
    captions = {"录制选项": (0, 0, 70, 16), "全屏模式": (30, 8, 120, 40), "窗口模式": (30, 38, 120, 66),
                "就绪!": (240, 262, 300, 284)}
    for text, (x0, y0, x1, y1) in captions.items():
        area = shot.crop((g["x"] + x0, g["y"] + y0, g["x"] + x1, g["y"] + y1))
        match = max(best_match(area, text, font, size) for size in (11, 12))
        if match < 0.85:
            raise Failure("%s is not drawn where it stands (match %.2f)" % (text, match))

    step("the tray icon in the tray host")
    wait_for("the tray icon docked in trayer", tray_icon)

    step("full-screen mode, F1 with the main window focused")
    patch = colour_patch_window()
    focus(main_win)
    run("xdotool", "mousemove", str(g["x"] + 44), str(g["y"] + 28), "click", "1")
    key("F1")
    started = time.monotonic()
    wait_for("the main window hidden by the recording", lambda: not is_viewable(main_win))

    step("frames while the pointer moves, then F2 with a Wine window focused")
    helper = subprocess.Popen([os.environ["TAMROW_WINE_RUN"], "notepad.exe"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        note = wait_for("a Wine helper window", lambda: (windows_named("Notepad|记事本") or [None])[0], 60)
        for x, y in [(300, 300), (900, 500), (1200, 250)]:
            run("xdotool", "mousemove", str(x), str(y))
        # The hidden window shows no frame count: the first frame is taken
        # one frame interval (500 ms) after F1; two have passed before F2.
        wait_for("two frame intervals since F1", lambda: time.monotonic() - started > 1.0)
        focus(note)
        key("F2")
        wait_for("the main window back after F2", lambda: is_viewable(main_win), 60)
    finally:
        helper.kill()
    patch.destroy()
    _X.sync()

    step("F4 saves through the save dialog")
    focus(main_win)
    before = set(program_windows())
    key("F4")
    dialog = wait_for("the save dialog", lambda: [w for w in program_windows() if w not in before])[0]
    focus(dialog)
    # The name box holds the proposed name. Wine's dialog leaves it
    # unselected with the caret at its start (Windows selects it): the path
    # typed replaces it once selected, as a user would.
    key("Home", "shift+End")
    run("xdotool", "type", "--delay", "20", "Z:" + SAVED_STEM.replace("/", "\\"))
    key("Return")
    saved = SAVED_STEM + ".gif"
    try:
        wait_for("the saved file " + saved, lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0, 60)
    except Failure:
        # Where a file went instead (a name the dialog made of what was typed).
        found = subprocess.run(["find", WORK, "-name", "*.gif"], check=False, capture_output=True, text=True).stdout
        print("GIF files in the test's folder:\n" + (found or "(none)"), flush=True)
        raise
    wait_for("the save dialog closed", lambda: not is_viewable(dialog))

    step("giflib decodes the saved file, and its frames show the screen")
    cx, cy = PATCH[0] + PATCH[2] // 2, PATCH[1] + PATCH[3] // 2
    decoded = subprocess.run([os.environ["TAMROW_WINE_RUN"], "--libs", os.environ["TAMROW_WINDOWS_LIBS_DIR"],
                              os.environ["TAMROW_GIF_PIXELS"], "Z:" + saved.replace("/", "\\"), str(cx), str(cy)],
                             check=False, capture_output=True, text=True)
    if decoded.returncode != 0:
        raise Failure("giflib does not decode %s: %s" % (saved, decoded.stderr[-300:]))
    lines = decoded.stdout.split()
    # "size W H frames N loop L" then a colour per frame.
    if lines[:3] != ["size", "1920", "1080"] or lines[3] != "frames" or lines[6:7] != ["0"]:
        raise Failure("decoded %r" % decoded.stdout[:200])
    colours = lines[7:]
    if len(colours) != int(lines[4]) or not colours:
        raise Failure("no frames decoded: %r" % decoded.stdout[:200])
    first = tuple(int(colours[0][k:k + 2], 16) for k in (0, 2, 4)) if colours[0] != "none" else None
    if first is None or not close_to(first, PATCH_RGB):
        raise Failure("the first frame shows %r where the screen showed %r" % (colours[0], PATCH_RGB))
    print("   saved", saved, os.path.getsize(saved), "bytes,", len(colours), "frames")

    step("the command line drives the running program: start, a second start refused, stop, save")
    cli_saved = os.path.join(WORK, "out", "cli.gif")
    started = None
    for arguments, code, said in ((["--start", "full"], 0, ""), (["--start"], 1, "正在录制中"),
                                  (["--stop"], 0, ""), (["--stop"], 1, "没有正在进行的录制"),
                                  (["--save", "Z:" + cli_saved.replace("/", "\\")], 0, "")):
        if arguments == ["--stop"] and code == 0:
            # The first frame comes with the first tick, one interval (500 ms) in.
            wait_for("two frame intervals since --start", lambda: time.monotonic() - started > 1.0)
        done = command_line(arguments)
        started = started or time.monotonic()
        if done.returncode != code or said not in done.stderr:
            raise Failure("tamrow.exe %s exited %d with %r" % (" ".join(arguments), done.returncode, done.stderr))
    wait_for("the main window back after --stop", lambda: is_viewable(main_win), 60)
    decoded = subprocess.run([os.environ["TAMROW_WINE_RUN"], "--libs", os.environ["TAMROW_WINDOWS_LIBS_DIR"],
                              os.environ["TAMROW_GIF_PIXELS"], "Z:" + cli_saved.replace("/", "\\"), "0", "0"],
                             check=False, capture_output=True, text=True)
    lines = decoded.stdout.split()
    if decoded.returncode != 0 or lines[:3] != ["size", "1920", "1080"] or int(lines[4]) < 1:
        raise Failure("giflib decodes %s as %r %r" % (cli_saved, decoded.stdout[:200], decoded.stderr[-300:]))
    print("   saved by --save:", lines[4], "frames")

    step("the settings window's 确定 writes config.ini, which the Win32 profile API reads alike")
    config = os.path.join(WORK, "Tamrow", "config.ini")
    written = save_settings(main_win, config)
    # GBK (936) as the reader's ANSI code page, as on a Chinese Windows.
    env = dict(os.environ, TAMROW_WINE_LOCALE="zh_CN.UTF-8")
    dump = subprocess.run([os.environ["TAMROW_WINE_RUN"], os.environ["TAMROW_PROFILE_DUMP"], config],
                          check=False, capture_output=True, env=env)
    if dump.returncode != 0:
        raise Failure("the profile reader failed (%d): %r %r" % (dump.returncode, dump.stdout[-300:],
                                                                 dump.stderr[-300:]))
    expected = profile_entries(written.decode("gbk"))
    read = profile_entries(dump.stdout.decode("utf-8"))
    if not expected or read != expected:
        raise Failure("the Win32 profile API reads %r from a file holding %r" % (read, expected))
    print("   config.ini: %d entries read alike" % len(expected))

    step("the Linux program writes the same bytes for the same settings")
    linux = start_linux_program()
    try:
        linux_main = wait_for("the Linux main window",
                              lambda: [w for w in program_windows("^tamrow$") if w in windows_named("^Tamrow$")],
                              60)[0]
        linux_written = save_settings(linux_main, os.path.join(WORK, "linux", "config.ini"), "^tamrow$")
    finally:
        linux.terminate()
        linux.wait(30)
    if linux_written != written:
        raise Failure("config.ini differs: Windows %r, Linux %r" % (written, linux_written))
    print("   config.ini: the same %d bytes" % len(written))

    step("closing the window ends the program")
    focus(main_win)
    key("alt+F4")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        # What the desktop showed then, beside the screenshot.
        failed = os.path.join(os.path.dirname(os.path.abspath(SHOT)), "wine-e2e-failure.png")
        screenshot().save(failed)
        print("   the screen then:", failed, file=sys.stderr)
        sys.exit(1)
