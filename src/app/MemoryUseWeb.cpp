/*
 * Measures memory in the browser: malloc's bytes in use, and the wasm heap's whole size as
 * resident.
 */
#include <emscripten/heap.h>
#include <malloc.h>

#include "app/MemoryUse.h"

namespace gc {

double HeapInUseMb() { return static_cast<double>(mallinfo().uordblks) / (1024.0 * 1024.0); }

MemoryUse SampleMemoryUse() {
    MemoryUse m;
    m.heapMb = HeapInUseMb();
    m.ownRssMb = static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
    return m;
}

}  // namespace gc
