// svgtext: turns a line of text into SVG path data with the game's typeface, so
// that the UI art can carry its lettering as plain paths (the SVG loader the
// game uses draws no <text>).
//
// Usage: svgtext [--font FILE] [--tracking PX] SIZE TEXT [TEXT...]
//
// SIZE is the pixel size (the em height). For every TEXT, in order, it prints:
//   advance  A          pen advance of the whole line, kerning and tracking included
//   ascent   A          the face's ascender at this size (above the baseline)
//   descent  D          the face's descender at this size (below the baseline, positive)
//   bbox     X0 Y0 X1 Y1  ink bounds, y growing downward, baseline at y = 0
//   d        PATH       SVG path data, pen starting at (0, 0) on the baseline
//   end
// Coordinates use y growing downward, as in SVG. Exit status 1 on any error.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const char *default_font = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

struct path_sink {
    std::string d;
    double scale = 1;  // font units to pixels
    double pen_x = 0;  // pixels
    double xmin = std::numeric_limits<double>::max(), ymin = xmin;
    double xmax = -std::numeric_limits<double>::max(), ymax = xmax;
    bool open = false;

    void point(const FT_Vector *v, double &x, double &y) {
        x = pen_x + static_cast<double>(v->x) * scale;
        y = -static_cast<double>(v->y) * scale;
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    void emit(char cmd, std::initializer_list<const FT_Vector *> pts) {
        char buf[64];
        d += cmd;
        bool first = true;
        for (const FT_Vector *p : pts) {
            double x, y;
            point(p, x, y);
            std::snprintf(buf, sizeof buf, first ? "%.2f %.2f" : " %.2f %.2f", x, y);
            d += buf;
            first = false;
        }
    }
};

int move_to(const FT_Vector *to, void *user) {
    auto *s = static_cast<path_sink *>(user);
    if (s->open) s->d += 'Z';
    s->emit('M', {to});
    s->open = true;
    return 0;
}
int line_to(const FT_Vector *to, void *user) {
    static_cast<path_sink *>(user)->emit('L', {to});
    return 0;
}
int conic_to(const FT_Vector *control, const FT_Vector *to, void *user) {
    static_cast<path_sink *>(user)->emit('Q', {control, to});
    return 0;
}
int cubic_to(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    static_cast<path_sink *>(user)->emit('C', {c1, c2, to});
    return 0;
}

// Decodes UTF-8; a malformed byte comes out as U+FFFD.
std::vector<char32_t> decode_utf8(const std::string &s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        char32_t cp = extra == 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        bool ok = extra <= 3 && i + extra < s.size() + (extra == 0 ? 1 : 0);
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: svgtext [--font FILE] [--tracking PX] SIZE TEXT [TEXT...]\n");
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    const char *font = default_font;
    double tracking = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            font = argv[++i];
        } else if (std::strcmp(argv[i], "--tracking") == 0 && i + 1 < argc) {
            tracking = std::atof(argv[++i]);
        } else {
            break;
        }
    }
    if (argc - i < 2) return usage();
    const double size = std::atof(argv[i++]);
    if (!(size > 0)) return usage();

    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "svgtext: cannot start FreeType\n");
        return 1;
    }
    FT_Face face;
    if (FT_New_Face(lib, font, 0, &face)) {
        std::fprintf(stderr, "svgtext: cannot open %s\n", font);
        return 1;
    }
    const double scale = size / face->units_per_EM;
    FT_Outline_Funcs funcs{};
    funcs.move_to = move_to;
    funcs.line_to = line_to;
    funcs.conic_to = conic_to;
    funcs.cubic_to = cubic_to;

    for (; i < argc; ++i) {
        path_sink sink;
        sink.scale = scale;
        FT_UInt previous = 0;
        auto text = decode_utf8(argv[i]);
        for (size_t k = 0; k < text.size(); ++k) {
            FT_UInt glyph = FT_Get_Char_Index(face, text[k]);
            if (previous && glyph && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                if (!FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern))
                    sink.pen_x += static_cast<double>(kern.x) * scale;
            }
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
                std::fprintf(stderr, "svgtext: cannot load a glyph of \"%s\"\n", argv[i]);
                return 1;
            }
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                sink.open = false;
                if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink)) {
                    std::fprintf(stderr, "svgtext: cannot read an outline of \"%s\"\n", argv[i]);
                    return 1;
                }
                if (sink.open) sink.d += 'Z';
            }
            sink.pen_x += static_cast<double>(face->glyph->advance.x) * scale;
            if (k + 1 < text.size()) sink.pen_x += tracking;
            previous = glyph;
        }
        if (sink.d.empty()) sink.xmin = sink.ymin = sink.xmax = sink.ymax = 0;
        std::printf("advance %.3f\n", sink.pen_x);
        std::printf("ascent %.3f\n", face->ascender * scale);
        std::printf("descent %.3f\n", -face->descender * scale);
        std::printf("bbox %.3f %.3f %.3f %.3f\n", sink.xmin, sink.ymin, sink.xmax, sink.ymax);
        std::printf("d %s\n", sink.d.c_str());
        std::printf("end\n");
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
