// What the fuzz targets share: a private save folder, emptied before each input.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The fuzzer's own save folder, removed when the process ends. The path is
// never destroyed, so that the clean-up at exit can still read it.
inline const std::filesystem::path &fuzz_dir() {
    static const std::filesystem::path *dir = [] {
        // In memory where the system offers it: every input writes and flushes a save file.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
        auto *d = new std::filesystem::path(base / ("tolva-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return d;
    }();
    return *dir;
}

inline void fuzz_dir_empty() {
    for (const auto &e : std::filesystem::directory_iterator(fuzz_dir())) std::filesystem::remove_all(e.path());
}

inline void fuzz_file_write(const std::string &name, const uint8_t *data, size_t size) {
    std::ofstream out(fuzz_dir() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

inline std::string fuzz_file_read(const std::string &name) {
    std::ifstream in(fuzz_dir() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
