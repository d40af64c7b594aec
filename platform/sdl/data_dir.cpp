#include "platform/sdl/data_dir.h"

#include <SDL.h>

#include <sys/stat.h>

std::string data_dir_installed() {
    char *base = SDL_GetBasePath();  // the program's own folder, with a trailing slash
    if (!base) return "";
    std::string dir = std::string(base) + "../share/tolva";
    SDL_free(base);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return dir;
}
