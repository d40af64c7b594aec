#!/usr/bin/env python3
"""A second reader of the game's typeface: the width of each line of a file,
at the size the game draws (32 units to the em), from fontTools' reading of
the font: horizontal advances plus the pair kerning of the font's 'kern'
feature, applied as an OpenType shaper applies it (every lookup of the
feature in lookup order; within a lookup, the first subtable that covers the
pair). No ligatures: the game's widths are per character.

usage: font_widths.py FONT.ttf STRINGS.txt  ->  one width per line on stdout
"""
import sys

from fontTools.ttLib import TTFont

SIZE = 32.0


def kern_lookups(font):
    if "GPOS" not in font:
        return []
    gpos = font["GPOS"].table
    indices = set()
    for rec in gpos.FeatureList.FeatureRecord:
        if rec.FeatureTag == "kern":
            indices.update(rec.Feature.LookupListIndex)
    lookups = [gpos.LookupList.Lookup[i] for i in sorted(indices)]
    return [lk for lk in lookups if lk.LookupType == 2]


def subtables(lookup):
    for st in lookup.SubTable:
        if lookup.LookupType == 9:  # extension
            yield st.ExtSubTable
        else:
            yield st


def x_advance(value):
    return getattr(value, "XAdvance", 0) or 0 if value is not None else 0


def pair_kern(lookups, left, right):
    total = 0
    for lookup in lookups:
        for st in subtables(lookup):
            cov = st.Coverage.glyphs
            if left not in cov:
                continue
            if st.Format == 1:
                pairs = st.PairSet[cov.index(left)].PairValueRecord
                hit = next((p for p in pairs if p.SecondGlyph == right), None)
                if hit is None:
                    continue
                total += x_advance(hit.Value1)
                break
            if st.Format == 2:
                c1 = st.ClassDef1.classDefs.get(left, 0)
                c2 = st.ClassDef2.classDefs.get(right, 0)
                total += x_advance(st.Class1Record[c1].Class2Record[c2].Value1)
                break
    return total


def main():
    font = TTFont(sys.argv[1])
    cmap = font.getBestCmap()
    hmtx = font["hmtx"].metrics
    upem = font["head"].unitsPerEm
    lookups = kern_lookups(font)
    notdef = font.getGlyphOrder()[0]
    with open(sys.argv[2], encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    cache = {}
    for line in lines:
        glyphs = [cmap.get(ord(ch), notdef) for ch in line]
        units = sum(hmtx[g][0] for g in glyphs)
        for a, b in zip(glyphs, glyphs[1:]):
            if (a, b) not in cache:
                cache[(a, b)] = pair_kern(lookups, a, b)
            units += cache[(a, b)]
        print(repr(units * SIZE / upem))


if __name__ == "__main__":
    main()
