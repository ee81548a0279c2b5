# Drives the running program as a user does, with xdotool, and reads what it
# shows through the accessibility bus, window geometry and screenshots.
# Called by e2e_record_preview_save.sh: argv[1] is the work folder (the
# program runs from its bin/).
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib
from PIL import Image, ImageChops
from Xlib import X, Xatom, display as xdisplay
from Xlib.error import XError

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_driver import DEADLINE_S, Failure, key, run, step, wait_for  # noqa: E402

WORK = sys.argv[1]
TEMP_FOLDER = os.path.join(WORK, "bin", "kovripTemp")
SAVED_STEM = os.path.join(WORK, "out", "clip")


# --- windows -----------------------------------------------------------------

_X = xdisplay.Display()
_NET_WM_NAME = _X.intern_atom("_NET_WM_NAME")
_UTF8_STRING = _X.intern_atom("UTF8_STRING")


def _window_name(win):
    # _NET_WM_NAME is UTF-8 whatever the locale; WM_NAME's encoding depends
    # on the locale of the program that set it.
    prop = win.get_full_property(_NET_WM_NAME, _UTF8_STRING)
    if prop is None:
        return None
    value = prop.value
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def check_legacy_name(win, expected):
    # WM_NAME is set through the program's locale: in one that is not UTF-8
    # the UTF-8 bytes of a Chinese title arrive labelled as Latin-1 (STRING).
    prop = _X.create_resource_object("window", win).get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
    if prop is None:
        return
    if prop.property_type == Xatom.STRING:
        try:
            expected.encode("latin-1")
        except UnicodeEncodeError:
            raise Failure("WM_NAME of %r is labelled Latin-1: %r" % (expected, prop.value))


def visible_windows(name_regex):
    """Viewable windows whose _NET_WM_NAME matches, in stacking order."""
    pattern = re.compile(name_regex)
    found = []
    pending = [_X.screen().root]
    while pending:
        parent = pending.pop(0)
        try:
            children = parent.query_tree().children
        except XError:
            continue
        for child in children:
            try:
                name = _window_name(child)
                viewable = child.get_attributes().map_state == X.IsViewable
            except XError:
                continue  # gone while we looked
            if viewable and name is not None and pattern.search(name):
                found.append(child.id)
            pending.append(child)
    return found


def window(name_regex, timeout_s=DEADLINE_S):
    return wait_for("window " + name_regex, lambda: (visible_windows(name_regex) or [None])[0], timeout_s)


def window_info(win):
    return run("xwininfo", "-id", str(win))


def is_viewable(win):
    return "IsViewable" in window_info(win)


def client_origin(win):
    info = window_info(win)
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    return x, y


def click_at(x, y, button=1):
    run("xdotool", "mousemove", str(x), str(y), "click", str(button))


def tray_icon_centre():
    # The icon is the program's window embedded in the tray host's panel.
    tree = run("xwininfo", "-root", "-tree")
    panel = re.search(r'"panel": \("panel" "trayer"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', tree)
    if not panel:
        raise Failure("no tray host panel")
    pw, ph, px, py = (int(v) for v in panel.groups())
    for m in re.finditer(r'"tamrow": \("tamrow" "tamrow"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', tree):
        w, h, x, y = (int(v) for v in m.groups())
        if px <= x < px + pw and py <= y < py + ph:
            return x + w // 2, y + h // 2
    raise Failure("no tray icon in the tray host")


# --- accessibility -----------------------------------------------------------

def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tamrow":
            return app
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def main_frame():
    app = application()
    if app is None:
        return None
    for top in app:
        if top is not None and top.name == "Tamrow":
            return top
    return None


def status_part(n):
    frame = main_frame()
    if frame is None:
        return None
    for node in descendants(frame):
        # The status bar's parts are named part0..part5 and carry their
        # text as the description.
        if node.name == "part%d" % n:
            return node.description
    return None


def status_text():
    return status_part(5)


def frames_counted():
    text = status_part(1)
    return int(text) if text and text.isdigit() else None


