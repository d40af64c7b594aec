#!/usr/bin/env python3
"""Turns the pixel-art sources of the quiz pictures into SVG frames.

Sources (one text file per picture):
  assets/art/characters/N.txt  -> assets/images/character/N.svg         (N = 0..169)
  assets/art/hidden/K.txt      -> assets/images/hidden_character/K.svg  (K = 0..19)
and, from the hidden sources, the lines "frame_origin hidden_character K OX OY"
of assets/images.txt (right after the hidden_character row): the origin that
puts frame K on its spot of its host's picture when both are drawn at one point.

Source format (lines starting with '#' are comments):
  palette            one line per colour: CHAR RRGGBB
  place PX PY        hidden sources only: top-left of the 56 x 56 frame in the
                     host picture's 300 x 300 frame
  grid               then the rows of the picture, one character per pixel,
                     '.' for transparent
A picture is 32 x 32 pixels, a hidden character 12 x 12. The tool rings every
figure with a one-pixel outline (dark ink for the pictures; ink and then a pale
glow for the hidden characters, so that they stand apart from their host).
Pictures are drawn at 8 units a pixel, centred in the 300 x 300 frame (14 units
of clear margin on each side); hidden characters at 4 units a pixel, filling
their 56 x 56 frame.

The output depends only on the sources: running it twice writes the same bytes.

Usage: make_characters.py [--root REPO] [--check]
  --check  only parse and validate the sources, write nothing.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

INK = "13262C"       # the outline of every picture, as in the rest of the game's art
GLOW = "FFE27A"      # the outer ring of a hidden character

PICTURE = dict(pixels=32, unit=8, frame=300)
HIDDEN = dict(pixels=12, unit=4, frame=56)


class SourceError(Exception):
    pass


def parse(path, pixels, hidden):
    palette, rows, place = {}, [], None
    section = None
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            word = line.split()[0]
            if section != "grid" and word == "palette":
                section = "palette"
            elif section != "grid" and word == "grid":
                section = "grid"
            elif section != "grid" and word == "place":
                parts = line.split()
                if not hidden or len(parts) != 3:
                    raise SourceError(f"{path}:{lineno}: bad place line")
                place = (int(parts[1]), int(parts[2]))
            elif section == "palette":
                parts = line.split()
                if len(parts) < 2 or len(parts[0]) != 1 or len(parts[1]) != 6:
                    raise SourceError(f"{path}:{lineno}: bad palette line")
                int(parts[1], 16)
                palette[parts[0]] = parts[1].upper()
            elif section == "grid":
                rows.append(line.strip())
            else:
                raise SourceError(f"{path}:{lineno}: unexpected line")
    if len(rows) != pixels or any(len(r) != pixels for r in rows):
        raise SourceError(f"{path}: grid must be {pixels} x {pixels}")
    for y, r in enumerate(rows):
        for x, c in enumerate(r):
            if c != "." and c not in palette:
                raise SourceError(f"{path}: row {y + 1} col {x + 1}: '{c}' not in palette")
    if hidden and place is None:
        raise SourceError(f"{path}: hidden character needs a place line")
    return palette, rows, place


SIDES = ((1, 0), (-1, 0), (0, 1), (0, -1))
AROUND = SIDES + ((1, 1), (1, -1), (-1, 1), (-1, -1))


def ring(cells, n, steps=SIDES):
    """The transparent cells (in an (n+2)-square) that touch a filled cell (side-on by default)."""
    out = set()
    for (x, y) in cells:
        for dx, dy in steps:
            p = (x + dx, y + dy)
            if p not in cells and -1 <= p[0] <= n and -1 <= p[1] <= n:
                out.add(p)
    return out


def rects(cells):
    """Cover a set of cells with rectangles: horizontal runs, stacked while identical."""
    runs = {}
    for y in sorted({c[1] for c in cells}):
        xs = sorted(c[0] for c in cells if c[1] == y)
        start = prev = xs[0]
        for x in xs[1:] + [None]:
            if x is not None and x == prev + 1:
                prev = x
                continue
            runs[(start, y)] = prev - start + 1
            if x is not None:
                start = prev = x
    out = []
    for (x, y) in sorted(runs, key=lambda p: (p[1], p[0])):
        w = runs.get((x, y))
        if w is None:
            continue
        h = 1
        while runs.get((x, y + h)) == w:
            del runs[(x, y + h)]
            h += 1
        out.append((x, y, w, h))
    return out


def layered(palette, rows, layout, hidden):
    """The picture's colour layers, bottom first: [(RRGGBB, cells)], cells on the
    grid with the outline ring at -1 and n."""
    n = layout["pixels"]
    layers = {}
    for y, r in enumerate(rows):
        for x, c in enumerate(r):
            if c != ".":
                layers.setdefault(palette[c], set()).add((x, y))
    filled = set().union(*layers.values()) if layers else set()
    ink = ring(filled, n)
    # The ink layer also lies under the whole figure, so that where two colours
    # meet at a fraction of a pixel (a thumbnail's scale) no seam lets the
    # background through: silhouettes stay solid.
    layers.setdefault(INK, set()).update(ink | filled)
    # The glow also fills the corners, so that it reads as one smooth halo.
    glow = ring(filled | ink, n + 2, AROUND) if hidden else set()
    glow = {p for p in glow if -1 <= p[0] <= n and -1 <= p[1] <= n}
    order = ([GLOW] if glow else []) + sorted(layers, key=lambda col: (col != INK, col))
    if glow:
        layers[GLOW] = layers.get(GLOW, set()) | glow
    return [(col, layers[col]) for col in order if layers[col]]


def pixels(palette, rows, layout, hidden):
    """The picture as (n+2) x (n+2) rows of RRGGBB strings or None (clear): the
    same cells the SVG draws, the outline ring included."""
    n = layout["pixels"]
    grid = [[None] * (n + 2) for _ in range(n + 2)]
    for col, cells in layered(palette, rows, layout, hidden):
        for (x, y) in cells:
            grid[y + 1][x + 1] = col
    return grid


def svg(palette, rows, layout, hidden):
    n, unit, frame = layout["pixels"], layout["unit"], layout["frame"]
    off = (frame - (n + 2) * unit) // 2 + unit   # pixel (0, 0) of the grid
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{frame}" height="{frame}" '
             f'viewBox="0 0 {frame} {frame}" shape-rendering="crispEdges">']
    for col, cells in layered(palette, rows, layout, hidden):
        parts = "".join(f"M{off + x * unit} {off + y * unit}h{w * unit}v{h * unit}h-{w * unit}z"
                        for (x, y, w, h) in rects(cells))
        lines.append(f'<path fill="#{col}" d="{parts}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=ROOT)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    art = os.path.join(args.root, "assets", "art")
    images = os.path.join(args.root, "assets", "images")
    errors, written = [], 0
    origins = []
    jobs = [(os.path.join(art, "characters", f"{n}.txt"), os.path.join(images, "character", f"{n}.svg"),
             PICTURE, False, n) for n in range(170)]
    jobs += [(os.path.join(art, "hidden", f"{k}.txt"), os.path.join(images, "hidden_character", f"{k}.svg"),
              HIDDEN, True, k) for k in range(20)]
    for src, dst, layout, hidden, k in jobs:
        if not os.path.exists(src):
            errors.append(f"{src}: missing")
            continue
        try:
            palette, rows, place = parse(src, layout["pixels"], hidden)
        except (SourceError, ValueError) as e:
            errors.append(str(e))
            continue
        if hidden:
            px, py = place
            if not (0 <= px <= 300 - 56 and 0 <= py <= 300 - 56):
                errors.append(f"{src}: place {px} {py} leaves the host picture")
            origins.append(f"frame_origin hidden_character {k} {150 - px} {150 - py}")
        if not args.check and write_if_changed(dst, svg(palette, rows, layout, hidden)):
            written += 1
    if not args.check and len(origins) == 20:
        manifest = os.path.join(args.root, "assets", "images.txt")
        if os.path.exists(manifest):
            with open(manifest, encoding="utf-8") as f:
                kept = [l for l in f.read().splitlines() if not l.startswith("frame_origin hidden_character ")]
            out = []
            for l in kept:
                out.append(l)
                if l.split()[:1] == ["hidden_character"]:
                    out.extend(origins)
            if write_if_changed(manifest, "\n".join(out) + "\n"):
                written += 1
    for e in errors:
        print(e, file=sys.stderr)
    print(f"{written} file(s) written, {len(errors)} problem(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
