#!/usr/bin/env python3
"""The browser's cut of the typeface covers every string the game can draw,
with the same widths as the whole font.

The strings: every title, description and company of the catalogue, every
line of the credits, and every line of text the native binary draws while it
plays the screenshot script and the test scripts (its draw dumps). Each
character must have a glyph of its own in the cut font (not the font's blank
"missing" glyph), and each string's width, read by fontTools (advances plus
the kerning of the font's 'kern' feature, as tests/font_widths.py reads them),
must be the same in the cut font and in the whole one.

Usage: font_covers.py SOURCE NATIVE_BINARY WHOLE_FONT CUT_FONT
"""

import glob
import json
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import font_widths  # noqa: E402  the second reader of widths


def drawn_lines(source, native):
    source = os.path.abspath(source)
    scripts = sorted(glob.glob(os.path.join(source, "tests", "scripts", "*.tolva")))
    scripts.append(os.path.join(source, "tools", "screenshots.tolva"))
    out = []
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    for script in scripts:
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "saves"))
            subprocess.run([native, "--headless", "--draw-dumps", "--save-dir", "saves", "--script", script],
                           cwd=d, env=env, check=True, capture_output=True)
            for name in sorted(os.listdir(d)):
                if not name.endswith(".draws"):
                    continue
                with open(os.path.join(d, name), encoding="utf-8") as f:
                    for line in f:
                        line = line.strip()
                        if line.startswith("line "):
                            out.append(json.loads(line[line.index('"'):]))
    return out


def game_texts(source):
    out = []
    with open(os.path.join(source, "assets", "text", "catalogue.tsv"), encoding="utf-8") as f:
        for row in f:
            fields = row.rstrip("\n").split("\t")
            if len(fields) >= 4:
                out.extend(fields[1:4])
    with open(os.path.join(source, "assets", "text", "credits.txt"), encoding="utf-8") as f:
        out.extend(l for l in f.read().split("\n") if l)
    return out


class Widths:
    def __init__(self, path):
        self.font = TTFont(path)
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"].metrics
        self.lookups = font_widths.kern_lookups(self.font)
        self.notdef = self.font.getGlyphOrder()[0]

    def width(self, text):
        glyphs = [self.cmap.get(ord(ch), self.notdef) for ch in text]
        units = sum(self.hmtx[g][0] for g in glyphs)
        return units + sum(font_widths.pair_kern(self.lookups, a, b) for a, b in zip(glyphs, glyphs[1:]))


def main():
    source, native, whole_path, cut_path = sys.argv[1:5]
    native = os.path.abspath(native)
    drawn = drawn_lines(source, native)
    strings = sorted(set(drawn) | set(game_texts(source)))
    assert len(drawn) > 100, f"the scripts drew only {len(drawn)} lines of text"
    whole, cut = Widths(whole_path), Widths(cut_path)
    problems = []
    for s in strings:
        missing = sorted({ch for ch in s if ch != "\n" and ord(ch) not in cut.cmap})
        if missing:
            problems.append(f"no glyph for {missing!r} in {s!r}")
            continue
        if whole.width(s) != cut.width(s):
            problems.append(f"width {cut.width(s)} instead of {whole.width(s)}: {s!r}")
    for p in problems[:20]:
        print(p)
    print(f"{len(strings)} strings, {len(problems)} problem(s); "
          f"{len(cut.cmap)} characters in the cut font, {len(whole.cmap)} in the whole")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
