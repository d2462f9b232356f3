#pragma once
// What `--bench` prints at the end of a run: frame times (mean, 99th percentile, worst, worst
// after the first second), the process's peak resident memory, the memory that is the game's
// own (MemoryUse.h), and the renderer's mean draw calls and state changes per drawn frame.
#include <string>
#include <vector>

#include "app/MemoryUse.h"

namespace gc {

class FrameStats {
  public:
    // ms: the whole frame (engine frame and, in a window, the swap). drawCalls/stateChanges of
    // the frame, or -1 when nothing was drawn.
    void Add(double ms, int drawCalls = -1, int stateChanges = -1);
    // Notes the memory in use now (between timed frames: reading smaps takes a while), the heap
    // without this list of frame times.
    void AddMemory(const MemoryUse& m);
    // "bench frames=... mean_ms=... p99_ms=... worst_ms=... worst_late_ms=... peak_rss_mb=...
    // heap_mb=... heap_peak_mb=... rss_own_mb=... draws=... state_changes=...". The heap and
    // own resident figures are the last noted (-1: none), heap_peak_mb the most of those noted.
    // lateFrom: index of the first frame counted as "late".
    std::string Line(size_t lateFrom = 60) const;
    // Peak resident set of this process so far, in MB.
    static double PeakRssMb();
    // Resident memory of this program now and at its peak so far, in kB, from /proc/self/status;
    // -1 where there is no such file. Unlike getrusage's peak, it leaves out the memory of the
    // process that started this one (counted in when it started it by vfork and exec).
    struct Memory {
        long rssKb = -1, peakKb = -1;
    };
    static Memory ProcessMemory();

  private:
    std::vector<double> ms_;
    double draws_ = 0, states_ = 0;
    MemoryUse memory_;
    double heapPeakMb_ = -1;
    long long drawnFrames_ = 0;
};

}  // namespace gc
