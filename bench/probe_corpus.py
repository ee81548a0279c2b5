#!/usr/bin/python3
# Seven more screen-like sequences, beside the shared corpus, for checking
# that a change to the encoder does not trade away what it does not
# measure: a window dragged over a photo wallpaper (drag), a video playing
# in a window (video), the pointer over text with a menu (pointer), a busy
# spinner (spinner), a web page with pictures scrolling (webscroll), a
# cross-fade of two photos (fade), code typed with a blinking caret
# (code) and a terminal scrolling a dense listing, one to four lines a
# frame (term). Deterministic; same layout as the shared corpus
# (SEQ/frames/NNNN.png, SEQ/delays.txt).
#
#   /usr/bin/python3 bench/probe_corpus.py OUT_DIR
import math, os, sys
import numpy as np
from PIL import Image, ImageDraw, ImageFont
out = sys.argv[1]
W, H = 1280, 720
font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 14)
def photo(w, h, seed):
    r = np.random.default_rng(seed)
    y, x = np.mgrid[0:h, 0:w]
    base = np.stack([128 + 80*np.sin(x/37.0 + seed), 110 + 70*np.cos(y/29.0), 90 + 60*np.sin((x+y)/53.0)], -1)
    base += r.normal(0, 9, base.shape)
    return Image.fromarray(np.clip(base, 0, 255).astype(np.uint8))
def desktop():
    im = Image.new('RGB', (W, H), (236, 236, 236))
    d = ImageDraw.Draw(im)
    d.rectangle([0, H-32, W, H], fill=(40, 44, 52))
    for i in range(30):
        d.text((20, 20 + i*20), "Line %02d: the quick brown fox jumps over the lazy dog 0123456789" % i, fill=(20, 20, 20), font=font)
    return im
def arrow(d, x, y):
    d.polygon([(x, y), (x, y+18), (x+5, y+14), (x+9, y+22), (x+12, y+20), (x+8, y+13), (x+14, y+13)], fill=(0, 0, 0), outline=(255, 255, 255))
def save(name, frames, delays):
    p = os.path.join(out, name, 'frames'); os.makedirs(p, exist_ok=True)
    for i, f in enumerate(frames): f.save(os.path.join(p, '%04d.png' % i))
    open(os.path.join(out, name, 'delays.txt'), 'w').write(''.join('%d\n' % d for d in delays))
# 1. a window dragged over a photo wallpaper
wall = photo(W, H, 3)
win = Image.new('RGB', (360, 240), (250, 250, 250)); dw = ImageDraw.Draw(win)
dw.rectangle([0, 0, 360, 24], fill=(60, 90, 160))
for i in range(10): dw.text((10, 34 + i*18), "Settings row %d  [x] option" % i, fill=(10, 10, 10), font=font)
frames = []
for i in range(40):
    im = wall.copy(); im.paste(win, (100 + 18*i, 80 + 7*i)); arrow(ImageDraw.Draw(im), 100 + 18*i + 150, 80 + 7*i + 10); frames.append(im)
save('drag', frames, [5]*40)
# 2. a video playing in a window of a static UI
frames = []
ui = desktop()
for i in range(40):
    im = ui.copy(); im.paste(photo(320, 240, 100 + i), (600, 200)); frames.append(im)
save('video', frames, [4]*40)
# 3. the pointer moving over text, then a menu opening and closing
frames = []
for i in range(50):
    im = desktop(); d = ImageDraw.Draw(im)
    if 20 <= i < 35:
        d.rectangle([400, 120, 600, 320], fill=(255, 255, 255), outline=(120, 120, 120))
        for k in range(8): d.text((410, 130 + k*22), "Menu item %d" % k, fill=(0, 0, 0), font=font)
        d.rectangle([402, 130 + (i % 8)*22 - 2, 598, 130 + (i % 8)*22 + 18], outline=(50, 100, 200))
    arrow(d, 200 + 9*i, 100 + 5*i); frames.append(im)
save('pointer', frames, [10]*50)

def photo2(w, h, seed):
    r = np.random.default_rng(seed)
    y, x = np.mgrid[0:h, 0:w]
    base = np.stack([128 + 80*np.sin(x/37.0 + seed), 110 + 70*np.cos(y/29.0 + seed), 90 + 60*np.sin((x+y)/53.0)], -1)
    base += r.normal(0, 9, base.shape)
    return Image.fromarray(np.clip(base, 0, 255).astype(np.uint8))
