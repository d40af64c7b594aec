#include "platform/assets.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/runtime.h"

namespace {
asset_paths &paths() {
    static asset_paths p{TOLVA_ASSET_DIR, TOLVA_GEN_DIR};
    return p;
}
}  // namespace

const asset_paths &assets_paths() { return paths(); }
void assets_paths_set(const asset_paths &p) { paths() = p; }

bool assets_images_load() {
    std::string file = paths().source_dir + "/images.txt";
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "tolva: cannot read %s\n", file.c_str());
        return false;
    }
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string name;
        if (!(ls >> name)) continue;
        if (name == "frame_origin") {
            std::string img;
            int frame = 0;
            double ox = 0, oy = 0;
            if (!(ls >> img >> frame >> ox >> oy) || image_find(img) < 0) {
                std::fprintf(stderr, "%s:%d: bad frame_origin line\n", file.c_str(), lineno);
                return false;
            }
            image_info info = image_get(image_find(img));
            if (frame < 0 || frame >= info.frames) {
                std::fprintf(stderr, "%s:%d: frame out of range\n", file.c_str(), lineno);
                return false;
            }
            if (info.frame_origin_x.empty()) {
                info.frame_origin_x.assign(static_cast<size_t>(info.frames), info.origin_x);
                info.frame_origin_y.assign(static_cast<size_t>(info.frames), info.origin_y);
            }
            info.frame_origin_x[static_cast<size_t>(frame)] = ox;
            info.frame_origin_y[static_cast<size_t>(frame)] = oy;
            image_register(info);
            continue;
        }
        image_info info;
        info.name = name;
        if (!(ls >> info.frames >> info.width >> info.height >> info.origin_x >> info.origin_y) || info.frames < 1 ||
            info.width <= 0 || info.height <= 0) {
            std::fprintf(stderr, "%s:%d: expected: name frames width height origin_x origin_y\n", file.c_str(), lineno);
            return false;
        }
        image_register(info);
    }
    return true;
}

std::vector<std::string> assets_sound_names() {
    std::vector<std::string> out;
    std::ifstream in(paths().source_dir + "/sounds.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string name;
        if (ls >> name) out.push_back(name);
    }
    return out;
}

std::string assets_image_file(const std::string &image, int frame) {
    return paths().source_dir + "/images/" + image + "/" + std::to_string(frame) + ".svg";
}

std::string assets_sound_file(const std::string &name) { return paths().generated_dir + "/sounds/" + name + ".wav"; }

std::string assets_font_file() { return paths().generated_dir + "/fonts/Quicksand-Bold.ttf"; }
