#pragma once
// The default font's bake started ahead by FontAtlas::BakeDefaultAhead (FontBakeDesktop.cpp; the
// browser build bakes when the renderer starts, FontBakeWeb.cpp), until LoadDefault takes it.
#include <mutex>
#include <string>
#include <thread>

#include "platform/render/FontAtlas.h"

namespace gc::render {

struct FontBakeAhead {
    std::mutex mutex;
    std::thread worker;  // joinable from the start of a bake until LoadDefault takes it
    FontAtlas atlas;
    bool ok = false;
    std::string error;
    ~FontBakeAhead() {
        if (worker.joinable()) worker.join();
    }
    static FontBakeAhead& Get() {
        static FontBakeAhead ahead;
        return ahead;
    }
};

}  // namespace gc::render