def wait_status(expected, timeout_s=DEADLINE_S):
    wait_for('status "%s"' % expected, lambda: status_text() == expected, timeout_s)


def button_enabled(caption):
    frame = main_frame()
    if frame is None:
        return False
    for node in descendants(frame):
        if node.getRoleName() == "push button" and node.name == caption:
            return node.getState().contains(pyatspi.STATE_ENABLED)
    return False


def top_level_texts(title):
    app = application()
    for top in app or []:
        if top is not None and top.name == title:
            return [n.name for n in descendants(top)]
    return []


def typed_texts(title):
    """The contents of the editable texts of the top-level window `title`;
    empty while the dialog's widgets still come and go on the bus."""
    found = []
    try:
        for top in application() or []:
            if top is None or top.name != title:
                continue
            for node in descendants(top):
                if node.getRoleName() == "text":
                    text = node.queryText()
                    found.append(text.getText(0, text.characterCount))
    except (GLib.GError, NotImplementedError):
        return []
    return found


def keyboard_free():
    """True when no client holds the keyboard grab (a closing popup menu
    keeps it for a moment, and keys sent meanwhile go to the menu)."""
    root = _X.screen().root
    status = root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
    if status == X.GrabSuccess:
        _X.ungrab_keyboard(X.CurrentTime)
        _X.sync()
        return True
    return False


def tray_menu_items():
    # Popup menus are not children of the application on the bus; their items
    # are seen as they take the focus, so walk them with the arrow key: one
    # Down for each new item that took the focus, until the focus comes back
    # to an item already seen (the menu wrapped) or nothing moves any more.
    seen = []
    state = {"last_move": time.monotonic(), "opened": time.monotonic(), "wrapped": False,
             "deadline": time.monotonic() + 2 * DEADLINE_S}

    def on_focus(event):
        if event.detail1 == 1 and event.source.getRoleName() == "menu item":
            name = event.source.name
            if name in seen:
                state["wrapped"] = True
            else:
                seen.append(name)
                key("Down")
            state["last_move"] = time.monotonic()

    def click_icon():
        x, y = tray_icon_centre()
        click_at(x, y, 3)
        state["opened"] = time.monotonic()

    def open_menu():
        click_icon()
        GLib.timeout_add(50, poll)
        return False

    def poll():
        now = time.monotonic()
        if state["wrapped"] or now > state["deadline"]:
            key("Escape")
            pyatspi.Registry.stop()
            return False
        # On a loaded desktop the click may come before the icon takes
        # clicks: with no item focused after a third of the deadline, close
        # whatever opened and click again.
        if not seen and now - state["opened"] > DEADLINE_S / 3:
            key("Escape")
            click_icon()
            return True
        # Until the menu is up and its first item has the focus, Down again.
        if not seen and now - state["last_move"] > 0.2:
            key("Down")
            state["last_move"] = now
        return True

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(10, open_menu)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    wait_for("the tray menu's keyboard grab released", keyboard_free)
    return seen


# --- screenshots -------------------------------------------------------------

def screenshot(x, y, w, h):
    path = os.path.join(WORK, "shot.png")
    run("import", "-window", "root", path)
    with Image.open(path) as shot:
        return shot.convert("RGB").crop((x, y, x + w, y + h))


