/*
 * Judges a mapping by the text of its path alone, first by directory, then by file name.
 */
#include "app/MemoryUse.h"

#include <cstring>
#include <initializer_list>

namespace gc {

bool IsGlDriverMapping(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (std::strstr(path, "/dri/")) return true;  // Mesa's driver directory
    // "libGL." keeps its dot, so libGL.so.1 matches here while libGLU.so.1 does not.
    for (const char* lib : {"libLLVM", "libgallium", "libGLX", "libEGL", "libGL.", "libGLdispatch", "libGLESv",
                            "libglapi", "libgbm", "libdrm", "libvulkan", "libOpenGL"})
        if (std::strncmp(name, lib, std::strlen(lib)) == 0) return true;
    return std::strstr(name, "_dri.so") != nullptr;
}

}  // namespace gc
