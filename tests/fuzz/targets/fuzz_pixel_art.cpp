// The pixel-art importer, fed its spec directly: the JSON object of one drawn object. (That a
// file's message stays on one line is the file readers' business: see fuzz_scene.)
#include <cstdint>

#include <nlohmann/json.hpp>

#include "FuzzEngine.h"
#include "platform/data/PixelArtImporter.h"

using namespace gc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine fe;
    static const PixelArtImporter importer;
    nlohmann::json spec = nlohmann::json::parse(data, data + size, nullptr, false);
    if (spec.is_discarded() || !spec.is_object()) return 0;
    Engine& engine = fe.engine();
    const size_t live = fe.live();
    GameObject* object = engine.world().CreateTemplate("Art");
    const size_t withObject = fe.live();
    std::string err;
    if (importer.Expand(engine, *object, spec, &err)) {
        fuzz::Check(err.empty(), "accepted with a message: " + err);
    } else {
        fuzz::Check(err.rfind("pixel-art.", 0) == 0, "the message does not name the key: " + err);
        fuzz::Check(fe.live() == withObject, "a refused spec made cells: " + err);
    }
    engine.world().DestroyTemplate(object);
    fuzz::Check(fe.live() == live, "the cells outlived their object");
    Log::Clear();
    return 0;
}
