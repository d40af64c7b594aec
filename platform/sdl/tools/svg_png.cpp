// svg_png: rasterises an SVG to a square PNG of a given size, with the same SVG
// loader the game draws through (the desktop icons are made with it).
// Usage: svg_png IN.svg OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg_png IN.svg OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "svg_png: bad size %s\n", argv[3]);
        return 2;
    }
    SDL_RWops *rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface *s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s || IMG_SavePNG(s, argv[2]) != 0) {
        std::fprintf(stderr, "svg_png: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_FreeSurface(s);
    return 0;
}