mono = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf', 14)
ui = Image.new('RGB', (W, H), (245, 245, 245)); d = ImageDraw.Draw(ui)
d.rectangle([0, 0, W, 40], fill=(50, 60, 80))
for i in range(25): d.text((30, 60 + i*24), "Row %d  some label text   value %d" % (i, i*37), fill=(30, 30, 30), font=mono)
# spinner
frames = []
for i in range(60):
    im = ui.copy(); dd = ImageDraw.Draw(im)
    for k in range(8):
        a = (k + i) * math.pi / 4
        c = 40 + 25 * k
        dd.ellipse([640 + 20*math.cos(a) - 4, 360 + 20*math.sin(a) - 4, 640 + 20*math.cos(a) + 4, 360 + 20*math.sin(a) + 4], fill=(c, c, 255))
    frames.append(im)
save('spinner', frames, [4]*60)
# web page scroll with images
page = Image.new('RGB', (W, 3000), (255, 255, 255)); dp = ImageDraw.Draw(page)
for b in range(10):
    y0 = b * 300
    for l in range(6): dp.text((60, y0 + 10 + l*20), "Paragraph %d line %d lorem ipsum dolor sit amet consectetur" % (b, l), fill=(20, 20, 20), font=mono)
    if b % 2 == 0: page.paste(photo2(400, 150, 50 + b), (700, y0 + 20))
frames = [page.crop((0, 40*i, W, 40*i + H)) for i in range(50)]
save('webscroll', frames, [5]*50)
# cross-fade
a, b = photo2(W, H, 1), photo2(W, H, 2)
frames = [Image.blend(a, b, i / 19.0) for i in range(20)]
save('fade', frames, [8]*20)
# code typing with a blinking caret
text = "for (int i = 0; i < count; ++i) {\n    total += values[i] * weight;\n}\nreturn total;\n"
frames = []; typed = ""
cols = [(0, 0, 180), (150, 0, 0), (0, 120, 0), (30, 30, 30)]
for i in range(len(text)):
    typed += text[i]
    im = ui.copy(); dd = ImageDraw.Draw(im)
    x, y = 400, 200
    for j, ch in enumerate(typed):
        if ch == "\n": x, y = 400, y + 20; continue
        dd.text((x, y), ch, fill=cols[j % 4], font=mono); x += 9
    if i % 2 == 0: dd.rectangle([x, y, x + 1, y + 16], fill=(0, 0, 0))
    frames.append(im)
save('code', frames, [6]*len(frames))
# a terminal scrolling a dense file listing and build log: full-width lines
# of mixed text in a few colours, one to four new lines a frame
rng = np.random.default_rng(26)
words = ["src", "gif", "build", "lib", "quantizer", "encoder", "frame", "tests", "main", "widget",
         "palette", "cache", "config", "render", "window", "platform", "x11", "capture", "store", "queue"]
def log_line(k):
    kind = rng.integers(0, 4)
    name = "/".join(rng.choice(words, rng.integers(2, 5))) + rng.choice([".cpp", ".h", ".o", ".txt", ""])
    if kind == 0:
        return [((200, 200, 200), "-rw-r--r-- 1 tamrow users %8d Jan %2d %02d:%02d " % (rng.integers(10, 10**7), rng.integers(1, 31), rng.integers(0, 24), rng.integers(0, 60))), ((110, 160, 255), name)]
    if kind == 1:
        return [((120, 220, 120), "[%3d%%] " % (k % 101)), ((200, 200, 200), "Building CXX object %s.o -std=c++20 -O2 -Wall -Wextra -fPIC" % name)]
    if kind == 2:
        return [((230, 200, 90), "%s:%d:%d: warning: " % (name, rng.integers(1, 900), rng.integers(1, 80))), ((200, 200, 200), "unused variable 'n%d' [-Wunused-variable] in function 'gif::%s'" % (k, rng.choice(words)))]
    return [((200, 200, 200), "drwxr-xr-x 2 tamrow users     4096 Jan %2d %02d:%02d " % (rng.integers(1, 31), rng.integers(0, 24), rng.integers(0, 60))), ((90, 200, 230), name + "/")]
lines = [log_line(k) for k in range(400)]
rows, lh = (H - 8) // 17, 17
frames, top = [], 0
for i in range(60):
    top += int(rng.integers(1, 5))
    im = Image.new('RGB', (W, H), (24, 24, 28)); dd = ImageDraw.Draw(im)
    for r in range(rows):
        x = 6
        for colour, part in lines[top + r]:
            dd.text((x, 4 + r*lh), part, fill=colour, font=mono); x += int(mono.getlength(part))
    frames.append(im)
save('term', frames, [5]*60)
