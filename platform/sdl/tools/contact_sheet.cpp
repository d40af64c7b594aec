// contact_sheet: renders every image and frame of the manifest, labelled, over
// the game's teal background into one PNG, through the same SVG loader the
// game uses, so that what is seen here is what the game shows.
//
// Usage: contact_sheet ASSETS_DIR OUT.png [--width PX] [--scale S] [--mockups]
//                      [--bg RRGGBB] [--skip NAME]... [NAME ...]
//   ASSETS_DIR holds images.txt and images/NAME/K.svg. With names, only those
//   images are drawn; --skip leaves one out. --mockups ends the sheet with a few
//   images drawn where they stand in the game (level labels, thumbnails, the
//   coin total in the shop windows, the keyboard at its pitch, the guess).
// Exit status: 0 when every frame loaded at its manifest size, 1 otherwise.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *font_path = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
SDL_Color teal{26, 83, 92, 255};  // the game's background; --bg changes it
constexpr SDL_Color label_colour{255, 244, 220, 255};
constexpr SDL_Color dim_colour{160, 200, 200, 255};

struct image_entry {
    std::string name;
    int frames = 0, w = 0, h = 0;
};

std::vector<image_entry> read_manifest(const std::string &path) {
    std::vector<image_entry> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream ss(line);
        image_entry e;
        int ox, oy;
        if (ss >> e.name >> e.frames >> e.w >> e.h >> ox >> oy && e.name != "frame_origin") out.push_back(e);
    }
    return out;
}

struct sheet {
    SDL_Renderer *r = nullptr;
    TTF_Font *font = nullptr, *small = nullptr, *game_font = nullptr;
    double scale = 1;
    int failures = 0;
    std::map<std::string, std::vector<SDL_Texture *>> textures;
    std::map<std::string, image_entry> entries;

    void text(TTF_Font *f, const std::string &s, int x, int y, SDL_Color c, bool centre = false, bool middle = false) {
        if (s.empty()) return;
        SDL_Surface *surf = TTF_RenderUTF8_Blended(f, s.c_str(), c);
        if (!surf) return;
        SDL_Texture *t = SDL_CreateTextureFromSurface(r, surf);
        SDL_Rect dst{centre ? x - surf->w / 2 : x, middle ? y - surf->h / 2 : y, surf->w, surf->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(surf);
    }
    int text_width(TTF_Font *f, const std::string &s) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    }

    SDL_Texture *frame(const std::string &name, int k) {
        auto it = textures.find(name);
        if (it == textures.end() || k >= static_cast<int>(it->second.size())) return nullptr;
        return it->second[static_cast<size_t>(k)];
    }

    // draws frame k of an image with its top-left at (x, y), in design units times scale
    void blit(const std::string &name, int k, double x, double y, double s = -1) {
        SDL_Texture *t = frame(name, k);
        if (!t) return;
        if (s < 0) s = scale;
        int w, h;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                     static_cast<int>(std::lround(w * s)), static_cast<int>(std::lround(h * s))};
        SDL_RenderCopy(r, t, nullptr, &dst);
    }
    void blit_centred(const std::string &name, int k, double cx, double cy, double s = 1) {
        auto &e = entries[name];
        blit(name, k, cx - e.w * s / 2, cy - e.h * s / 2, s);
    }
};

void load_all(sheet &sh, const std::string &assets, const std::vector<image_entry> &images) {
    for (const auto &e : images) {
        sh.entries[e.name] = e;
        auto &list = sh.textures[e.name];
        for (int k = 0; k < e.frames; ++k) {
            std::string path = assets + "/images/" + e.name + "/" + std::to_string(k) + ".svg";
            SDL_Surface *s = IMG_Load(path.c_str());
            if (!s) {
                std::fprintf(stderr, "contact_sheet: %s: %s\n", path.c_str(), IMG_GetError());
                ++sh.failures;
                list.push_back(nullptr);
                continue;
            }
            if (s->w != e.w || s->h != e.h) {
                std::fprintf(stderr, "contact_sheet: %s is %dx%d, the manifest says %dx%d\n", path.c_str(), s->w, s->h,
                             e.w, e.h);
                ++sh.failures;
            }
            list.push_back(SDL_CreateTextureFromSurface(sh.r, s));
            SDL_FreeSurface(s);
        }
    }
}

