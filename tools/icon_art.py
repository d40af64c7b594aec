#!/usr/bin/env python3
"""Tolva's icon, one drawing for every place it stands: the splash screen's
quiz card with its question mark, 24 x 24 cells of pixel art in the game's
colours. The browser's PNG icons are drawn from it (tools/web_site.py) and so
is the desktop's scalable icon, assets/linux/org.tolva.Tolva.svg, which the
build rasterises at the desktop's sizes.

usage: icon_art.py            writes the desktop icon's SVG to stdout
       icon_art.py --check F  exit 1 unless F is that SVG, byte for byte
"""
import sys

BACKGROUND = "1A535C"
INK = "13262C"
CARD = "FFC83D"
PANEL = "FFF4DC"
MARK = "FF6B57"

# The question mark, one character a pixel.
QUESTION = [
    ".####.",
    "##..##",
    "....##",
    "...##.",
    "..##..",
    "..##..",
    "......",
    "..##..",
]


def icon_cells():
    """The icon's art: 24 x 24 cells of colour (None: background)."""
    n = 24
    cells = [[None] * n for _ in range(n)]

    def box(x0, y0, x1, y1, fill, edge, round_corners):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                corner = (x in (x0, x1)) and (y in (y0, y1))
                if corner and round_corners:
                    continue
                on_edge = x in (x0, x1) or y in (y0, y1)
                near_corner = round_corners and ((x in (x0 + 1, x1 - 1)) and (y in (y0 + 1, y1 - 1)))
                cells[y][x] = edge if on_edge or near_corner else fill

    box(4, 2, 19, 21, CARD, INK, True)       # the card
    box(6, 4, 17, 16, PANEL, INK, False)     # its picture panel
    for y, row in enumerate(QUESTION):       # the mark, ringed with ink
        for x, ch in enumerate(row):
            if ch == "#":
                cx, cy = 9 + x, 6 + y
                for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                    if cells[cy + dy][cx + dx] == PANEL:
                        cells[cy + dy][cx + dx] = INK
    for y, row in enumerate(QUESTION):
        for x, ch in enumerate(row):
            if ch == "#":
                cells[6 + y][9 + x] = MARK
    for x in range(9, 15):                   # the card's bar
        cells[18][x] = INK
    return cells


def rgb(hex6):
    return bytes(int(hex6[i:i + 2], 16) for i in (0, 2, 4))


def svg(cells, cell=16):
    """The art as an SVG square: the background, then one path a colour, its
    cells as runs within the path, so that no seam shows between cells of one
    colour at sizes off the cell grid."""
    n = len(cells)
    size = n * cell
    runs = {}  # colour -> path data, in the order the colours first appear
    for y, row in enumerate(cells):
        x = 0
        while x < n:
            c = row[x]
            run = 1
            while x + run < n and row[x + run] == c:
                run += 1
            if c:
                runs.setdefault(c, []).append("M%d %dh%dv%dh-%dz" % (x * cell, y * cell, run * cell, cell, run * cell))
            x += run
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' %
           (size, size, size, size),
           '<rect x="0" y="0" width="%d" height="%d" fill="#%s"/>' % (size, size, BACKGROUND)]
    for c, parts in runs.items():
        out.append('<path fill="#%s" d="%s"/>' % (c, "".join(parts)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    text = svg(icon_cells())
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(sys.argv[2] + " is not the icon's drawing: run tools/icon_art.py > " + sys.argv[2])
        return
    if len(sys.argv) != 1:
        sys.exit(__doc__)
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
