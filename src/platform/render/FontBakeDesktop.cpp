/*
 * Runs the default font's bake on a worker thread that fills the shared FontBakeAhead, and starts
 * no second one while that worker is joinable.
 */
#include <system_error>

#include "platform/render/FontBake.h"

namespace gc::render {

void FontAtlas::BakeDefaultAhead() {
    FontBakeAhead& a = FontBakeAhead::Get();
    std::lock_guard lock(a.mutex);
    if (a.worker.joinable()) return;
    try {
        a.worker = std::thread([&a] { a.ok = a.atlas.BakeDefault(&a.error); });
    } catch (const std::system_error&) {
        // No thread to spare: LoadDefault bakes.
    }
}

}  // namespace gc::render
