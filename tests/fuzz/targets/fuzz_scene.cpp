// Scene files: any text either loads or is refused with one message naming the file, and a
// refused file leaves no object behind.
#include <cstdint>

#include "FuzzEngine.h"

using namespace gc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine fe;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t live = fe.live();
    const size_t roots = fe.engine().world().Roots().size();
    std::string err;
    if (LoadSceneText(fe.engine(), text, "fuzz.json", &err)) {
        fe.Reset();
    } else {
        fuzz::CheckRefusal(err, "fuzz.json");
        fuzz::Check(fe.live() == live, "a refused scene left objects behind: " + err);
        fuzz::Check(fe.engine().world().Roots().size() == roots, "a refused scene left roots behind: " + err);
    }
    Log::Clear();
    return 0;
}
