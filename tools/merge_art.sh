#!/bin/sh
# Gathers the pixel-art sources drawn in the artists' work folders into the
# repository and rebuilds the SVG frames and the hidden characters' origins.
# Usage: tools/merge_art.sh WORKDIR...   (each WORKDIR holds assets/art/...)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
for w in "$@"; do
  for f in "$w"/assets/art/characters/*.txt; do
    [ -f "$f" ] || continue
    n=$(basename "$f" .txt)
    case "$n" in 0|1) continue ;; esac
    cp "$f" "$root/assets/art/characters/$n.txt"
  done
  if [ -d "$w/assets/art/hidden" ]; then
    mkdir -p "$root/assets/art/hidden"
    cp "$w"/assets/art/hidden/*.txt "$root/assets/art/hidden/" 2>/dev/null || true
  fi
done
python3 "$root/tools/make_characters.py" --root "$root" || true