// Lays the images out in rows: each image a block with its label above and its
// frames side by side (wrapping within the block when they do not fit).
int layout(sheet &sh, const std::vector<image_entry> &images, int width, bool draw) {
    const int pad = 14, gap = 8, label_h = 24, index_h = 16;
    int x = pad, y = pad, row_h = 0;
    for (const auto &e : images) {
        int fw = static_cast<int>(std::lround(e.w * sh.scale));
        int fh = static_cast<int>(std::lround(e.h * sh.scale));
        int per_row = std::max(1, std::min(e.frames, (width - 2 * pad + gap) / (fw + gap)));
        int rows = (e.frames + per_row - 1) / per_row;
        char title[160];
        std::snprintf(title, sizeof title, "%s  %d x %dx%d", e.name.c_str(), e.frames, e.w, e.h);
        int bw = std::max(per_row * (fw + gap) - gap, sh.text_width(sh.font, title));
        int bh = label_h + rows * (fh + index_h + gap);
        if (x + bw > width - pad && x > pad) {
            x = pad;
            y += row_h + pad;
            row_h = 0;
        }
        if (draw) {
            sh.text(sh.font, title, x, y, label_colour);
            for (int k = 0; k < e.frames; ++k) {
                int fx = x + (k % per_row) * (fw + gap);
                int fy = y + label_h + (k / per_row) * (fh + index_h + gap);
                // the frame's extent, a shade darker than the background
                SDL_SetRenderDrawColor(sh.r, static_cast<Uint8>(teal.r * 0.8), static_cast<Uint8>(teal.g * 0.8),
                                       static_cast<Uint8>(teal.b * 0.8), 255);
                SDL_Rect cell{fx, fy, fw, fh};
                SDL_RenderFillRect(sh.r, &cell);
                sh.blit(e.name, k, fx, fy);
                SDL_SetRenderDrawColor(sh.r, 60, 120, 128, 255);
                SDL_RenderDrawRect(sh.r, &cell);
                sh.text(sh.small, std::to_string(k), fx + 2, fy + fh + 1, dim_colour);
            }
        }
        x += bw + pad * 2;
        row_h = std::max(row_h, bh);
    }
    return y + row_h + pad;
}

