// Template and resource files (the same reader; a template may name itself).
#include <cstdint>

#include "FuzzEngine.h"

using namespace gc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine fe;
    if (size == 0) return 0;
    // The first byte picks the kind, so one corpus covers both.
    const bool resource = data[0] & 1;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string label = resource ? "resources/Fuzz.json" : "templates/Fuzz.json";
    const size_t live = fe.live();
    std::string err;
    GameObject* root = LoadTemplateText(fe.engine(), text, label, resource ? "" : "Fuzz", &err);
    if (root) {
        fe.engine().world().DestroyTemplate(root);
        fuzz::Check(fe.live() == live, "destroying an accepted template left objects behind");
    } else {
        fuzz::CheckRefusal(err, label);
        fuzz::Check(fe.live() == live, "a refused template left objects behind: " + err);
    }
    Log::Clear();
    return 0;
}
