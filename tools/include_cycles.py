#!/usr/bin/env python3
"""Include cycles among the game's modules (shell/, ui/, quiz/, services/).

A module is a .cpp with its .h; module A uses B when either file of A
includes B's header. Prints every circle of modules that use one another
(strongly connected components of two or more), or nothing, and exits 1 when
there is any.

usage: tools/include_cycles.py [REPO]
"""
import os
import re
import sys

FOLDERS = ("shell", "ui", "quiz", "services")
INCLUDE = re.compile(r'#include "((?:%s)/\w+)\.h"' % "|".join(FOLDERS))


def uses(root):
    graph = {}
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            stem, ext = os.path.splitext(name)
            if ext not in (".cpp", ".h"):
                continue
            module = folder + "/" + stem
            with open(os.path.join(root, folder, name), encoding="utf-8") as f:
                found = set(INCLUDE.findall(f.read())) - {module}
            graph.setdefault(module, set()).update(found)
            for m in found:
                graph.setdefault(m, set())
    return graph


def circles(graph):
    # Tarjan's strongly connected components.
    index, low, stack, on_stack, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = circles(uses(root))
    for comp in found:
        print("%d modules: %s" % (len(comp), " ".join(comp)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
