/*
 * Collects frame times, draw counts and memory readings during a benchmark and condenses them into
 * one text line. Add is called per frame and AddMemory whenever a reading is taken; both only
 * update members, and Line computes the figures from them without changing anything, so it can be
 * called at any point.
 */
#include "app/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace gc {

// The time counts for every frame, but a negative drawCalls keeps the frame out of the drawing
// means.
void FrameStats::Add(double ms, int drawCalls, int stateChanges) {
    ms_.push_back(ms);
    if (drawCalls >= 0) {
        draws_ += drawCalls;
        states_ += std::max(stateChanges, 0);
        ++drawnFrames_;
    }
}

// Capacity is subtracted rather than size, because the vector's whole allocation sits on the heap:
// room for 131072 times is 1 MB. A negative heapMb means no reading and is left alone.
void FrameStats::AddMemory(const MemoryUse& m) {
    memory_ = m;
    // Not the benchmark's own list of frame times (2 MB after an hour of frames).
    if (memory_.heapMb >= 0)
        memory_.heapMb -= static_cast<double>(ms_.capacity() * sizeof(double)) / (1024.0 * 1024.0);
    heapPeakMb_ = std::max(heapPeakMb_, memory_.heapMb);
}

double FrameStats::PeakRssMb() {
    // /proc's peak where there is one: getrusage's can be the starting process's.
    if (const Memory m = ProcessMemory(); m.peakKb >= 0) return static_cast<double>(m.peakKb) / 1024.0;
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // KB on Linux
}

// Both matches are tried on each line, and a field that never matches stays -1.
FrameStats::Memory FrameStats::ProcessMemory() {
    Memory m;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) m.rssKb = kb;
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) m.peakKb = kb;
    }
    std::fclose(f);
    return m;
}

std::string FrameStats::Line(size_t lateFrom) const {
    const size_t n = ms_.size();
    double total = 0, worst = 0, late = 0;
    for (size_t i = 0; i < n; ++i) {
        total += ms_[i];
        worst = std::max(worst, ms_[i]);
        if (i >= lateFrom) late = std::max(late, ms_[i]);
    }
    double p99 = 0;
    if (n > 0) {
        // Works on a copy, as partial sorting would lose the frame order that lateFrom relies on.
        // With 100 frames k is 98, the 99th smallest time; with one frame it is 0.
        std::vector<double> sorted = ms_;
        // The smallest time that at least 99 % of the frames stay within.
        size_t k = std::min(n - 1, (n * 99 + 99) / 100 - 1);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(k), sorted.end());
        p99 = sorted[k];
    }
    // At least 1, so a run that drew nothing prints means of 0 instead of dividing by zero.
    const double drawn = static_cast<double>(std::max<long long>(drawnFrames_, 1));
    char line[400];
    std::snprintf(line, sizeof line,
                  "bench frames=%zu mean_ms=%.4f p99_ms=%.4f worst_ms=%.4f worst_late_ms=%.4f "
                  "peak_rss_mb=%.1f heap_mb=%.1f heap_peak_mb=%.1f rss_own_mb=%.1f draws=%.1f "
                  "state_changes=%.1f",
                  n, n ? total / static_cast<double>(n) : 0.0, p99, worst, late, PeakRssMb(),
                  memory_.heapMb, heapPeakMb_, memory_.ownRssMb, draws_ / drawn, states_ / drawn);
    return line;
}

}  // namespace gc
