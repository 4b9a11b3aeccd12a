#!/usr/bin/env python3
"""Builds the controller display skins shipped in data/: the front of a VOK-60 controller behind
the preview of its display, at the preview's three scales on its two backgrounds.

    scripts/make-skins.py [DATA_FOLDER]      (default: data/ beside this script's folder)

The front is 197 x 99 pixels at scale 1; the display window, where the preview paints the icons,
is the 132 x 34 rectangle at (33, 52). Every shape is given in scale-1 units and drawn at each
scale from the geometry itself (not enlarged from the small picture), so curves stay smooth; the
lettering uses the 5 x 7 font of the icons, each dot a square of the scale. The output is 8-bit
BMP files named vokskin<scale><white|blue>.bmp.

Rebuilding replaces the files this script makes and leaves any other file alone.
"""

import importlib.machinery
import os
import struct
import sys

WIDTH, HEIGHT = 197, 99
DISPLAY = (33, 52, 132, 34)  # x, y, width, height: the preview's paint box
SCALES = (1, 2, 4)

# The two backgrounds: the form colour around the housing and the display's own colour.
BACKGROUNDS = {
    "white": {"outside": (255, 255, 255), "display": (255, 255, 255)},
    "blue": {"outside": (0, 0, 128), "display": (16, 136, 201)},
}

HOUSING_EDGE = (96, 100, 108)
HOUSING = (214, 217, 222)
HOUSING_LIGHT = (234, 236, 239)
BEZEL = (38, 42, 48)
BUTTON_EDGE = (120, 124, 132)
BUTTON = (190, 194, 200)
BUTTON_LIGHT = (226, 229, 233)
LETTERING = (58, 62, 70)
IR_WINDOW = (90, 20, 28)
LED = (60, 200, 90)


def font():
    here = os.path.dirname(os.path.abspath(__file__))
    icons = importlib.machinery.SourceFileLoader(
        "make_icons", os.path.join(here, "make-icons.py")).load_module()
    return icons.FONT5X7


# --- shapes in scale-1 units ------------------------------------------------------------------

def rounded_rect(x, y, w, h, r):
    """Inside test of a rectangle with corners rounded by radius r."""
    def inside(px, py):
        if not (x <= px < x + w and y <= py < y + h):
            return False
        cx = min(max(px, x + r), x + w - r)
        cy = min(max(py, y + r), y + h - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def ellipse(x, y, w, h):
    def inside(px, py):
        return ((px - x - w / 2) / (w / 2)) ** 2 + ((py - y - h / 2) / (h / 2)) ** 2 <= 1
    return inside


class Canvas:
    def __init__(self, scale, colour):
        self.scale = scale
        self.width, self.height = WIDTH * scale, HEIGHT * scale
        self.pixels = [[colour] * self.width for _ in range(self.height)]

    def fill(self, shape, colour, box):
        """Paints every pixel whose centre lies in `shape`; `box` (x, y, w, h) bounds the work."""
        s = self.scale
        x0, y0 = max(0, int(box[0] * s)), max(0, int(box[1] * s))
        x1 = min(self.width, int((box[0] + box[2]) * s) + 1)
        y1 = min(self.height, int((box[1] + box[3]) * s) + 1)
        for py in range(y0, y1):
            for px in range(x0, x1):
                if shape((px + 0.5) / s, (py + 0.5) / s):
                    self.pixels[py][px] = colour

    def rounded(self, x, y, w, h, r, colour):
        self.fill(rounded_rect(x, y, w, h, r), colour, (x, y, w, h))

    def oval(self, x, y, w, h, colour):
        self.fill(ellipse(x, y, w, h), colour, (x, y, w, h))

    def text(self, x, y, text, colour, glyphs):
        """5 x 7 lettering with its top left at (x, y), one column between letters."""
        s = self.scale
        for c in text:
            if c == " ":
                x += 4
                continue
            rows = glyphs[c]
            for gy, row in enumerate(rows):
                for gx, dot in enumerate(row):
                    if dot == "#":
                        for py in range((y + gy) * s, (y + gy + 1) * s):
                            for px in range((x + gx) * s, (x + gx + 1) * s):
                                self.pixels[py][px] = colour
            x += len(rows[0]) + 1

    def bmp(self):
        """A bottom-up 8-bit BMP with a palette of the colours used."""
        palette = sorted({colour for row in self.pixels for colour in row})
        index = {colour: i for i, colour in enumerate(palette)}
        stride = (self.width + 3) // 4 * 4
        data = bytearray()
        for row in reversed(self.pixels):
            data += bytes(index[colour] for colour in row) + bytes(stride - self.width)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
        offset = 14 + 40 + len(table)
        header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 8, 0, len(data),
                           2835, 2835, len(palette), len(palette))
        return header + info + table + bytes(data)


def text_width(text, glyphs):
    return sum(4 if c == " " else len(glyphs[c][0]) + 1 for c in text) - 1


def button(canvas, x, y, w, h):
    canvas.rounded(x, y, w, h, h / 2, BUTTON_EDGE)
    canvas.rounded(x + 1, y + 1, w - 2, h - 2, h / 2 - 1, BUTTON)
    canvas.rounded(x + 2, y + 1.5, w - 4, (h - 2) / 2 - 0.5, (h - 4) / 2, BUTTON_LIGHT)


def skin(scale, background, glyphs):
    colours = BACKGROUNDS[background]
    canvas = Canvas(scale, colours["outside"])
    # The housing with a lighter top face.
    canvas.rounded(1, 1, WIDTH - 2, HEIGHT - 2, 9, HOUSING_EDGE)
    canvas.rounded(2, 2, WIDTH - 4, HEIGHT - 4, 8, HOUSING)
    canvas.rounded(4, 3, WIDTH - 8, 18, 7, HOUSING_LIGHT)
    # Name plate, model and the IR receiver's window with the power light.
    canvas.text(12, 8, "KEL AUDIO", LETTERING, glyphs)
    canvas.text(WIDTH - 12 - text_width("VOK-60", glyphs) - 24, 8, "VOK-60", LETTERING, glyphs)
    canvas.rounded(WIDTH - 30, 8, 18, 7, 2, IR_WINDOW)
    canvas.oval(WIDTH - 26, 10, 3, 3, LED)
    # Five keys over the display, and up / down keys on either side of it.
    for i in range(5):
        button(canvas, 36 + i * 26, 28, 22, 12)
    for x in (9, WIDTH - 9 - 16):
        button(canvas, x, 52, 16, 14)
        button(canvas, x, 72, 16, 14)
    # The display window in its bezel; the preview paints over the window.
    x, y, w, h = DISPLAY
    canvas.rounded(x - 4, y - 4, w + 8, h + 8, 3, BEZEL)
    canvas.rounded(x, y, w, h, 0, colours["display"])
    return canvas


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(data, exist_ok=True)
    glyphs = font()
    for scale in SCALES:
        for background in BACKGROUNDS:
            name = "vokskin%d%s.bmp" % (scale, background)
            with open(os.path.join(data, name), "wb") as f:
                f.write(skin(scale, background, glyphs).bmp())


if __name__ == "__main__":
    main()
