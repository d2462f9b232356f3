// Input scripts, as lines and as a .json file: refused with one message naming the script and
// the line and holding no commands, or played for a while without trouble.
#include <cstdint>

#include "FuzzCheck.h"
#include "app/InputScript.h"

using namespace gc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchDir dir;
    if (size == 0) return 0;
    const bool json = data[0] & 1;
    const std::string path = dir.File(json ? "in.json" : "in.txt");
    fuzz::WriteBytes(path, data + 1, size - 1);
    InputScript script;
    std::string err;
    if (!script.Load(path, &err)) {
        // Reading errors say "input script PATH ...", errors in a line "PATH:LINE: ...".
        fuzz::CheckRefusal(err, err.rfind("input script ", 0) == 0 ? "input script " + path : path + ":");
        fuzz::Check(script.finished(), "a refused script kept commands");
        return 0;
    }
    // Every other element path is found, so both answers of the locator are exercised.
    int asked = 0;
    auto locate = [&](const std::string&, Vec2& c) {
        c = {10, 20};
        return ++asked % 2 == 0;
    };
    script.Validate(locate, &err);
    script.SetLocator(locate);
    RawInput raw;
    raw.screenWidth = 540;
    raw.screenHeight = 960;
    for (long long f = 0; f < 64 && !script.finished(); ++f) script.Sample(f, raw);
    return 0;
}
