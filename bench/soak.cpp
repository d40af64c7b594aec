// The long random session: the monkey of the random-play test for ten million
// events (or argv[1]) on an optimised build, printing resident memory as it
// goes. Exit status 1 at the first broken invariant.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../tests/monkey.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "platform/services.h"
#include "shell/game.h"
#include "shell/save_store.h"

namespace {
double rss_mb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
}  // namespace

int main(int argc, char **argv) {
    long long total = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tolva-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    runtime_reset();
    services_reset();
    save_store_reset();
    save_dir_set(dir.string());
    random_seed(1);
    if (!assets_images_load()) return 2;
    game_install("");
    if (!headless_open()) return 2;
    script_line_run("frames 481");
    std::printf("soak: %lld events; resident memory at start %.1f MB\n", total, rss_mb());
    const long long chunk = 250'000;
    long long done = 0, frames = 0, checks = 0;
    for (uint64_t seed = 1; done < total; ++seed) {
        monkey_report r = monkey_run(seed, std::min(chunk, total - done));
        done += r.events;
        frames += r.frames;
        checks += r.checks;
        std::printf("  %lld events, %lld frames, %lld checks, %.1f MB\n", done, frames, checks, rss_mb());
        std::fflush(stdout);
        if (!r.fault.empty()) {
            std::printf("soak: FAULT: %s\n", r.fault.c_str());
            return 1;
        }
    }
    std::printf("soak: done, resident memory at end %.1f MB\n", rss_mb());
    fs::remove_all(dir);
    return 0;
}
