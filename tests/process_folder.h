// A folder of the process's own for save files, made at the first call and
// removed when the process ends: the benchmarks, the soak and the fuzzers
// each play in one.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The first call names the folder: prefix and the process number under base.
// The number is written at one width, so that the path has the same length
// in every run (a fuzzer's choices follow the paths its target takes). The
// path is never destroyed, so that the clean-up at exit can still read it.
inline const std::filesystem::path &process_folder(const char *prefix, const std::filesystem::path &base) {
    static const std::filesystem::path *dir = [&] {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%010ld", prefix, static_cast<long>(::getpid()));
        auto *d = new std::filesystem::path(base / name);
        std::filesystem::remove_all(*d);
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return d;
    }();
    return *dir;
}
