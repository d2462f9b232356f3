#include "platform/render/FontBake.h"

namespace gc::render {

void FontAtlas::BakeDefaultAhead() {}  // one thread only: LoadDefault bakes

}  // namespace gc::render
