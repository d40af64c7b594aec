#include "platform/headless/headless.h"

#include "platform/runtime.h"
#include "platform/script.h"
#include "platform/sdl/raster.h"

bool headless_open() {
    if (!raster_fonts_open()) return false;
    // Sounds are only logged: there is no audio device.
    audio_backend_set(audio_backend{});
    script_screenshot_set(headless_screenshot);
    return true;
}

void headless_close() {
    raster_offscreen_close();
    raster_fonts_close();
}

std::string headless_screenshot(const std::string &path) { return raster_offscreen_png(frame_draw_list(), path); }

int headless_run_script(const std::string &path) { return script_file_run(path); }
