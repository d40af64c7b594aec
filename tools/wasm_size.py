#!/usr/bin/env python3
"""What a WebAssembly module's bytes are: its sections, and its functions by
size with their names (from the module's name section: link with
--profiling-funcs, or -g), grouped by a rough origin (libc++, libc, the game).

Usage: wasm_size.py MODULE.wasm [--top N]
"""

import argparse
import gzip
import re
import sys

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
            7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "datacount"}


def leb(data, at):
    out = shift = 0
    while True:
        b = data[at]
        at += 1
        out |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return out, at


def name_of(data, at):
    n, at = leb(data, at)
    return data[at:at + n].decode("utf-8", "replace"), at + n


def read(data):
    if data[:4] != b"\0asm":
        sys.exit("not a WebAssembly module")
    at, sections, bodies, names, imported = 8, [], [], {}, 0
    while at < len(data):
        sid, at = leb(data, at)
        size, at = leb(data, at)
        end = at + size
        label = SECTIONS.get(sid, str(sid))
        if sid == 0:
            cname, _ = name_of(data, at)
            label = f"custom:{cname}"
            if cname == "name":
                p = _
                while p < end:
                    sub, p = leb(data, p)
                    sub_size, p = leb(data, p)
                    sub_end = p + sub_size
                    if sub == 1:
                        count, q = leb(data, p)
                        for _i in range(count):
                            idx, q = leb(data, q)
                            nm, q = name_of(data, q)
                            names[idx] = nm
                    p = sub_end
        elif sid == 2:
            count, p = leb(data, at)
            for _i in range(count):
                _m, p = name_of(data, p)
                _f, p = name_of(data, p)
                kind = data[p]
                p += 1
                if kind == 0:
                    _t, p = leb(data, p)
                    imported += 1
                elif kind == 1:
                    p += 1
                    flags, p = leb(data, p)
                    _mn, p = leb(data, p)
                    if flags & 1:
                        _mx, p = leb(data, p)
                elif kind == 2:
                    flags, p = leb(data, p)
                    _mn, p = leb(data, p)
                    if flags & 1:
                        _mx, p = leb(data, p)
                elif kind == 3:
                    p += 2
        elif sid == 10:
            count, p = leb(data, at)
            for i in range(count):
                body, q = leb(data, p)
                bodies.append((imported + i, q + body - p))
                p = q + body
        sections.append((label, size, data[at:end]))
        at = end
    return sections, bodies, names


def origin(name):
    if re.search(r"std::|__cxx|__cxa|__gxx|operator new|operator delete|__1::", name):
        return "libc++"
    if re.search(r"^(_?_?(str|mem|print|vf?s?n?printf|sn?printf|fmt|malloc|free|dlmalloc|dl|__stdio|__towrite|"
                 r"__fwrite|fwrite|fputs|__lock|__unlock|emscripten|__syscall|sbrk|qsort|strto|__floatscan|"
                 r"__intscan|frexp|scalbn|pop_arg|__wasi|fd_|__errno|wcr|mbr|wcs|__shlim|__shgetc|__uflow|"
                 r"__toread|fopen|fclose|fread|fseek|ftell|__fdopen|__fmodeflags|getc|ungetc|isw|tolower|"
                 r"toupper|__lctrans|abort|exit|atexit|__cxa_atexit|setlocale|newlocale|__ctype|stbtt))", name):
        return "libc/stb"
    return "game"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("module")
    ap.add_argument("--top", type=int, default=40)
    a = ap.parse_args()
    data = open(a.module, "rb").read()
    sections, bodies, names = read(data)
    print(f"{a.module}: {len(data)} bytes, {len(gzip.compress(data, 9))} gzip")
    print("\nsection                     bytes     gzip")
    for label, size, raw in sections:
        print(f"  {label:<24} {size:>8} {len(gzip.compress(raw, 9)):>8}")
    groups = {}
    for idx, size in bodies:
        g = origin(names.get(idx, ""))
        groups[g] = groups.get(g, 0) + size
    print("\ncode by origin (bytes)")
    for g, size in sorted(groups.items(), key=lambda x: -x[1]):
        print(f"  {g:<12} {size:>8}")
    print(f"\nthe {a.top} largest functions")
    for idx, size in sorted(bodies, key=lambda x: -x[1])[:a.top]:
        print(f"  {size:>7}  {names.get(idx, f'function {idx}')[:110]}")


if __name__ == "__main__":
    main()
