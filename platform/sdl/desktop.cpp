#include "platform/sdl/desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "platform/assets.h"
#include "platform/runtime.h"
#include "platform/sdl/raster.h"

namespace {

std::map<std::string, Mix_Chunk *, std::less<>> chunks;
bool audio_open = false;

voice mixer_play(std::string_view name, bool loop) {
    if (!audio_open) return -1;
    auto it = chunks.find(name);
    if (it == chunks.end() || !it->second) return -1;
    // The looping music owns channel 0, so its gain can change without a restart.
    int channel = loop ? 0 : -1;
    int ch = Mix_PlayChannel(channel, it->second, loop ? -1 : 0);
    if (ch >= 0 && !loop) Mix_Volume(ch, MIX_MAX_VOLUME);
    return ch;
}

void mixer_gain(voice v, double gain) {
    if (!audio_open || v < 0) return;
    Mix_Volume(v, static_cast<int>(std::clamp(gain, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void open_audio() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "tolva: no sound: %s\n", Mix_GetError());
        return;
    }
    audio_open = true;
    Mix_AllocateChannels(16);
    Mix_ReserveChannels(1);
    for (const std::string &name : assets_sound_names()) {
        Mix_Chunk *c = Mix_LoadWAV(assets_sound_file(name).c_str());
        if (!c) std::fprintf(stderr, "tolva: cannot load sound %s: %s\n", name.c_str(), Mix_GetError());
        chunks[name] = c;
    }
    audio_backend_set(audio_backend{mixer_play, mixer_gain});
}

void close_audio() {
    if (!audio_open) return;
    Mix_HaltChannel(-1);
    for (auto &kv : chunks)
        if (kv.second) Mix_FreeChunk(kv.second);
    chunks.clear();
    Mix_CloseAudio();
    audio_open = false;
}

double pixel_scale(SDL_Renderer *r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    double s = std::min(w / surface_width, h / surface_height);
    return s > 0 ? s : 1.0;
}

int key_of(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int>('a' + (sym - SDLK_a));
    if (sym == SDLK_BACKSPACE) return key_backspace;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) return key_escape;
    return -1;
}

}  // namespace

void desktop_key_down(int keycode, bool repeat) {
    int k = key_of(static_cast<SDL_Keycode>(keycode));
    if (k >= 0 && (!repeat || key_repeats(k))) key_queue(k);
}

std::string desktop_save_dir() {
    char *p = SDL_GetPrefPath("Tolva", "Tolva");
    if (!p) return "";
    std::string dir(p);
    SDL_free(p);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

int desktop_run(const desktop_options &options) {
    (void)options;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "tolva: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (!raster_fonts_open()) return 1;
    SDL_Window *win = SDL_CreateWindow("Tolva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 854,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        std::fprintf(stderr, "tolva: SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer *ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        std::fprintf(stderr, "tolva: SDL_CreateRenderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(ren, static_cast<int>(surface_width), static_cast<int>(surface_height));
    raster_target *target = raster_target_for_renderer(ren, pixel_scale(ren));
    open_audio();

    // The game ticks at a fixed 60 frames a second whatever the display does.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const double tick = 1.0 / frames_per_second;
    double acc = tick;  // the first frame runs at once
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool held = false;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT: running = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    held = true;
                    pointer_queue(pointer_action::press, ev.button.x, ev.button.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && held) {
                    held = false;
                    pointer_queue(pointer_action::release, ev.button.x, ev.button.y);
                }
                break;
            case SDL_MOUSEMOTION: pointer_queue(pointer_action::move, ev.motion.x, ev.motion.y); break;
            case SDL_KEYDOWN: desktop_key_down(ev.key.keysym.sym, ev.key.repeat != 0); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) raster_target_rescale(target, pixel_scale(ren));
                break;
            default: break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        acc += static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        acc = std::min(acc, 0.25);  // after a stall, do not race to catch up
        bool ran = false;
        while (acc >= tick) {
            frame_run();
            acc -= tick;
            ran = true;
        }
        if (ran) {
            SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
            SDL_RenderClear(ren);
            raster_target_draw(target, frame_draw_list());
            SDL_RenderPresent(ren);
        } else {
            SDL_Delay(1);
        }
    }
    close_audio();
    raster_target_free(target);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    raster_fonts_close();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
