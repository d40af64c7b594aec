// What the fuzz targets share: a private save folder, emptied before each input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/process_folder.h"

// The fuzzer's own save folder, in memory where the system offers it: every input writes and flushes a
// save file.
inline const std::filesystem::path &fuzz_dir() {
    static const std::filesystem::path &dir = process_folder(
        "tolva-fuzz", std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path());
    return dir;
}

// The helpers below go through the system calls directly: the coverage the fuzzer sees is then the game's
// alone, the same on every run, and not that of the library's stream and folder code around it.
inline void fuzz_dir_empty() {
    std::error_code ec;
    std::filesystem::remove_all(fuzz_dir(), ec);
    std::filesystem::create_directories(fuzz_dir(), ec);
}

inline void fuzz_file_write(const std::string &name, const uint8_t *data, size_t size) {
    const std::string path = (fuzz_dir() / name).string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

inline std::string fuzz_file_read(const std::string &name) {
    const std::string path = (fuzz_dir() / name).string();
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return out;
}