// Mock-ups: a few images drawn where and how the game draws them.
int mockups(sheet &sh, int y0, bool draw) {
    const int pad = 14;
    int x = pad, y = y0;
    if (draw) sh.text(sh.font, "in place (mock-ups, design units 1:1)", x, y, label_colour);
    y += 28;
    // 1. level plates with their label, normal and pressed, open and locked
    int bx = x;
    for (const char *name : {"level_select", "level_locked"}) {
        for (int k = 0; k < 2; ++k) {
            double cx = bx + 140, cy = y + 42;
            if (draw) {
                sh.blit_centred(name, k, cx, cy);
                sh.text(sh.game_font, k ? "LEVEL 10" : "LEVEL 3", static_cast<int>(cx),
                        static_cast<int>(cy + (k ? 5 : -5)), SDL_Color{0, 0, 0, 255}, true, true);
            }
            bx += 290;
        }
    }
    y += 100;
    // 2. quiz thumbnails with a 120 x 120 stand-in picture, and the window coin totals
    bx = x;
    for (int k = 0; k < 2; ++k) {
        double cx = bx + 66, cy = y + 66;
        if (draw) {
            sh.blit_centred("quiz_select", k, cx, cy);
            double py = cy + (k ? 10 : -10);
            SDL_SetRenderDrawBlendMode(sh.r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sh.r, 0, 0, 0, 200);
            SDL_Rect pic{static_cast<int>(cx - 45), static_cast<int>(py - 55), 90, 110};
            SDL_RenderFillRect(sh.r, &pic);
            SDL_SetRenderDrawColor(sh.r, 255, 0, 0, 255);
            SDL_Rect box{static_cast<int>(cx - 60), static_cast<int>(py - 60), 120, 120};
            SDL_RenderDrawRect(sh.r, &box);
        }
        bx += 150;
    }
    y += 150;
    int windows_y = y;
    bx = x;
    for (const char *name : {"shop_window", "iap_window", "hint_window"}) {
        auto &e = sh.entries[name];
        if (draw && sh.frame(name, 0)) {
            sh.blit(name, 0, bx, y, 1);
            double cx = bx + e.w / 2.0;
            if (std::strcmp(name, "hint_window") == 0) {
                sh.blit("close_window", 0, bx + e.w - 60, y + 12, 1);
                sh.text(sh.game_font, "Developed by:", static_cast<int>(cx), y + 16, SDL_Color{255, 255, 255, 255},
                        true);
                sh.text(sh.game_font, "Example Studio", static_cast<int>(cx), y + 56, SDL_Color{255, 255, 255, 255},
                        true);
            } else {
                sh.blit("close_window", 0, bx + e.w - 60, y + 12, 1);
                const char *coins = "150";
                int tw = sh.text_width(sh.game_font, coins);
                double ty = y + 38;
                // the coin total at 0.7 scale, the symbol right of the centre by half the width
                SDL_Surface *surf = TTF_RenderUTF8_Blended(sh.game_font, coins, SDL_Color{255, 255, 255, 255});
                SDL_Texture *t = SDL_CreateTextureFromSurface(sh.r, surf);
                SDL_Rect dst{static_cast<int>(cx - surf->w * 0.35), static_cast<int>(ty - surf->h * 0.35),
                             static_cast<int>(surf->w * 0.7), static_cast<int>(surf->h * 0.7)};
                SDL_RenderCopy(sh.r, t, nullptr, &dst);
                SDL_DestroyTexture(t);
                SDL_FreeSurface(surf);
                sh.blit_centred("money_symbol", 0, cx + tw * 0.5, ty);
                const char *strip = std::strcmp(name, "shop_window") == 0 ? "hint_buy" : "iap";
                int items = std::strcmp(name, "shop_window") == 0 ? 4 : 2;
                if (std::strcmp(name, "shop_window") == 0) sh.blit("iap_shop", 0, bx + 16, y + 10, 1);
                for (int i = 0; i < items; ++i) {
                    int frame = std::strcmp(strip, "iap") == 0 ? (i ? 6 : 0) : i;
                    double iy = y + 100 + i * (std::strcmp(strip, "iap") == 0 ? 150 : 86);
                    sh.blit(strip, frame, cx - 160, iy, 1);
                }
            }
        }
        bx += e.w + 20;
    }
    y = windows_y + 470;
    // 3. the keyboard at its pitch (45 across, 60 down), one key held with its pop-up,
    //    and a guess row of dashes and letters at a 30-unit cell advance
    double kx0 = x + 22.5 + 20, ky0 = y + 90;
    if (draw) {
        SDL_SetRenderDrawColor(sh.r, teal.r, teal.g, teal.b, 255);
        const char *guess = "S_PER _ARI_";
        double gx = x + 80 - 60, gy = y + 30;
        for (const char *c = guess; *c; ++c) {
            if (*c == '_')
                sh.blit_centred("dash", 0, gx, gy);
            else if (*c != ' ')
                sh.text(sh.game_font, std::string(1, *c), static_cast<int>(gx), static_cast<int>(gy),
                        SDL_Color{255, 255, 255, 255}, true, true);
            gx += 30;
        }
        for (int k = 0; k < 27; ++k) {
            int row = k < 10 ? 0 : k < 19 ? 1 : 2;
            int col = k < 10 ? k : k < 19 ? k - 10 : k - 19;
            double cx = kx0 + (row == 1 ? 20 : row == 2 ? 45 : 0) + col * 45;
            double cy = ky0 + row * 60;
            sh.blit_centred("keyboard", k, cx, cy);
        }
        // key 13 ("f") held: drawn again 60 above
        double cx = kx0 + 20 + 3 * 45, cy = ky0 + 60 - 60;
        sh.blit_centred("keyboard", 13, cx, cy);
        // the quiz page's top row: return, and the hint buttons at a 60 pitch
        double top = y + 30;
        double hx = x + 480 + 420;
        sh.blit_centred("return", 0, x + 480 + 40, top);
        sh.blit_centred("company_hint", 0, hx - 120, top);
        sh.blit_centred("description_hint", 0, hx - 60, top);
        sh.blit_centred("hint", 0, hx, top);
        sh.blit_centred("arrow_left", 0, x + 480 + 28, top + 160);
        sh.blit_centred("arrow_right", 0, x + 480 + 480 - 28, top + 160);
        sh.blit_centred("confetti", 5, x + 480 + 240, top + 160, 0.6);
    }
    y += 260;
    return y;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> pos, only, skip;
    bool with_mockups = false;
    int width = 1500;
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--skip") == 0 && i + 1 < argc)
            skip.emplace_back(argv[++i]);
        else if (std::strcmp(argv[i], "--mockups") == 0)
            with_mockups = true;
        else if (std::strcmp(argv[i], "--bg") == 0 && i + 1 < argc) {
            unsigned long v = std::strtoul(argv[++i], nullptr, 16);
            teal = SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
        } else
            pos.emplace_back(argv[i]);
    }
    if (pos.size() < 2) {
        std::fprintf(stderr,
                     "usage: contact_sheet ASSETS_DIR OUT.png [--width PX] [--scale S] [--mockups] "
                     "[--bg RRGGBB] [--skip NAME]... [NAME ...]\n");
        return 1;
    }
    only.assign(pos.begin() + 2, pos.end());
    const std::string assets = pos[0], out = pos[1];

    auto images = read_manifest(assets + "/images.txt");
    if (images.empty()) {
        std::fprintf(stderr, "contact_sheet: no images in %s/images.txt\n", assets.c_str());
        return 1;
    }
    const std::vector<image_entry> all = images;
    {
        std::vector<image_entry> kept;
        for (auto &e : images)
            if ((only.empty() || std::find(only.begin(), only.end(), e.name) != only.end()) &&
                std::find(skip.begin(), skip.end(), e.name) == skip.end())
                kept.push_back(e);
        images = kept;
    }
    // the mock-ups need these besides what is drawn above them
    std::vector<image_entry> to_load = images;
    if (with_mockups) {
        for (const char *n : {"level_select",     "level_locked", "quiz_select",  "shop_window", "iap_window",
                              "hint_window",      "close_window", "money_symbol", "hint_buy",    "iap",
                              "iap_shop",         "dash",         "keyboard",     "return",      "company_hint",
                              "description_hint", "hint",         "arrow_left",   "arrow_right", "confetti"}) {
            bool have = false;
            for (auto &e : to_load) have = have || e.name == n;
            for (auto &e : all)
                if (!have && e.name == n) to_load.push_back(e);
        }
    }
    if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "contact_sheet: %s\n", SDL_GetError());
        return 1;
    }
    sheet sh;
    sh.scale = scale;
    sh.font = TTF_OpenFont(font_path, 18);
    sh.small = TTF_OpenFont(font_path, 12);
    sh.game_font = TTF_OpenFont(font_path, 32);
    if (!sh.font || !sh.small || !sh.game_font) {
        std::fprintf(stderr, "contact_sheet: cannot open %s\n", font_path);
        return 1;
    }
    // measure on a scratch renderer, then draw on one of the right height
    SDL_Surface *scratch = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    sh.r = SDL_CreateSoftwareRenderer(scratch);
    int height = layout(sh, images, width, false);
    if (with_mockups) height = mockups(sh, height, false);
    SDL_DestroyRenderer(sh.r);
    SDL_FreeSurface(scratch);

    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    sh.r = SDL_CreateSoftwareRenderer(surface);
    if (!sh.r) {
        std::fprintf(stderr, "contact_sheet: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(sh.r, teal.r, teal.g, teal.b, 255);
    SDL_RenderClear(sh.r);
    load_all(sh, assets, to_load);
    int y = layout(sh, images, width, true);
    if (with_mockups) mockups(sh, y, true);
    SDL_RenderPresent(sh.r);
    if (IMG_SavePNG(surface, out.c_str()) != 0) {
        std::fprintf(stderr, "contact_sheet: cannot write %s: %s\n", out.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("%s: %dx%d, %d problem(s)\n", out.c_str(), width, height, sh.failures);
    return sh.failures ? 1 : 0;
}