def main():
    step("start")
    main_win = window("^Tamrow$")
    wait_for("the program on the accessibility bus", main_frame)
    wait_status("就绪!")

    step("full-screen mode")
    ox, oy = client_origin(main_win)
    click_at(ox + 44, oy + 28)  # 单选框_全屏模式 at 24,16 (80 x 24)
    wait_for("the Start button enabled", lambda: button_enabled("开始(F1)"))

    step("F1 starts a recording and hides the window")
    key("F1")
    wait_for("the main window hidden", lambda: not is_viewable(main_win))

    step("the tray menu during the recording")
    items = tray_menu_items()
    if items != ["停止", "暂停", "高级", "关于"]:
        raise Failure("tray menu offers %r" % items)

    step("Alt+A shows the About box while the window is hidden")
    key("alt+a")
    about = window("^关于$")
    check_legacy_name(about, "关于")
    if is_viewable(main_win):
        raise Failure("the main window is shown with the About box")
    texts = wait_for("the About text", lambda: [t for t in top_level_texts("关于") if "varnokel" in t])
    if "2014.11.24" not in texts[0]:
        raise Failure("About text %r" % texts[0])
    key("Return")
    wait_for("the About box closed", lambda: about not in visible_windows("^关于$"))

    step("pointer moves make frames")
    for x, y in [(300, 300), (900, 500), (1500, 250), (700, 800), (1100, 600)]:
        before = wait_for("the frame count", lambda: frames_counted() is not None)
        before = frames_counted()
        run("xdotool", "mousemove", str(x), str(y))
        wait_for("a frame for the move to %d,%d" % (x, y), lambda: (frames_counted() or 0) > before)

    step("F2 stops")
    key("F2")
    wait_for("the main window back", lambda: is_viewable(main_win))
    wait_status("录制完成!")

    step("F3 previews and the animation plays")
    key("F3")
    preview = window("^预览动画$", 2 * DEADLINE_S)
    wait_status("正在预览...")
    if not os.path.isfile(os.path.join(TEMP_FOLDER, "kovrip.gif")):
        raise Failure("no temporary file while previewing")
    px, py = client_origin(preview)
    distinct = []

    def two_pictures_seen():
        shot = screenshot(px + 8, py + 8, 600, 344)  # 图片框1
        if all(ImageChops.difference(shot, d).getbbox() for d in distinct):
            distinct.append(shot)
        return len(distinct) >= 2

    wait_for("the preview to play (two different pictures)", two_pictures_seen)

    step("its close button ends the preview and removes the temporary folder")
    click_at(px + 576, py + 440)  # 按钮1 at 544,428 (64 x 24)
    wait_for("the preview closed", lambda: preview not in visible_windows("^预览动画$"))
    wait_status("预览已结束!")
    if os.path.exists(TEMP_FOLDER):
        raise Failure("the temporary folder is still there")

    step("F4 through the save dialog, a name typed without extension")
    others = set(visible_windows("."))
    key("F4")
    dialog = wait_for("the save dialog",
                      lambda: [w for w in visible_windows(".") if w not in others and w != main_win])[0]
    wait_for("the save dialog to have the focus",
             lambda: run("xdotool", "getwindowfocus", "-f").strip() == str(dialog))
    run("xdotool", "type", "--delay", "30", SAVED_STEM)
    title = _window_name(_X.create_resource_object("window", dialog))
    wait_for("the typed name in the save dialog", lambda: SAVED_STEM in typed_texts(title))
    key("Return")
    wait_status("保存成功!", 2 * DEADLINE_S)
    wait_for("the save dialog closed", lambda: dialog not in visible_windows("."))
    saved = SAVED_STEM + ".gif"
    if not os.path.isfile(saved):
        raise Failure("no file " + saved + "; out holds " + repr(os.listdir(os.path.dirname(saved))))

    step("the saved file decodes")
    with Image.open(saved) as gif:
        if gif.format != "GIF" or gif.size != (1920, 1080):
            raise Failure("saved %s %r" % (gif.format, gif.size))
        if gif.info.get("loop") != 0:
            raise Failure("the animation does not repeat endlessly: %r" % gif.info.get("loop"))
        frames = 0
        try:
            while True:
                gif.seek(frames)
                gif.convert("RGB")
                frames += 1
        except EOFError:
            pass
        if frames < 2:
            raise Failure("%d frames" % frames)
    with open(saved, "rb") as f:
        if b"by varnokel" not in f.read():
            raise Failure("no comment in the file")
    print("   %d frames" % frames)

    step("closing the window ends the program")
    run("xdotool", "windowactivate", "--sync", str(main_win))
    key("alt+F4")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        sys.exit(1)
