#include "app/MemoryUse.h"

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

// Defined only when a sanitizer's allocator stands in for malloc, whose counters then read 0.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace gc {

double HeapInUseMb() {
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

MemoryUse SampleMemoryUse() {
    MemoryUse m;
    m.heapMb = HeapInUseMb();
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return m;
    // A mapping's header line ("start-end perms offset dev inode [path]"), then its fields.
    char line[4096];
    bool driver = false;
    long ownKb = 0;
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
            if (!driver) ownKb += kb;
            continue;
        }
        unsigned long a = 0, b = 0;
        int pathAt = -1;
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &a, &b, &pathAt) >= 2 && pathAt > 0) {
            char* path = line + pathAt;
            path[std::strcspn(path, "\n")] = '\0';
            driver = IsGlDriverMapping(path);
        }
    }
    std::fclose(f);
    m.ownRssMb = static_cast<double>(ownKb) / 1024.0;
    return m;
}

}  // namespace gc
