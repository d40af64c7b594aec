// Resident memory of this process, as the benchmarks and the soak report it.
#pragma once

#include <unistd.h>

#include <fstream>

inline double resident_mb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
