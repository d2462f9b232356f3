#pragma once
// What of the process's memory is the game's own, for `--bench`: the allocator's count of the
// bytes in use, and the resident pages without those of the GL driver and LLVM (which a
// software rasteriser brings: tens of MB that a phone's GPU driver would not have). One file per
// backend: the desktop asks glibc and /proc/self/smaps, the browser its wasm memory.
namespace gc {

struct MemoryUse {
    double heapMb = -1;    // malloc's bytes in use (what the GL driver mallocs included); -1: unknown
    double ownRssMb = -1;  // resident without the GL driver's and LLVM's mappings; in the browser
                           // the wasm memory, all of which is the game's; -1: unknown
};

MemoryUse SampleMemoryUse();
// Only the allocator's count (cheap: no file is read).
double HeapInUseMb();

// Whether a mapped file belongs to the GL driver or to LLVM (the desktop's smaps filter).
bool IsGlDriverMapping(const char* path);

}  // namespace gc
